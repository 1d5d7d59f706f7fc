// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/base/tr_noop.h"

// The texts a download run shows.
namespace pw::run_text {

constexpr const char* kTrayDownloading = PW_TR_NOOP("run_text", "Pagewren: Downloading...");
constexpr const char* kTrayStatusDownloading = PW_TR_NOOP("run_text", "Downloading...");
constexpr const char* kProcessing = PW_TR_NOOP("run_text", "Processing Bookmarks...");
constexpr const char* kStartingDownloaders = PW_TR_NOOP("run_text", "Starting Downloaders...");
constexpr const char* kDownloading = PW_TR_NOOP("run_text", "Downloading...");
constexpr const char* kStopping = PW_TR_NOOP("run_text", "Stopping...");
constexpr const char* kTrayStopping = PW_TR_NOOP("run_text", "Pagewren: Stopping...");
constexpr const char* kTrayAborted = PW_TR_NOOP("run_text", "Pagewren: Aborted Downloads.");
constexpr const char* kAborted = PW_TR_NOOP("run_text", "Aborted...");
constexpr const char* kTrayStopped = PW_TR_NOOP("run_text", "Pagewren: Stopped Downloads.");
constexpr const char* kStopped = PW_TR_NOOP("run_text", "Stopped...");
constexpr const char* kTrayCompleted = PW_TR_NOOP("run_text", "Pagewren: Completed Download.");
constexpr const char* kCompletedRefreshing =
    PW_TR_NOOP("run_text", "Completed... Refreshing Timer Started...");
constexpr const char* kCompleted = PW_TR_NOOP("run_text", "Completed...");
constexpr const char* kWaiting = PW_TR_NOOP("run_text", "Waiting...");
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
