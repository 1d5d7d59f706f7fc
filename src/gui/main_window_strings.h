/*
 * Holds the main window's fixed texts as compile-time C strings, from its captions and the quit
 * question to the bookmark import's labels and the start-up progress lines. They are plain English
 * without translation markers, and being constexpr in a header, they can be included by several
 * sources without clashing.
 */
#pragma once

// The main window's own texts (the download run's are in core/run).
namespace pw::window_text {

constexpr const char* kCaption = "Pagewren";
constexpr const char* kTrayHint = "Pagewren";

constexpr const char* kQuitQuestion =
    "You are currently downloading features, do you really want to Quit?";
constexpr const char* kQuitCaption = "Quit?";
constexpr const char* kClosingLine = "Closing Main Window...";
constexpr const char* kClosingLocation = "MainWindow (2037)";

constexpr const char* kImportBookmarkFile = "Import Bookmark File";
constexpr const char* kProcessingBookmarkFile = "Processing Bookmark File...";
constexpr const char* kImporting = "Importing...";
constexpr const char* kImportDialogTitle = "Import File";
// Written in Qt's filter form: the pattern in the parentheses selects the files, the words before
// it are only shown.
constexpr const char* kImportDialogFilter = "Pagewren Bookmark (*.pwb)";

constexpr const char* kOpeningDatabases = "Opening Databases...";
constexpr const char* kStartingBrowser = "Starting Browser...";
constexpr const char* kSearchingTemplates = "Searching for Templates...";
constexpr const char* kSettingUpCalendar = "Setting up Calendar...";
constexpr const char* kStartingWizard = "Starting Wizard...";
constexpr const char* kCheckingUpdates = "Checking for Updates...";
constexpr const char* kStartingUp = "Starting Up...";

// This path and the next are relative, so they need a base address in front of them.
constexpr const char* kFeedbackPage = "submit.php";
constexpr const char* kForumPage = "forum/";

constexpr const char* kNotAnsweringCaption = "Pagewren";

}  // namespace pw::window_text
