#pragma once

// The window's own texts. Texts of the download run, the bookmark exchange
// and the engine live with those modules.
namespace pw::gui_text {

constexpr const char* kProgramName = "Pagewren";
// The program's name is the window's caption, the tray's hint and the
// caption of the "not answering" notice.
constexpr const char* kCaption = kProgramName;
constexpr const char* kTrayHint = kProgramName;
constexpr const char* kNotAnsweringCaption = kProgramName;

constexpr const char* kQuitQuestion =
    "You are currently downloading features, do you really want to Quit?";
constexpr const char* kQuitCaption = "Quit?";
constexpr const char* kClosingLine = "Closing Main Window...";
constexpr const char* kClosingLocation = "MainWindow (2037)";

constexpr const char* kImportBookmarkFile = "Import Bookmark File";
constexpr const char* kProcessingBookmarkFile = "Processing Bookmark File...";
constexpr const char* kImporting = "Importing...";
constexpr const char* kImportDialogTitle = "Import File";
constexpr const char* kImportDialogFilter = "Pagewren Bookmark (*.pwb)";

constexpr const char* kOpeningDatabases = "Opening Databases...";
constexpr const char* kStartingBrowser = "Starting Browser...";
constexpr const char* kSearchingTemplates = "Searching for Templates...";
constexpr const char* kSettingUpCalendar = "Setting up Calendar...";
constexpr const char* kCheckingUpdates = "Checking for Updates...";
constexpr const char* kStartingUp = "Starting Up...";

constexpr const char* kFeedbackPage = "submit.php";
constexpr const char* kForumPage = "forum/";

}  // namespace pw::gui_text
