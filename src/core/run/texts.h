// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The texts a download run shows.
namespace pw::run_text {

constexpr const char* kTrayDownloading = "Pagewren: Downloading...";
constexpr const char* kTrayStatusDownloading = "Downloading...";
constexpr const char* kProcessing = "Processing Bookmarks...";
constexpr const char* kStartingDownloaders = "Starting Downloaders...";
constexpr const char* kDownloading = "Downloading...";
constexpr const char* kStopping = "Stopping...";
constexpr const char* kTrayStopping = "Pagewren: Stopping...";
constexpr const char* kTrayAborted = "Pagewren: Aborted Downloads.";
constexpr const char* kAborted = "Aborted...";
constexpr const char* kTrayStopped = "Pagewren: Stopped Downloads.";
constexpr const char* kStopped = "Stopped...";
constexpr const char* kTrayCompleted = "Pagewren: Completed Download.";
constexpr const char* kCompletedRefreshing = "Completed... Refreshing Timer Started...";
constexpr const char* kCompleted = "Completed...";
constexpr const char* kWaiting = "Waiting...";
constexpr const char* kTrayPrefix = "Pagewren: ";

// The file system of the content is full: followed by the folder.
inline std::string DiskFullText(const std::string& folder) {
    return "No space left on device (" + folder + ")";
}

// The summary of a finished run, in the window and on the CLI's stdout.
inline std::string DownloadedItemsText(int count) {
    return "Downloaded " + std::to_string(count) + " items.";
}
inline std::string ErrorCountText(int count) {
    return std::to_string(count) + " errors.";
}

}  // namespace pw::run_text
