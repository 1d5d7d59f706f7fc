// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace pw::exchange_text {

// The program's own texts of the bookmark exchange (import, export and the
// export dialog), kept in one place.

// A bookmark file begins and ends with these.
constexpr const char* kBookmarkFileStart = "<PWB VERSION=1>";
constexpr const char* kBookmarkFileEnd = "</PWB>";
// The file that the update check leaves in the home folder for the next start.
constexpr const char* kUpdateBookmarkFile = "update.pwb";

constexpr const char* kNewerVersionText = "This Bookmark requires a newer version of Pagewren";
constexpr const char* kNewerVersionCaption = "Please Update Pagewren";

constexpr const char* kImportingText = "Importing...";

// What an import could not read, and why.
constexpr const char* kImportNotABookmarkFile =
    "not a bookmark file: it has no <PWB VERSION=1> start tag";
// Bookmark files are small; a huge one would only fill the memory.
constexpr uintmax_t kMaxBookmarkFileBytes = uintmax_t{64} << 20;
constexpr const char* kImportTooLarge =
    "the file is larger than 64 MiB, more than a bookmark file holds";
constexpr const char* kImportNewerFormat =
    "made for a newer version of Pagewren; nothing of it was imported";
constexpr const char* kSkippedWithoutTitleOrScript = "without title or script";
constexpr const char* kSkippedUnfinished = "cut off before their end";
constexpr const char* kSkippedDamaged = "damaged by a misplaced end tag";
constexpr const char* kSkippedOutside = "outside the file's start and end tags";
constexpr const char* kUnknownElements = " unknown elements ignored";
constexpr const char* kNothingImported = "Nothing could be imported from ";
constexpr const char* kPartlyImported = "Not all of this bookmark file could be imported: ";
constexpr const char* kExportingText = "Exporting...";
constexpr const char* kExportingItemPrefix = "Exporting: ";

// The export dialog.
constexpr const char* kExportCaption = "Export Bookmarks";
constexpr const char* kExportButton = "&Export";
constexpr const char* kCancelButton = "&Cancel";
constexpr const char* kNothingCheckedText = "There are no bookmarks \"Checked\" to export";
constexpr const char* kNothingCheckedCaption = "Select some Bookmarks";
constexpr const char* kExportSaveTitle = "Export Pagewren Bookmarks";
constexpr const char* kBookmarkFileFilter = "Pagewren Bookmark|*.pwb";
constexpr const char* kBookmarkFileDefaultExt = "*.pwb";
constexpr const char* kExportDefaultFileName = "MyBookmarks.pwb";

}  // namespace pw::exchange_text
