// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

// The window's own texts. Texts of the download run, the bookmark exchange
// and the engine live with those modules. Each is marked for the catalogue
// under the context "gui_text" and shown through Tr(), which gives it in the
// user's language; tests and logs keep the English constant.
namespace pw::gui_text {

// Holds the window's English texts as constants and looks up their translation at the moment of
// use. QT_TRANSLATE_NOOP leaves the string as it is and only marks it for Qt's extraction tool, so
// a constant is both the text and its catalogue key. The context in each mark must equal the one
// given to translate() here, or the lookup finds nothing. A text without a translation comes back
// in English. Changing a marked string therefore also changes its key, and the catalogues have to
// follow.
inline QString Tr(const char* text) {
    return QCoreApplication::translate("gui_text", text);
}

// Not marked for translation, so the name reads the same in each language.
constexpr const char* kProgramName = "Pagewren";
// The program's name is the window's caption, the tray's hint and the
// caption of the "not answering" notice.
constexpr const char* kCaption = kProgramName;
constexpr const char* kTrayHint = kProgramName;
constexpr const char* kNotAnsweringCaption = kProgramName;

// The context and the text must both be literals, since the extraction tool reads the source and
// does not run it.
constexpr const char* kQuitQuestion = QT_TRANSLATE_NOOP(
    "gui_text", "You are currently downloading features, do you really want to Quit?");
constexpr const char* kQuitCaption = QT_TRANSLATE_NOOP("gui_text", "Quit?");
constexpr const char* kClosingLine = QT_TRANSLATE_NOOP("gui_text", "Closing Main Window...");
// Left unmarked, unlike the line of text before it, so it gets no catalogue entry from here.
constexpr const char* kClosingLocation = "MainWindow (2037)";

constexpr const char* kImportBookmarkFile = QT_TRANSLATE_NOOP("gui_text", "Import Bookmark File");
constexpr const char* kProcessingBookmarkFile =
    QT_TRANSLATE_NOOP("gui_text", "Processing Bookmark File...");
constexpr const char* kImporting = QT_TRANSLATE_NOOP("gui_text", "Importing...");
constexpr const char* kImportDialogTitle = QT_TRANSLATE_NOOP("gui_text", "Import File");
// Qt's file dialogs take the pattern from the parentheses, so a translation may change the words
// but must keep "(*.pwb)".
constexpr const char* kImportDialogFilter =
    QT_TRANSLATE_NOOP("gui_text", "Pagewren Bookmark (*.pwb)");
constexpr const char* kListSearchHint = QT_TRANSLATE_NOOP("gui_text", "Find in titles");
// Two patterns separated by a space make one filter that matches either ending.
constexpr const char* kOpmlFilter = QT_TRANSLATE_NOOP("gui_text", "RSS OPML (*.opml *.xml)");
constexpr const char* kImportOpmlCaption = QT_TRANSLATE_NOOP("gui_text", "Import RSS OPML");
constexpr const char* kExportOpmlCaption = QT_TRANSLATE_NOOP("gui_text", "Export RSS OPML");
// A file name and not a sentence, so it is unmarked and stays the same in each language.
constexpr const char* kOpmlDefaultFileName = "MyFeeds.opml";

// TSplashScreen::SplashStatus translates what it is given, so a start-up line goes to it as the
// English constant. Text already translated would be looked up a second time under the wrong key.
constexpr const char* kOpeningDatabases = QT_TRANSLATE_NOOP("gui_text", "Opening Databases...");
constexpr const char* kStartingBrowser = QT_TRANSLATE_NOOP("gui_text", "Starting Browser...");
constexpr const char* kSearchingTemplates =
    QT_TRANSLATE_NOOP("gui_text", "Searching for Templates...");
constexpr const char* kSettingUpCalendar = QT_TRANSLATE_NOOP("gui_text", "Setting up Calendar...");
constexpr const char* kStartingWizard = QT_TRANSLATE_NOOP("gui_text", "Starting Wizard...");
constexpr const char* kCheckingUpdates = QT_TRANSLATE_NOOP("gui_text", "Checking for Updates...");
constexpr const char* kStartingUp = QT_TRANSLATE_NOOP("gui_text", "Starting Up...");
constexpr const char* kInitializing = QT_TRANSLATE_NOOP("gui_text", "Initializing...");

constexpr const char* kTutorialCaption = QT_TRANSLATE_NOOP("gui_text", "Tutorial?!");
constexpr const char* kTutorialQuestion =
    QT_TRANSLATE_NOOP("gui_text", "Would you like to run a quick tutorial?");
constexpr const char* kStartingTutorial = QT_TRANSLATE_NOOP("gui_text", "Starting Tutorial...");
constexpr const char* kTutorialActive = QT_TRANSLATE_NOOP("gui_text", "Tutorial Active...");
constexpr const char* kStoppingTutorial = QT_TRANSLATE_NOOP("gui_text", "Stopping Tutorial...");
constexpr const char* kTutorialFasterHint =
    QT_TRANSLATE_NOOP("gui_text", "Increase Speed of Tutorial");
constexpr const char* kTutorialSlowerHint =
    QT_TRANSLATE_NOOP("gui_text", "Decrease Speed of Tutorial");
constexpr const char* kTutorialQuitHint = QT_TRANSLATE_NOOP("gui_text", "Quit Tutorial");

constexpr const char* kTipCaption = QT_TRANSLATE_NOOP("gui_text", "Tip of the day");
constexpr const char* kTipAlwaysShow = QT_TRANSLATE_NOOP("gui_text", "Always show tips on Startup");
// The ampersand marks the next letter as the button's keyboard shortcut and is not shown. It is
// part of the key, and a translation may put it before another letter, as long as the letters in
// one window differ.
constexpr const char* kTipNext = QT_TRANSLATE_NOOP("gui_text", "&Next");
constexpr const char* kTipPrior = QT_TRANSLATE_NOOP("gui_text", "&Prior");
constexpr const char* kTipClose = QT_TRANSLATE_NOOP("gui_text", "&Close");

constexpr const char* kCleanupCaption = QT_TRANSLATE_NOOP("gui_text", "Disk Cleanup");
constexpr const char* kCleanupListLabel =
    QT_TRANSLATE_NOOP("gui_text", "Delete these checked features:");
// This label and the "days." label read as one sentence around a number: "When they are older
// than: 30 days." A translation has to make sense with the number between the two parts.
constexpr const char* kCleanupOlderLabel =
    QT_TRANSLATE_NOOP("gui_text", "When they are older than:");
constexpr const char* kCleanupDaysLabel = QT_TRANSLATE_NOOP("gui_text", "days.");
// Kept as text and not as a number; digits need no translation, so it is unmarked.
constexpr const char* kCleanupInitialDays = "30";
constexpr const char* kCleanupSelectAll = QT_TRANSLATE_NOOP("gui_text", "Select All");
constexpr const char* kCleanupUnselectAll = QT_TRANSLATE_NOOP("gui_text", "Unselect All");
constexpr const char* kCleanupDelete = QT_TRANSLATE_NOOP("gui_text", "&Delete");
// The same text under the same context is one catalogue entry, so this constant and kCancelButton
// share their translation. Giving them different ones would need a different text or a
// disambiguation.
constexpr const char* kCleanupCancel = QT_TRANSLATE_NOOP("gui_text", "&Cancel");

// Relative paths without a scheme or host, so they need a base address in front before they can be
// opened.
constexpr const char* kFeedbackPage = "submit.php";
constexpr const char* kForumPage = "forum/";

// The Subscriptions tab.
constexpr const char* kTreeHeader = QT_TRANSLATE_NOOP("gui_text", "Title");
constexpr const char* kAddGroupHint = QT_TRANSLATE_NOOP("gui_text", "Add New Group");
constexpr const char* kEditEntryHint = QT_TRANSLATE_NOOP("gui_text", "Edit Group or Content");
constexpr const char* kDeleteEntryHint = QT_TRANSLATE_NOOP("gui_text", "Delete Group or Content");
constexpr const char* kAuthorLabel = QT_TRANSLATE_NOOP("gui_text", "Author:");
constexpr const char* kDaysLabel = QT_TRANSLATE_NOOP("gui_text", "Days:");
constexpr const char* kMenuAddBookmark = QT_TRANSLATE_NOOP("gui_text", "Add Bookmark");
constexpr const char* kMenuAddRssFeed = QT_TRANSLATE_NOOP("gui_text", "&Add RSS Feed");
// Differs from the "Add New Group" hint, so the two are separate catalogue entries and are
// translated separately.
constexpr const char* kMenuAddGroup = QT_TRANSLATE_NOOP("gui_text", "Add Group");
constexpr const char* kMenuEdit = QT_TRANSLATE_NOOP("gui_text", "Edit");
constexpr const char* kMenuDelete = QT_TRANSLATE_NOOP("gui_text", "Delete");

// The edit feature dialog.
constexpr const char* kEditFeatureCaption = QT_TRANSLATE_NOOP("gui_text", "Edit Feature");
constexpr const char* kTitleOfFeature = QT_TRANSLATE_NOOP("gui_text", "Title of Feature");
constexpr const char* kAuthorOfFeature =
    QT_TRANSLATE_NOOP("gui_text", "Author of this new Feature:");
constexpr const char* kArchiveDaysLabel =
    QT_TRANSLATE_NOOP("gui_text", "The number of days the Feature is Archived:");
constexpr const char* kOffsetDaysLabel =
    QT_TRANSLATE_NOOP("gui_text", "Offset Days in the Past this Feature Ran:");
constexpr const char* kCounterLabel = QT_TRANSLATE_NOOP("gui_text", "Counter is set to:");
constexpr const char* kDaysAvailableLabel =
    QT_TRANSLATE_NOOP("gui_text", "What days is this content available:");
constexpr const char* kControlScriptLabel = QT_TRANSLATE_NOOP("gui_text", "Control Script:");
constexpr const char* kSaveButton = QT_TRANSLATE_NOOP("gui_text", "&Save");
constexpr const char* kCancelButton = QT_TRANSLATE_NOOP("gui_text", "&Cancel");

constexpr const char* kRefreshIntervalLabel =
    QT_TRANSLATE_NOOP("gui_text", "&Refresh every (minutes):");
// Only a place marker for QString::arg, with no words in it to translate.
constexpr const char* kRefreshIntervalPlaceholder = "%1";
// The %1 is filled in after the translation: with 60 it reads "The feed asks for 60 minutes; a
// value here wins." Filling it in first would change the key and the lookup would fail. Each
// translation must keep the %1.
constexpr const char* kFeedTtlText =
    QT_TRANSLATE_NOOP("gui_text", "The feed asks for %1 minutes; a value here wins.");
constexpr const char* kNoFeedTtlText =
    QT_TRANSLATE_NOOP("gui_text", "The feed gives no interval of its own.");

// The item lists' context menu and the marks of the Items menu.
constexpr const char* kItemOpen = QT_TRANSLATE_NOOP("gui_text", "&Open");
constexpr const char* kItemMarkSeen = QT_TRANSLATE_NOOP("gui_text", "Mark &Seen");
constexpr const char* kItemMarkNew = QT_TRANSLATE_NOOP("gui_text", "Mark &New");
constexpr const char* kItemShowBookmark = QT_TRANSLATE_NOOP("gui_text", "Show Bookmark in &Tree");

// The add RSS feed dialog.
constexpr const char* kAddRssCaption = QT_TRANSLATE_NOOP("gui_text", "Add RSS Feed");
constexpr const char* kRssTitleLabel = QT_TRANSLATE_NOOP("gui_text", "RSS Feed Title:");
constexpr const char* kRssUrlLabel = QT_TRANSLATE_NOOP("gui_text", "RSS Feed URL:");
constexpr const char* kAddButton = QT_TRANSLATE_NOOP("gui_text", "&Add");
constexpr const char* kRssTitlePlaceholder = QT_TRANSLATE_NOOP("gui_text", "the feed's own title");
constexpr const char* kRssChoiceName = QT_TRANSLATE_NOOP("gui_text", "Feeds found on the page");
// Here too the %1 has to be replaced after Tr(), because the text with the address in it is in no
// catalogue.
constexpr const char* kRssLookingStatus =
    QT_TRANSLATE_NOOP("gui_text", "Looking for a feed at %1...");
// Names the button by its label, so the translated word should match the translation of
// kAddButton, without the ampersand.
constexpr const char* kRssTakenStatus = QT_TRANSLATE_NOOP("gui_text", "Press Add to add it.");
constexpr const char* kRssKeepStatus =
    QT_TRANSLATE_NOOP("gui_text", "Press Add again to keep the address as it is.");
// The compiler joins the adjacent literals into one string without a line break, and that whole
// string is the key. Moving the split between them changes nothing as long as the joined text
// stays the same.
constexpr const char* kRssDropHint = QT_TRANSLATE_NOOP(
    "gui_text",
    "Hint: Instead of typing in the url, you can drag and drop the rss feed link onto this "
    "diaglog box.");

// The export dialog's failure (its other texts are the exchange module's).
constexpr const char* kExportFailed =
    QT_TRANSLATE_NOOP("gui_text", "The bookmark file could not be written:\n");
constexpr const char* kOpmlExportFailed =
    QT_TRANSLATE_NOOP("gui_text", "The OPML file could not be written:\n");
// Kept apart from the export message so that each failure names the action that went wrong; the
// closing line break serves the same purpose.
constexpr const char* kOpmlImportFailed =
    QT_TRANSLATE_NOOP("gui_text", "The OPML file could not be imported:\n");

}  // namespace pw::gui_text
