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
constexpr const char* kListSearchHint = "Find in titles";
constexpr const char* kOpmlFilter = "RSS OPML (*.opml *.xml)";
constexpr const char* kImportOpmlCaption = "Import RSS OPML";
constexpr const char* kExportOpmlCaption = "Export RSS OPML";
constexpr const char* kOpmlDefaultFileName = "MyFeeds.opml";

constexpr const char* kOpeningDatabases = "Opening Databases...";
constexpr const char* kStartingBrowser = "Starting Browser...";
constexpr const char* kSearchingTemplates = "Searching for Templates...";
constexpr const char* kSettingUpCalendar = "Setting up Calendar...";
constexpr const char* kStartingWizard = "Starting Wizard...";
constexpr const char* kCheckingUpdates = "Checking for Updates...";
constexpr const char* kStartingUp = "Starting Up...";

constexpr const char* kTutorialCaption = "Tutorial?!";
constexpr const char* kTutorialQuestion = "Would you like to run a quick tutorial?";
constexpr const char* kStartingTutorial = "Starting Tutorial...";
constexpr const char* kTutorialActive = "Tutorial Active...";
constexpr const char* kStoppingTutorial = "Stopping Tutorial...";
constexpr const char* kTutorialFasterHint = "Increase Speed of Tutorial";
constexpr const char* kTutorialSlowerHint = "Decrease Speed of Tutorial";
constexpr const char* kTutorialQuitHint = "Quit Tutorial";

constexpr const char* kTipCaption = "Tip of the day";
constexpr const char* kTipAlwaysShow = "Always show tips on Startup";
constexpr const char* kTipNext = "&Next";
constexpr const char* kTipPrior = "&Prior";
constexpr const char* kTipClose = "&Close";

constexpr const char* kCleanupCaption = "Disk Cleanup";
constexpr const char* kCleanupListLabel = "Delete these checked features:";
constexpr const char* kCleanupOlderLabel = "When they are older than:";
constexpr const char* kCleanupDaysLabel = "days.";
constexpr const char* kCleanupInitialDays = "30";
constexpr const char* kCleanupSelectAll = "Select All";
constexpr const char* kCleanupUnselectAll = "Unselect All";
constexpr const char* kCleanupDelete = "&Delete";
constexpr const char* kCleanupCancel = "&Cancel";

constexpr const char* kFeedbackPage = "submit.php";
constexpr const char* kForumPage = "forum/";

// The Subscriptions tab.
constexpr const char* kTreeHeader = "Title";
constexpr const char* kAddGroupHint = "Add New Group";
constexpr const char* kEditEntryHint = "Edit Group or Content";
constexpr const char* kDeleteEntryHint = "Delete Group or Content";
constexpr const char* kAuthorLabel = "Author:";
constexpr const char* kDaysLabel = "Days:";
constexpr const char* kMenuAddBookmark = "Add Bookmark";
constexpr const char* kMenuAddRssFeed = "&Add RSS Feed";
constexpr const char* kMenuAddGroup = "Add Group";
constexpr const char* kMenuEdit = "Edit";
constexpr const char* kMenuDelete = "Delete";

// The edit feature dialog.
constexpr const char* kEditFeatureCaption = "Edit Feature";
constexpr const char* kTitleOfFeature = "Title of Feature";
constexpr const char* kAuthorOfFeature = "Author of this new Feature:";
constexpr const char* kArchiveDaysLabel = "The number of days the Feature is Archived:";
constexpr const char* kOffsetDaysLabel = "Offset Days in the Past this Feature Ran:";
constexpr const char* kCounterLabel = "Counter is set to:";
constexpr const char* kDaysAvailableLabel = "What days is this content available:";
constexpr const char* kControlScriptLabel = "Control Script:";
constexpr const char* kSaveButton = "&Save";
constexpr const char* kCancelButton = "&Cancel";

constexpr const char* kRefreshIntervalLabel = "&Refresh every (minutes):";
constexpr const char* kRefreshIntervalPlaceholder = "%1";
constexpr const char* kFeedTtlText = "The feed asks for %1 minutes; a value here wins.";
constexpr const char* kNoFeedTtlText = "The feed gives no interval of its own.";

// The item lists' context menu and the marks of the Items menu.
constexpr const char* kItemOpen = "&Open";
constexpr const char* kItemMarkSeen = "Mark &Seen";
constexpr const char* kItemMarkNew = "Mark &New";
constexpr const char* kItemShowBookmark = "Show Bookmark in &Tree";

// The add RSS feed dialog.
constexpr const char* kAddRssCaption = "Add RSS Feed";
constexpr const char* kRssTitleLabel = "RSS Feed Title:";
constexpr const char* kRssUrlLabel = "RSS Feed URL:";
constexpr const char* kAddButton = "&Add";
constexpr const char* kRssTitlePlaceholder = "the feed's own title";
constexpr const char* kRssChoiceName = "Feeds found on the page";
constexpr const char* kRssLookingStatus = "Looking for a feed at %1...";
constexpr const char* kRssTakenStatus = "Press Add to add it.";
constexpr const char* kRssKeepStatus = "Press Add again to keep the address as it is.";
constexpr const char* kRssDropHint =
    "Hint: Instead of typing in the url, you can drag and drop the rss feed link onto this "
    "diaglog box.";

// The export dialog's failure (its other texts are the exchange module's).
constexpr const char* kExportFailed = "The bookmark file could not be written:\n";
constexpr const char* kOpmlExportFailed = "The OPML file could not be written:\n";
constexpr const char* kOpmlImportFailed = "The OPML file could not be imported:\n";

}  // namespace pw::gui_text
