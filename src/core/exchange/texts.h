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
