// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "core/exchange/bookmark_writer.h"
#include "core/exchange/feed_bookmark.h"
#include "core/run/download_run.h"
#include "core/update/program_updater.h"
#include "gui/authoring/add_rss_dialog.h"
#include "gui/authoring/edit_feature_dialog.h"
#include "gui/authoring/export_dialog.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/maintenance/preferences_dialog.h"
#include "gui/maintenance/setup_wizard.h"
#include "gui/views/content_views.h"
#include "gui/views/find_dialog.h"
#include "gui/views/viewer_schemes.h"
#include "gui/widgets/status_display.h"
#include "gui/window/about_box.h"
#include "gui/window/error_logger.h"
#include "gui/window/tutorial.h"
#include "input_helpers.h"
#include "modal_helper.h"
#include "support/local_http_server.h"
#include "support/update_server.h"
#include "window_fixture.h"

namespace pw {

using test::ClickTab;
using test::kTenOClock;
using test::kToday;
using test::Tick;
using test::Type;
using test::WindowHome;

namespace {

// Upper limit in milliseconds for the waits on a run or on the server. The QTRY macros go on as
// soon as their condition holds, so a passing test does not spend this minute; only a hang does.
constexpr int kBound = 60000;
// A well-formed channel without a single item. It is enough for a download to count as successful,
// so the tests that serve it need no further files from the server.
const std::string kFeed = "<rss version=\"2.0\"><channel><title>News</title></channel></rss>";

// Looks the action up by object name among the window's descendants. Some names, such as
// GoSpeedButton, belong to an action and to a tool button at once; the requested type tells the
// two apart. An unknown name gives null, and apart from the command table the callers use the
// result directly, so a renamed action must be renamed in these tests too.
QAction* ActionOf(TPWMainScreen& w, const char* name) {
    return w.findChild<QAction*>(name);
}

// The Go and Stop controls as "go,stop" enabled flags of the button, the
// File item and the tray item.
QString GoStopLook(TPWMainScreen& w) {
    // One character per control, "1" for enabled. The order of the names below gives the string
    // its meaning: the three Go controls fill the first half and the three Stop controls the
    // second, so a freshly opened window gives "111000".
    QString look;
    for (const char* name :
         {"GoSpeedButton", "Start1", "Start2", "StopSpeedButton", "Stop1", "Stop2"})
        look += ActionOf(w, name)->isEnabled() ? "1" : "0";
    return look;
}
// The two looks are exact opposites. Comparing the whole string checks six controls at once, so a
// single control left behind, as in "110000", matches neither look and fails the test.
const QString kIdleLook = "111000";
const QString kRunningLook = "000111";

// Stores feed bookmarks, due at once.
void AddFeed(TPWMainScreen& w, const std::string& title, const std::string& url) {
    // The bookmark is dated kToday, the day the tests also write to LastUpdate, so it can be
    // fetched by the next run without moving the clock. Storing goes straight to the data module
    // and asks nothing.
    Content_Info info = NewFeedBookmark(title, url, kToday);
    w.Dm().SaveContent(info);
}

// A short, valid sound file.
std::string SmallWave() {
    // In 8-bit PCM the value 0x80 is the middle of the range, which is silence. At the 8000 bytes
    // per second declared below, 800 bytes last a tenth of a second.
    std::string data(800, '\x80');
    // Writes the lowest byte first, as RIFF files need. The conversion to char drops the higher
    // bits, so 836, which is 0x344, becomes the bytes 44 03 00 00 in hexadecimal.
    auto le32 = [](size_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size counts what follows its own field: 4 bytes of "WAVE", 24 of the format chunk
    // and 8 of the data header make 36, plus 800 samples gives 836. The format fields then say
    // PCM, one channel, 8000 samples and 8000 bytes per second, one byte per frame and 8 bits per
    // sample; they must agree with each other if the sample layout changes.
    return "RIFF" + le32(36 + data.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
           le32(8000) + le32(8000) + le16(1) + le16(8) + "data" + le32(data.size()) + data;
}

// Every byte the home's database files and the error log hold.
std::string DatabaseAndLogBytes(const std::string& home) {
    // The contents are joined without separators or file names, which is enough for a search. A
    // file that cannot be opened is skipped without notice, so a caller that looks for the absence
    // of a text should first find something it knows to be there, as the preferences test does.
    std::string all;
    QDirIterator files(QString::fromStdString(home), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) all += file.readAll().toStdString();
    }
    return all;
}

// The first start's size: two thirds of the free area of the screen.
QSize FirstSize() {
    // The multiplication comes before the division because these are integers: 2 / 3 alone would
    // be 0. An available area of 1920 by 1040 gives 1280 by 693, the fraction being cut off.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {area.width() * 2 / 3, area.height() * 2 / 3};
}

// The panel's first width: its design width or, when wider, all four captions.
int FirstPanelWidth(TPWMainScreen& w) {
    // The hint depends on the font, so the expected width is computed and not fixed: a hint of 240
    // gives 240, a hint of 120 gives 170.
    return std::max(170, w.BoxControl()->minimumSizeHint().width());
}

// Every tab caption whole inside the panel, and the viewer not squeezed.
void VerifyCaptionsWhole(TPWMainScreen& w, const QString& trace) {
    // The QVERIFY macros return from this helper only. A failure marks the running test as failed,
    // but the caller carries on with its next line. The trace text tells which of several calls in
    // one test went wrong.
    QTabBar* bar = w.BoxControl()->tabBar();
    QCOMPARE(bar->count(), 4);
    for (int i = 0; i < bar->count(); ++i) {
        // The rectangle is in the tab bar's coordinates, and right() is its last pixel, not one
        // past it. In a panel 300 wide a tab may therefore end at 299, while 300 is already
        // outside.
        const QRect r = bar->tabRect(i);
        const int text = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
        QVERIFY2(r.width() >= text, qPrintable(trace + " " + bar->tabText(i)));
        QVERIFY2(r.right() < w.BoxControl()->width(), qPrintable(trace + " " + bar->tabText(i)));
    }
    // Widening the panel takes room from the viewer, so the captions alone are not enough: a panel
    // that swallowed the window would show them whole and still fail here.
    QVERIFY2(w.Views().Viewer()->width() >= 360, qPrintable(trace));
}

// Questions are compared in the form the window fixture records them in: the box title, a colon
// and a space, then the text. The title here is "Quit?", which is also the form found in the
// waitedFor list.
const std::string kQuitQuestion =
    "Quit?: This is your very first time running the Wizard, do you really want to Quit?";
const std::string kTutorialQuestion = "Tutorial?!: Would you like to run a quick tutorial?";

}  // namespace

// Drives the whole main window the way a user would and compares panels, tray texts, stored data
// and server hits. Qt Test runs each private slot as a test, and a slot ending in _data supplies
// the rows for its namesake. Apart from the about box test, each test builds its own WindowHome,
// so databases and settings are not shared. Presets and start-up paths are set before Open, which
// reads them. Open() sends questions to home.answers, where they are recorded and answered from a
// script; Open(true) shows real boxes.
class MainScreenTest : public QObject {
    Q_OBJECT
  private slots:
    // Checks the window as it stands right after opening, before any run: the commands against one
    // table, the tool buttons against another, then tabs, titles and the hidden debug menu. A new
    // command or a changed caption needs its row changed here.
    void everyCommandHasItsCaptionAndOnlyBuiltCommandsAreEnabled() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        struct Case {
            const char* name;
            const char* caption;
            bool enabled;
            bool tutorialMark;
        };
        // The enabled column describes the idle state, which is why Stop1 and Stop2 are false
        // while Start1 and Start2 are true. The ampersands are part of the compared text, so
        // moving an access letter also fails the test.
        const std::vector<Case> cases = {
            {"Start1", "&Start", true, false},
            {"Stop1", "S&top", false, false},
            {"CheckforUpdates", "&Check for Updates", true, false},
            {"Count1", "&Abort", true, false},
            {"Refresh1", "&Refresh", true, false},
            {"ImportPWBookmark", "Pagewren &Bookmark", true, true},
            {"ImportOPML", "&RSS OPML", true, false},
            {"ExportPWBookmark", "Pagewren &Bookmark", true, true},
            {"ExportOPML", "&RSS OPML", true, false},
            {"Quit1", "&Quit", true, false},
            {"AddBookmark1", "&Add Bookmark", true, true},
            {"AddRSSFeed1", "Add &RSS Feed", true, true},
            {"DiskCleanup1", "&Disk Cleanup", true, false},
            {"RunWizard", "Setup &Wizard", true, true},
            {"Preferences1", "&Preferences", true, true},
            {"ViewErrorLog1", "&View Error Log", true, true},
            {"HelpTopics1", "&Help Topics", false, false},
            {"Tutorial1", "&Tutorial", true, false},
            {"TipOfTheDay1", "Tip of the &Day", true, true},
            {"WhatsNew1", "Whats &New", true, true},
            {"Feedback1", "&Feedback", true, false},
            {"WebForums1", "&Web Forums", true, false},
            {"About1", "&About", true, true},
            {"Restore1", "&Restore", true, false},
            {"Start2", "&Go", true, false},
            {"Stop2", "&Stop", false, false},
            {"AddBookmark2", "&Add Bookmark", true, true},
            {"AddRSSFeed2", "Add Rss &Feed", true, true},
            {"Quit2", "&Quit", true, false},
            {"TrayStatus", "Pagewren", false, false},
        };
        for (const Case& c : cases) {
            const QString trace = c.name;
            QAction* a = ActionOf(w, c.name);
            QVERIFY2(a, qPrintable(trace));
            // The object name is added to both sides, so it cannot change the result, yet a
            // failure message shows which row of the table it came from.
            QCOMPARE(a->text() + " " + trace, QString(c.caption) + " " + trace);
            QCOMPARE(QString::number(a->isEnabled()) + " " + trace,
                     QString::number(c.enabled) + " " + trace);
            // The tray's state line is a display text and not a command, so its tutorial mark is
            // left out of the comparison.
            if (QString(c.name) != "TrayStatus")
                QCOMPARE(a->property("tutorialMark").toBool(), c.tutorialMark);
        }

        struct Button {
            const char* name;
            const char* hint;
            bool enabled;
        };
        const std::vector<Button> buttons = {
            {"GoSpeedButton", "Start Download", true},
            {"StopSpeedButton", "Stop Download", false},
            {"AddBookmarkSpeedButton", "Add Bookmark", true},
            {"AddRSSSpeedButton", "Add RSS Feed", true},
            {"GeneralSpeedButton", "Change your Preferences", true},
            {"TipSpeedButton", "Tip Of The Day", true},
            {"ExitSpeedButton", "Quit", true},
        };
        for (const Button& b : buttons) {
            // The button is found by the same object name as its action, but as a QToolButton, so
            // the hint and the enabled state are checked on what the user sees.
            auto* button = w.findChild<QToolButton*>(b.name);
            QVERIFY2(button, b.name);
            QCOMPARE(button->toolTip(), QString(b.hint));
            QCOMPARE(button->isEnabled(), b.enabled);
        }

        // Comparing the joined list fixes the order of the tabs as well as their captions.
        QStringList tabs;
        for (int i = 0; i < w.BoxControl()->count(); ++i) tabs << w.BoxControl()->tabText(i);
        QCOMPARE(tabs, (QStringList{"Calendar", "List", "Subscriptions", "Status"}));
        QCOMPARE(w.BoxControl()->currentIndex(), 0);
        QVERIFY(w.ThreadStatus()->isReadOnly());
        QCOMPARE(w.windowTitle(), QString("Pagewren"));
        QCOMPARE(w.TrayHint(), QString("Pagewren"));
        // The menu's action is asked because a QMenu itself counts as visible only while it is
        // popped up; the action tells whether the entry stands in the menu bar.
        QVERIFY(!w.findChild<QMenu*>("DebugMenu")->menuAction()->isVisible());
    }

    // Opens two windows in turn, the second in developer mode. Each pass has its own home, which
    // is destroyed before the next one opens.
    void theDebugMenuShowsInDeveloperModeOnly() {
        for (bool developer : {false, true}) {
            WindowHome home(developer);
            TPWMainScreen& w = home.Open();
            QCOMPARE(w.findChild<QMenu*>("DebugMenu")->menuAction()->isVisible(), developer);
        }
    }

    void hintsOfControlsGoToTheFirstPanel() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Sends the window the same status tip event that hovering over a control would, so the
        // test does not depend on the mouse position.
        ActionOf(w, "GoSpeedButton")->showStatusText(&w);
        QCOMPARE(w.PanelText(0), QString("Start Download"));
    }

    // Follows one run from Go to the countdown. Two feeds are used, one answering at once and one
    // held back by the server, so that the window can be examined in the middle of the run at a
    // moment the test controls.
    void completedRunShowsSummaryPlaysTheSoundAndStartsTheCountdown() {
        WindowHome home;
        test::LocalHttpServer server;
        server.Serve("/news.xml", kFeed, "application/rss+xml");
        server.ServeStalled("/slow.xml", "<rss version=\"2.0\"><channel>");
        // The pool takes its size from the settings when the window opens, so the count is preset
        // before Open. With two threads the stalled feed occupies one while the other fetches the
        // news; a single thread could be stuck on the slow feed.
        home.PresetSettings([](GlobalSettings& s, WindowPlacement&) { s.Threads = 2; });
        // The sound must lie in the home before the run ends, or the count of started sounds
        // checked further down would not be owed to this file.
        test::WriteFile(home.home / "feature.wav", SmallWave());
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        GlobalSettings& s = w.Dm().Settings();
        s.IgnoreOnlineTest = true;
        s.LastUpdate = kToday;  // no daily update check
        AddFeed(w, "News", server.Url("/news.xml"));
        AddFeed(w, "Slow", server.Url("/slow.xml"));
        QCOMPARE(w.Run().PoolSize(), 2);

        w.GoClick();
        // One feed hangs: the window is in its running look.
        QVERIFY(w.Run().RunInProgress());
        QCOMPARE(GoStopLook(w), kRunningLook);
        QCOMPARE(w.PanelText(2), QString("Downloading..."));
        QCOMPARE(w.TrayHint(), QString("Pagewren: Downloading..."));
        QCOMPARE(w.TrayStatusCaption(), QString("Downloading..."));
        QVERIFY(w.TrayAnimated());
        // Waiting for the first feed proves that the run is really half done. The next check then
        // shows that one finished download does not end the run while the other is still open.
        QTRY_VERIFY_WITH_TIMEOUT(w.Run().DownloadedCount() == 1, kBound);
        QVERIFY(w.Run().RunInProgress());

        // Lets the held answer go. Up to this line the run cannot complete, so the checks of the
        // running look above cannot be overtaken by its end.
        server.Release();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
        QCOMPARE(GoStopLook(w), kIdleLook);
        QVERIFY(!w.TrayAnimated());
        QCOMPARE(w.Log().ErrorCount(), 0);
        // Every status line ends in two line breaks.
        QCOMPARE(w.ThreadStatus()->toPlainText(), QString("Downloaded 2 items.\n\n0 errors.\n\n"));
        QCOMPARE(w.TrayStatusCaption(), QString("Downloaded 2 items."));
        QCOMPARE(w.PanelText(2), QString("Completed... Refreshing Timer Started..."));
        // The countdown is kept in minutes and written as hours and minutes from 60 on, so a full
        // hour reads "1:00". The tray hint repeats the same text after the program's name.
        QCOMPARE(w.PanelText(1), QString("1:00"));
        QCOMPARE(w.TrayHint(), QString("Pagewren: 1:00"));
        QVERIFY(w.CountDownTimer().isActive());
        // The timer measures one step of the countdown, a minute, and not the whole wait. The
        // countdown test relies on this when it shortens the interval.
        QCOMPARE(w.CountDownTimer().interval(), 60000);
        QCOMPARE(w.SoundsStarted(), 1);

        // Grabs the window in its finished state beside the test program. The save is verified, so
        // a folder that cannot be written fails the test.
        const QString shot = QCoreApplication::applicationDirPath() + "/main_window_after_run.png";
        QVERIFY(w.grab().save(shot));
    }

    // Two things are checked: the sound file of the source tree has a plausible header and a
    // modest size, and it is found through the system data folders when the home has none.
    void theShippedCompletedSoundIsShortAndFoundWithoutOneInTheHome() {
        const QString shipped = PAGEWREN_SOURCE_DIR "/data/sounds/feature.wav";
        QFile file(shipped);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray wave = file.readAll();
        QCOMPARE(wave.left(4), QByteArray("RIFF"));
        // The four bytes between the two markers hold the file's size and differ with the content,
        // so the comparison skips from offset 4 to offset 8.
        QCOMPARE(wave.mid(8, 8), QByteArray("WAVEfmt "));
        QVERIFY(wave.size() < 64 * 1024);

        WindowHome home;
        TPWMainScreen& w = home.Open();
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkpath("pagewren/sounds"));
        QVERIFY(QFile::copy(shipped, data.filePath("pagewren/sounds/feature.wav")));
        // The environment belongs to the whole process, so the old value is kept and put back at
        // the end; otherwise the tests after this one would search a temporary folder that no
        // longer exists. The variable is changed after the window opened, so the search has to
        // read it when a sound is played.
        const QByteArray oldDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", data.path().toUtf8());
        // An unknown name comes first and must leave the count at 0. The 1 after the second call
        // can then only come from the file that was copied.
        w.Presenter().PlaySound("nothing-such.wav");
        QCOMPARE(w.SoundsStarted(), 0);
        w.Presenter().PlaySound("feature.wav");
        QCOMPARE(w.SoundsStarted(), 1);
        qputenv("XDG_DATA_DIRS", oldDirs);
    }

    // The file picker is replaced by a function that notes the suggested start and returns a path
    // inside the home. The test then shows that such a path is stored relative to the home.
    void theSoundSettingIsChosenWithBrowse() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString inHome = QString::fromStdString(home.home.Path()) + "sounds/done.wav";
        QString started;
        // The handler has to be in place before the command is triggered further down. The dialog
        // is modal, so trigger() does not return until the handler has closed it.
        test::WhenModalShows([&](QWidget* dialog) {
            auto* prefs = qobject_cast<TGeneralSettings*>(dialog);
            if (!prefs) return;
            prefs->ChooseSoundFile = [&](const QString& start) {
                started = start;
                return QString(inHome);
            };
            auto* tabs = prefs->findChild<QTabWidget*>("SettingsControl");
            // The page is looked up by its object name and turned into an index, so the order of
            // the tabs may change without breaking this click.
            ClickTab(tabs, tabs->indexOf(prefs->findChild<QWidget*>("FileSheet")));
            QTest::mouseClick(prefs->findChild<QPushButton*>("SoundBrowse"), Qt::LeftButton);
            const QString folder = PAGEWREN_BINARY_DIR "/test-output/main_screen";
            QDir().mkpath(folder);
            prefs->grab().save(folder + "/preferences_file_page.png");
            QTest::mouseClick(prefs->findChild<QPushButton*>("AcceptButton"), Qt::LeftButton);
        });
        ActionOf(w, "Preferences1")->trigger();
        // The picker starts at the sound in use, made into a full path. The chosen one goes the
        // other way: with the home cut off its front, "sounds/done.wav" remains, so the setting
        // does not depend on where the home lies.
        QCOMPARE(started, QString::fromStdString(home.home.Path()) + "feature.wav");
        QCOMPARE(w.Dm().Settings().CompletedSound, std::string("sounds/done.wav"));
    }

    // There are no bookmarks, so the run ends with nothing downloaded. The sound file is put in
    // the home all the same; without it the silence would prove nothing. The countdown must stay
    // off too, with an empty second panel.
    void runWithoutNewItemsPlaysNoSound() {
        WindowHome home;
        test::WriteFile(home.home / "feature.wav", SmallWave());
        TPWMainScreen& w = home.Open();
        w.Dm().Settings().IgnoreOnlineTest = true;
        w.Dm().Settings().LastUpdate = kToday;
        w.GoClick();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
        QCOMPARE(w.PanelText(2), QString("Completed..."));
        QCOMPARE(w.PanelText(1), QString());
        QVERIFY(!w.CountDownTimer().isActive());
        QCOMPARE(w.SoundsStarted(), 0);
    }

    // Stop and abort share one test body. The flag picks the command; the two texts are the final
    // status panel and the tray hint expected for it.
    void stopAndAbortEndInTheirOwnStates_data() {
        QTest::addColumn<bool>("abort");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("hint");
        QTest::newRow("stop") << false << "Stopped..."
                              << "Pagewren: Stopped Downloads.";
        QTest::newRow("abort") << true << "Aborted..."
                               << "Pagewren: Aborted Downloads.";
    }

    // Starts a run that hangs on its first feed and ends it in one of two ways. Stop lets the
    // download in hand finish, abort cuts it off, and in both cases the second feed must not be
    // requested.
    void stopAndAbortEndInTheirOwnStates() {
        QFETCH(bool, abort);
        QFETCH(QString, panel);
        QFETCH(QString, hint);
        WindowHome home(true);
        test::LocalHttpServer server;
        server.ServeStalled("/slow.xml", "<rss version=\"2.0\"><channel>");
        TPWMainScreen& w = home.Open();
        w.Dm().Settings().IgnoreOnlineTest = true;
        w.Dm().Settings().LastUpdate = kToday;
        AddFeed(w, "Slow", server.Url("/slow.xml"));
        // This feed is stored second and stays waiting while the first one hangs. That depends on
        // the default thread count not taking both at once; a larger default would request it
        // before the stop and break the last checks.
        AddFeed(w, "Later", server.Url("/later.xml"));
        ActionOf(w, "Start2")->trigger();
        QVERIFY(w.Run().RunInProgress());
        // The request has to reach the server first. Otherwise the command could arrive before a
        // download was in hand, and the difference between the two ways of ending would not be
        // tested.
        QTRY_VERIFY_WITH_TIMEOUT(server.Hits("/slow.xml") == 1, kBound);

        // Abort gets no Release: the run has to end although the server still holds its answer.
        // Stop needs one, and the "Stopping..." texts are checked before it because they last only
        // until the run ends.
        if (abort) {
            ActionOf(w, "Count1")->trigger();
        } else {
            ActionOf(w, "Stop2")->trigger();
            QCOMPARE(w.PanelText(2), QString("Stopping..."));
            QCOMPARE(w.TrayHint(), QString("Pagewren: Stopping..."));
            server.Release();  // the bookmark in hand ends; no other is taken
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
        QCOMPARE(GoStopLook(w), kIdleLook);
        QCOMPARE(w.PanelText(2), panel);
        QCOMPARE(w.TrayHint(), hint);
        QCOMPARE(server.Hits("/later.xml"), 0);
        QVERIFY(!w.CountDownTimer().isActive());
        QCOMPARE(w.PanelText(1), QString());
    }

    // First the texts of the countdown as a plain function, then a real countdown of two minutes
    // that reaches its end and starts a second run by itself.
    void countdownTextsAndTheRunItStarts() {
        struct Case {
            int minutes;
            const char* text;
        };
        // The form changes at 60: 59 gives "59 minutes" and 60 gives "1:00". Minutes after the
        // hour take two digits, so 65 is "1:05". There is no singular, and 1 reads "1 minutes".
        for (const Case& c : std::vector<Case>{{59, "59 minutes"},
                                               {60, "1:00"},
                                               {65, "1:05"},
                                               {90, "1:30"},
                                               {1, "1 minutes"},
                                               {0, "0 minutes"}})
            QCOMPARE(QString::fromStdString(DownloadRun::CountdownText(c.minutes)),
                     QString(c.text));

        WindowHome home;
        test::LocalHttpServer server;
        server.Serve("/news.xml", kFeed, "application/rss+xml");
        home.PresetSettings([](GlobalSettings& s, WindowPlacement&) { s.TimeIntervals = 2; });
        TPWMainScreen& w = home.Open();
        w.Dm().Settings().IgnoreOnlineTest = true;
        w.Dm().Settings().LastUpdate = kToday;
        AddFeed(w, "News", server.Url("/news.xml"));
        w.GoClick();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
        QCOMPARE(w.PanelText(1), QString("2 minutes"));
        QCOMPARE(server.Hits("/news.xml"), 1);

        // Two hours on, the feed is due again; the countdown's end starts the run.
        home.clock->Set(DateTime{kToday, kTenOClock + 7200});
        // Makes a countdown minute last 5 ms, so the two steps left pass at once. The clock was
        // moved beforehand, because a run started at the old time would find the feed not yet due.
        w.CountDownTimer().setInterval(5);
        QTRY_VERIFY_WITH_TIMEOUT(server.Hits("/news.xml") == 2, kBound);
        // Back to a full minute before the run ends. With 5 ms steps the countdown that follows
        // would expire at once and start further runs, and the exact hit count below would not
        // hold.
        w.CountDownTimer().setInterval(60000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
        // The completed run started the countdown again (it may have ticked once).
        QVERIFY(w.CountDownTimer().isActive());
        QVERIFY2(w.PanelText(1) == "2 minutes" || w.PanelText(1) == "1 minutes",
                 qPrintable(w.PanelText(1)));
        QCOMPARE(server.Hits("/news.xml"), 2);
    }

    // Shows that the look of the controls and the state of the run are separate things: with
    // LockedDown set, Go leaves the controls in their running look while no run is in progress.
    // Code that needs to know whether downloads are going on has to ask the run.
    void lockedDownRunStartsNothingAndKeepsTheRunningLook() {
        WindowHome home;
        test::LocalHttpServer server;
        TPWMainScreen& w = home.Open();
        w.Dm().Settings().IgnoreOnlineTest = true;
        w.Dm().Settings().LastUpdate = kToday;
        w.Dm().Settings().LockedDown = true;
        AddFeed(w, "News", server.Url("/news.xml"));
        w.GoClick();
        QVERIFY(!w.Run().RunInProgress());
        QCOMPARE(GoStopLook(w), kRunningLook);
        QCOMPARE(server.Hits("/news.xml"), 0);
    }

    // The same failing server is asked twice, once by the user's command and once by the daily
    // check before a run. The first failure must be shown in a box, the second only in the log and
    // the status bar.
    void updateChecksOfTheMenuAndOfTheDailyRunReachTheServer() {
        WindowHome home;
        test::LocalHttpServer server;  // answers nothing but 404
        TPWMainScreen& w = home.Open();
        GlobalSettings& s = w.Dm().Settings();
        s.IgnoreOnlineTest = true;
        s.FeatureServer = server.BaseUrl();
        const std::vector<std::string> failed = {
            "Communication Error: Unable to Communicate with Server."};

        // The user's own check says what went wrong.
        ActionOf(w, "CheckforUpdates")->trigger();
        QCOMPARE(home.answers.asked, failed);
        QVERIFY(w.findChildren<TStatusDisplay*>().isEmpty());
        // Kept as a starting point for the later comparison. A check may send more than one
        // request, so the tests look for an increase and not for an exact number.
        const int menuHits = server.Hits("/pw/login.php");
        QVERIFY(menuHits > 0);

        // Go checks once a day before it downloads; its failure is logged and
        // shown in the status bar, never asked; the run goes on.
        home.answers.asked.clear();
        // Dates count in days, so one less than today makes the daily check due. With LastUpdate
        // at kToday, as in most of the run tests, Go would skip it.
        s.LastUpdate = kToday - 1;
        w.GoClick();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
        QVERIFY(home.answers.asked.empty());
        QVERIFY(server.Hits("/pw/login.php") > menuHits);
        // The error stays in the first panel while the third goes on to report the run as
        // completed. This is how the test sees that the failed check did not hold up the
        // downloads.
        QCOMPARE(w.PanelText(0), QString("Unable to Communicate with Server."));
        QCOMPARE(w.PanelText(2), QString("Completed..."));
        const std::string log = test::ReadFile(home.home / "Pagewren.ERR");
        QVERIFY2(log.find("Error: Automatic update check: Unable to Communicate with Server.") !=
                     std::string::npos,
                 log.c_str());
    }

    // Both rows expect a start without a box. They differ in what is left behind: without a server
    // nothing is shown and a debug line is logged, while a server that fails leaves its message in
    // the first panel and an error line.
    void theStartUpCheckShowsNoBox_data() {
        QTest::addColumn<bool>("withServer");
        QTest::addColumn<QString>("panel0");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no server: skipped") << false << QString()
                                            << "Debug: Update check skipped: no update server is "
                                               "configured";
        QTest::newRow("unreachable server")
            << true << "Unable to Communicate with Server."
            << "Error: Automatic update check: Unable to Communicate with Server.";
    }

    // Runs a complete first start with real boxes and lets a fast timer deal with whatever becomes
    // modal. The wizard and the tutorial question are expected; the title of anything else is
    // collected, and the collection must be empty at the end.
    void theStartUpCheckShowsNoBox() {
        QFETCH(bool, withServer);
        QFETCH(QString, panel0);
        QFETCH(QString, logged);
        WindowHome home;
        test::LocalHttpServer server;  // answers nothing but 404
        home.PresetSettings([&](GlobalSettings& s, WindowPlacement&) {
            s.IgnoreOnlineTest = true;
            if (withServer) s.FeatureServer = server.BaseUrl();
        });
        // A switch shared by the whole process. It is turned off again right after the start, so
        // that the other tests that call FormCreate do not begin to contact a server.
        AutoUpdateAllowed() = true;  // the first start checks
        TPWMainScreen& w = home.Open(true);
        QCOMPARE(QString::fromStdString(w.Dm().Settings().FeatureServer),
                 withServer ? QString::fromStdString(server.BaseUrl()) : QString());
        // A box would stay open until the bound: none may appear.
        QStringList boxes;
        bool tutorialOffered = false;
        // FormCreate blocks while a box is open, so nothing after it can answer. The timer keeps
        // firing inside the event loop of the box and works from there; that is why it is started
        // before the call.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible()) return;
            // The first start's setup wizard comes before the check, the
            // tutorial question after it.
            if (auto* wizard = qobject_cast<TSetupWizard*>(box)) {
                wizard->findChild<QPushButton*>("FinishButton")->click();
                return;
            }
            if (box->windowTitle().startsWith("Tutorial?!")) {
                // Also tests the order. When the question appears, the server must already have
                // been asked, so a check moved behind the tutorial question would leave this
                // false. Without a server there is no request to look for, and the question alone
                // counts.
                tutorialOffered = server.Hits("/pw/login.php") > 0 || !withServer;
                box->close();
                return;
            }
            // Recorded first and then closed. Closing keeps an unexpected box from blocking the
            // start, so the failure shows up as a title in the comparison and not as a hang.
            boxes << box->windowTitle();
            box->close();
        });
        watch.start(1);
        w.FormCreate();
        watch.stop();
        AutoUpdateAllowed() = false;
        QCOMPARE(boxes, QStringList());
        QVERIFY(tutorialOffered);
        QCOMPARE(server.Hits("/pw/login.php") > 0, withServer);
        QCOMPARE(w.PanelText(0), panel0);
        QVERIFY(w.findChildren<TStatusDisplay*>().isEmpty());
        const std::string log = test::ReadFile(home.home / "Pagewren.ERR");
        QVERIFY2(log.find(logged.toStdString()) != std::string::npos, log.c_str());
    }

    // The server offers a newer version together with a notice, and nobody answers. The boxes
    // close themselves, and the test checks that an offer left alone does not download the
    // installer.
    void theNewVersionOfferLeftAloneIsDeclined() {
        WindowHome home;
        test::UpdateServer server;
        // The installer is really available, so a request for it would succeed and be counted. A
        // hit count of 0 therefore means it was not asked for, not that it was missing.
        server.http.Serve("/PWU.run", std::string(200, 'x'), "application/octet-stream");
        server.Answer("<VERSION>2.0.2.0</VERSION><VERSIONLOCATION>" + server.http.Url("/PWU.run") +
                      "</VERSIONLOCATION><MESSAGE>Maintenance on Sunday</MESSAGE>");
        TPWMainScreen& w = home.Open(true);
        GlobalSettings& s = w.Dm().Settings();
        s.IgnoreOnlineTest = true;
        s.FeatureServer = server.Base();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Nobody touches the boxes; only their titles are seen.
        QStringList titles;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            // The title changes as the box counts down, and the timer fires many times for each
            // text. A title is added only when it differs from the last one, so the list holds the
            // sequence of texts without repeats.
            if (QWidget* box = QApplication::activeModalWidget())
                if (titles.isEmpty() || titles.back() != box->windowTitle())
                    titles << box->windowTitle();
        });
        watch.start(1);
        // Returns after the boxes have closed by themselves, so the list of titles is complete
        // when the timer stops.
        w.CheckforUpdatesClick();
        watch.stop();
        QVERIFY2(titles.contains("New Version (Auto-Close in 5 seconds)"),
                 qPrintable(titles.join('|')));
        QVERIFY2(titles.contains("Notice (Auto-Close in 5 seconds)"), qPrintable(titles.join('|')));
        QCOMPARE(server.Posts().size(), size_t(1));
        QVERIFY(w.Updater().Updater() == nullptr);  // no installer download started
        QCOMPARE(server.http.Hits("/PWU.run"), 0);
        QVERIFY(w.PanelText(0) != "Downloading Update...");
        // A check that got an answer counts for the day, even though its offer was declined, so
        // the next Go does not repeat it today.
        QCOMPARE(s.LastUpdate, kToday);
        const std::string log = test::ReadFile(home.home / "Pagewren.ERR");
        QVERIFY2(log.find("Debug: Notice: Maintenance on Sunday") != std::string::npos,
                 log.c_str());
    }

    // Covers the call made when the program is started a second time and hands over to the first.
    // The changes of state are awaited because a window system may report them later than the call
    // that asked for them.
    void aForwardedRestoreBringsTheMinimisedWindowBack() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showMinimized();
        QTRY_VERIFY(w.isMinimized());
        w.RestoreFromTray();
        QTRY_VERIFY(!w.isMinimized());
        QVERIFY(w.isVisible());
    }

    // Closes the window twice during a stalled run, answering No and then Yes. No must leave
    // window and run untouched; Yes must close the window and abort the run.
    void closingDuringARunAsksAndNoKeepsTheRun() {
        WindowHome home;
        test::LocalHttpServer server;
        server.ServeStalled("/slow.xml", "<rss version=\"2.0\"><channel>");
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Dm().Settings().IgnoreOnlineTest = true;
        w.Dm().Settings().LastUpdate = kToday;
        AddFeed(w, "Slow", server.Url("/slow.xml"));
        QSignalSpy closed(&w, &TPWMainScreen::Closed);
        w.GoClick();
        // The close must meet a download that is really under way, so the test waits until the
        // server has seen the request.
        QTRY_VERIFY_WITH_TIMEOUT(server.Hits("/slow.xml") == 1, kBound);

        // The script holds one answer for the next question and is filled again before the second
        // close.
        home.answers.answers = {Answer::No};
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QVERIFY(w.Run().RunInProgress());
        QCOMPARE(closed.count(), 0);
        const std::vector<std::string> asked = {
            "Quit?: You are currently downloading features, do you really want to Quit?"};
        QCOMPARE(home.answers.asked, asked);
        // This list holds the titles of the questions that wait for the user instead of closing
        // after a countdown. Quitting during a run has to be one of them.
        QCOMPARE(home.answers.waitedFor, std::vector<std::string>{"Quit?"});

        home.answers.answers = {Answer::Yes};
        QVERIFY(w.close());
        QCOMPARE(closed.count(), 1);
        // The server is never released in this test, so the run can end only by being aborted. It
        // is awaited because the end may come after close() has returned.
        QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
        QCOMPARE(w.PanelText(2), QString("Aborted..."));
        const std::string log = test::ReadFile(home.home / "Pagewren.ERR");
        QVERIFY2(log.find(" - MainWindow (2037) - Debug: Closing Main Window...\r\n") !=
                     std::string::npos,
                 log.c_str());
    }

    // The same question as in the test before, but with the real box. It must still be open long
    // after a counting box would have closed, and it must accept both a mouse click and a key.
    void theCloseQueryWaitsForTheUser() {
        WindowHome home;
        test::LocalHttpServer server;
        server.ServeStalled("/slow.xml", "<rss version=\"2.0\"><channel>");
        TPWMainScreen& w = home.Open(true);  // boxes count down in 5 ms steps
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Dm().Settings().IgnoreOnlineTest = true;
        w.Dm().Settings().LastUpdate = kToday;
        AddFeed(w, "Slow", server.Url("/slow.xml"));
        QSignalSpy closed(&w, &TPWMainScreen::Closed);
        w.GoClick();
        QTRY_VERIFY_WITH_TIMEOUT(server.Hits("/slow.xml") == 1, kBound);

        // Long after an auto-closing box would have answered, the question is
        // still open; then the user answers, by mouse and by key.
        const int afterAutoClose = 20 * WindowHome::kShortTick * 8;
        // What the timer found when it fired. The flag stays false if no box was open, which tells
        // a question that was never asked, or had already closed itself, from one that was
        // answered.
        struct Seen {
            bool open = false;
            QString title;
        };
        // Has to be called before close(), which blocks until the box is answered. The function is
        // copied into the timer's lambda because the caller's temporary is gone before the timer
        // fires. The result is held by reference, so the Seen object must outlive the shot; both
        // of them live to the end of the test.
        auto answerLater = [&](Seen& seen, const std::function<void(TAutoKillBox&)>& answer) {
            QTimer::singleShot(afterAutoClose, this, [&seen, answer] {
                auto* box = qobject_cast<TAutoKillBox*>(QApplication::activeModalWidget());
                if (!box) return;
                seen = {box->isVisible(), box->windowTitle()};
                answer(*box);
            });
        };

        Seen first;
        answerLater(first, [](TAutoKillBox& box) {
            QCOMPARE(box.Button(2)->text(), QString("&No"));
            QTest::mouseClick(box.Button(2), Qt::LeftButton);
        });
        QVERIFY(!w.close());
        QVERIFY(first.open);
        QCOMPARE(first.title, QString("Quit?"));  // no countdown
        QVERIFY(w.isVisible());
        QVERIFY(w.Run().RunInProgress());
        QCOMPARE(closed.count(), 0);

        Seen second;
        // Answers by keyboard this time: Return on the Yes button. The caption is checked first,
        // so a change in the button order cannot silently turn this into another answer.
        answerLater(second, [](TAutoKillBox& box) {
            QCOMPARE(box.Button(1)->text(), QString("&Yes"));
            QTest::keyClick(box.Button(1), Qt::Key_Return);
        });
        QVERIFY(w.close());
        QVERIFY(second.open);
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
        QCOMPARE(w.PanelText(2), QString("Aborted..."));
    }

    // The counterpart without a run: Quit closes the window at once, the signal comes once, and no
    // question is recorded.
    void closingWhileIdleAsksNothing() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        QSignalSpy closed(&w, &TPWMainScreen::Closed);
        ActionOf(w, "Quit1")->trigger();
        QVERIFY(!w.isVisible());
        QCOMPARE(closed.count(), 1);
        QVERIFY(home.answers.asked.empty());
    }

    // Runs the import command four times in one window: cancelled, with a file of another kind,
    // with a damaged one and with a good one. After each run the status panel, the number of
    // bookmarks and the message are compared.
    void importCommandImportsTheChosenFileAndCancelChangesNothing() {
        WindowHome home;
        test::TempHome other;
        std::string text;
        {
            GlobalSettings settings;
            // A second data module in a folder of its own produces the file text through the
            // program's own writer, so the test follows changes of the format. The block ends its
            // life before the main window opens.
            TDM dm(other.Path() + "Data/", settings);
            Content_Info info =
                NewFeedBookmark("Imported Feed", "http://127.0.0.1:1/feed.xml", kToday);
            dm.SaveContent(info);
            text = BookmarkFileText(dm, {info.id});
        }
        QVERIFY(test::WriteFile(other / "feeds.pwb", text));
        QVERIFY(test::WriteFile(other / "garbage.pwb", "\x01\x02<html><body>hello</body>"));
        // Dropping the last 20 bytes takes away the end of the only record. The importer must
        // count it as cut off and store nothing of it.
        QVERIFY(test::WriteFile(other / "cut.pwb", text.substr(0, text.size() - 20)));
        TPWMainScreen& w = home.Open();
        QSignalSpy changed(&w, &TPWMainScreen::BookmarksChanged);
        struct Case {
            QString chosen;
            size_t bookmarks;
            std::string told;  // the start of the message asked, if any
        };
        auto file = [&](const char* name) { return QString::fromStdString(other / name); };
        // The good file comes last because the bookmark count refers to the whole database: after
        // an earlier success the failing cases could no longer expect 0.
        for (const Case& c : std::vector<Case>{
                 {"", 0, ""},
                 {file("garbage.pwb"), 0,
                  "Import Bookmark File: Nothing could be imported from " +
                      (other / "garbage.pwb") + ": not a bookmark file"},
                 {file("cut.pwb"), 0,
                  "Import Bookmark File: Nothing could be imported from " + (other / "cut.pwb") +
                      ": 1 record skipped (1 cut off before their end)"},
                 {file("feeds.pwb"), 1,
                  "Import Bookmark File: 1 bookmark arrived: 1 in " + w.Dm().GroupName(1) +
                      ". It is not subscribed yet, so Start Download does not fetch it. "
                      "Subscribe to it now?"}}) {
            home.answers.asked.clear();
            home.answers.waitedFor.clear();
            home.answers.answers = {Answer::No};
            QString panelWhileChoosing;
            // Takes the place of the file picker. The status panel is read from inside it, since
            // the text stands there only while the user is choosing; an empty path means the
            // choice was cancelled.
            w.ChooseImportFile = [&] {
                panelWhileChoosing = w.PanelText(2);
                return c.chosen;
            };
            ActionOf(w, "ImportPWBookmark")->trigger();
            QCOMPARE(panelWhileChoosing, QString("Import Bookmark File"));
            QCOMPARE(w.PanelText(2), QString());
            QCOMPARE(w.Dm().AllContent().size(), c.bookmarks);
            if (c.told.empty()) {
                QVERIFY(home.answers.asked.empty());
            } else {
                QCOMPARE(home.answers.asked.size(), size_t(1));
                // Searching backwards from position 0 can match only at the start, so this asks
                // whether the message begins with the expected text. Details that follow it may
                // vary.
                QVERIFY2(home.answers.asked[0].rfind(c.told, 0) == 0,
                         home.answers.asked[0].c_str());
            }
        }
        // The arrival question waits; No kept the bookmark off.
        QCOMPARE(home.answers.waitedFor, std::vector<std::string>{"Import Bookmark File"});
        QCOMPARE(w.Dm().AllContent().front().Title, std::string("Imported Feed"));
        QCOMPARE(w.Dm().AllContent().front().Subscribed, 0);
        // Each import refills the tree, the one that brought a bookmark once more.
        QCOMPARE(changed.count(), 4);
        // The tree shows the imported bookmark in the built-in group.
        const int32_t id = w.Dm().AllContent().front().id;
        QTreeWidgetItem* entry = w.Subscriptions().ItemFor({TreeNodeKind::Bookmark, id});
        QVERIFY(entry);
        QCOMPARE(entry->text(0), QString("Imported Feed"));
        QCOMPARE(entry->parent(), w.Subscriptions().ItemFor({TreeNodeKind::Group, 1}));
        QVERIFY(entry->parent()->isExpanded());
        QCOMPARE(entry->checkState(0), Qt::Unchecked);
    }

    // An import handed over by another start of the program. Three bookmarks arrive in two groups,
    // and answering Yes must subscribe them in the database and tick them in the tree.
    void forwardedImportSaysWhereTheBookmarksWentAndYesSubscribesThem() {
        WindowHome home;
        test::TempHome other;
        auto record = [](const std::string& title, const std::string& group) {
            return "<CONTENT><TITLE>" + title + "</TITLE><GROUP>" + group +
                   "</GROUP><SCRIPT>download \"http://127.0.0.1:1/\"</SCRIPT></CONTENT>";
        };
        // The records are written by hand with the groups interleaved: Comics, News, Comics. The
        // message must therefore count by group and not by runs of neighbours, giving 2 and 1.
        QVERIFY(test::WriteFile(other / "shared.pwb", "<PWB VERSION=1>" +
                                                          record("Strip", "Comics") +
                                                          record("Daily", "News") +
                                                          record("Panel", "Comics") + "</PWB>"));
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        home.answers.answers = {Answer::Yes};
        w.ForwardedImport(QString::fromStdString(other / "shared.pwb"));
        QCOMPARE(home.answers.asked,
                 std::vector<std::string>{
                     "Import Bookmark File: 3 bookmarks arrived: 2 in Comics, 1 in News. They are "
                     "not subscribed yet, so Start Download does not fetch them. Subscribe to "
                     "them now?"});
        QCOMPARE(home.answers.waitedFor, std::vector<std::string>{"Import Bookmark File"});
        SubscriptionTreeView& tree = w.Subscriptions();
        for (const char* group : {"Comics", "News"}) {
            // The group ids are looked up by name after the import, as they are given by the
            // database. The groups must be expanded, so that the arrivals can be seen without a
            // click.
            QTreeWidgetItem* item =
                tree.ItemFor({TreeNodeKind::Group, w.Dm().GroupIdByName(group)});
            QVERIFY2(item && item->isExpanded(), group);
        }
        for (const Content_Info& info : w.Dm().AllContent()) {
            QCOMPARE(info.Subscribed, 1);
            QCOMPARE(tree.ItemFor({TreeNodeKind::Bookmark, info.id})->checkState(0), Qt::Checked);
        }
    }

    // Four ways lead to the same dialog: a link on the start page, the menu, the tool button and
    // the tree's menu. Each adds a feed under its own title, so a command that does nothing is
    // caught by the missing title.
    void addRssFeedFromTheStartPageLinkAndTheMenusShowsInTheTree() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        struct Case {
            const char* title;
            std::function<void()> open;
        };
        const std::vector<Case> cases = {
            {"From Link", [&] { emit w.Views().Command("ANR"); }},
            {"From Menu", [&] { ActionOf(w, "AddRSSFeed1")->trigger(); }},
            {"From Button",
             [&] {
                 QTest::mouseClick(w.findChild<QToolButton*>("AddRSSSpeedButton"), Qt::LeftButton);
             }},
            {"From Tree Menu", [&] { ActionOf(w, "AddRSSFeed3")->trigger(); }},
        };
        for (const Case& c : cases) {
            // Prepared before the command runs, because the command returns only after the dialog
            // has closed. The captured case is still the current one then.
            test::WhenModal<AddRssDialog>([&](AddRssDialog* d) {
                QTest::keyClicks(d->TitleEdit(), c.title);
                QTest::keyClicks(d->Url(), "http://127.0.0.1:1/feed.xml");
                // The first click starts a look at the address and leaves the dialog open. The
                // wait is needed before the second click, which is meant to come after the failed
                // look and keep the feed as typed.
                QTest::mouseClick(d->AddButton(), Qt::LeftButton);
                // Nothing answers there: said so, and a second Add keeps it.
                QTRY_VERIFY(!d->Looking());
                QTest::mouseClick(d->AddButton(), Qt::LeftButton);
            });
            c.open();
            const auto all = w.Dm().AllContent();
            QVERIFY2(!all.empty() && all.back().Title == c.title, c.title);
            QTreeWidgetItem* entry =
                w.Subscriptions().ItemFor({TreeNodeKind::Bookmark, all.back().id});
            QVERIFY2(entry && entry->text(0) == c.title, c.title);
        }
        // Cancel stores nothing.
        test::WhenModal<AddRssDialog>([](AddRssDialog* d) {
            QTest::keyClicks(d->TitleEdit(), "Dropped");
            QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
        });
        ActionOf(w, "AddRSSFeed2")->trigger();
        // Four additions and one cancelled dialog leave four bookmarks; a fifth would be the one
        // that was dropped.
        QCOMPARE(w.Dm().AllContent().size(), size_t(4));

        w.BoxControl()->setCurrentWidget(w.findChild<QWidget*>("SubscriptionTab"));
        w.Subscriptions().Tree()->expandAll();
        w.Subscriptions().Tree()->setCurrentItem(
            w.Subscriptions().ItemFor({TreeNodeKind::Bookmark, w.Dm().AllContent()[0].id}));
        const QString shot =
            QCoreApplication::applicationDirPath() + "/main_window_subscriptions.png";
        QVERIFY(w.grab().save(shot));
    }

    // Opens the edit dialog, lets a run finish underneath it and then saves. The dialog was filled
    // before the run, so writing back its whole record would undo the new download dates. The test
    // demands that the new title and the state left by the run are both kept.
    void editSaveKeepsTheDownloadStateOfARunThatEndedMeanwhile() {
        WindowHome home;
        test::LocalHttpServer server;
        server.Serve("/news.xml", kFeed, "application/rss+xml");
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Dm().Settings().IgnoreOnlineTest = true;
        w.Dm().Settings().LastUpdate = kToday;
        AddFeed(w, "News", server.Url("/news.xml"));
        const int32_t id = w.Dm().AllContent().front().id;
        const std::optional<Content_Info> loaded = w.Dm().LoadContent(id);
        QVERIFY(loaded);
        const Content_Info& before = *loaded;

        w.BoxControl()->setCurrentWidget(w.findChild<QWidget*>("SubscriptionTab"));
        SubTreeWidget* tree = w.Subscriptions().Tree();
        tree->setFocus();
        tree->setCurrentItem(w.Subscriptions().ItemFor({TreeNodeKind::Bookmark, id}));
        // The dialog opened by this key does not block, unlike the ones handled with WhenModal:
        // the code goes on at once and can start a run while the dialog is open.
        QTest::keyClick(tree, Qt::Key_Return);
        EditFeatureDialog* d = w.Subscriptions().EditDialog();
        QVERIFY(d);

        w.GoClick();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
        QCOMPARE(server.Hits("/news.xml"), 1);
        const std::optional<Content_Info> ran = w.Dm().LoadContent(id);
        QVERIFY(ran);
        const Content_Info& afterRun = *ran;
        // Makes sure that the run really changed the due time. If it had not, the comparisons
        // after the save would pass even when the old state was written back.
        QVERIFY(afterRun.NextDownloadDate != before.NextDownloadDate ||
                afterRun.NextDownloadTime != before.NextDownloadTime);

        d->TitleEdit()->clear();
        QTest::keyClicks(d->TitleEdit(), "Morning News");
        QTest::mouseClick(d->SaveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.Subscriptions().EditDialog() == nullptr, kBound);
        const std::optional<Content_Info> stored = w.Dm().LoadContent(id);
        QVERIFY(stored);
        const Content_Info& saved = *stored;
        QCOMPARE(saved.Title, std::string("Morning News"));
        QCOMPARE(saved.LastDownloaded, afterRun.LastDownloaded);
        QCOMPARE(saved.LastDownloadTime, afterRun.LastDownloadTime);
        QCOMPARE(saved.NextDownloadDate, afterRun.NextDownloadDate);
        QCOMPARE(saved.NextDownloadTime, afterRun.NextDownloadTime);
        QCOMPARE(saved.LastCounter, afterRun.LastCounter);
        QCOMPARE(saved.Variables, afterRun.Variables);
        QCOMPARE(w.Subscriptions().ItemFor({TreeNodeKind::Bookmark, id})->text(0),
                 QString("Morning News"));
        // Not due again: the run's next due time stands.
        w.GoClick();
        // The proof in practice: with the old due time the feed would be fetched again and the
        // count would rise to 2.
        QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
        QCOMPARE(server.Hits("/news.xml"), 1);
    }

    // Ticks two of three bookmarks in the export dialog's own copy of the tree and compares the
    // file with what the writer gives for the same ids. An exported third bookmark would make the
    // texts differ.
    void exportCommandWritesTheTickedBookmarksOfTheTreeCopy() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        AddFeed(w, "One", "http://127.0.0.1:1/one.xml");
        AddFeed(w, "Two", "http://127.0.0.1:1/two.xml");
        AddFeed(w, "Three", "http://127.0.0.1:1/three.xml");
        const std::string path = home.home / "MyBookmarks.pwb";
        w.ChooseExportFile = [&] { return QString::fromStdString(path); };
        std::vector<int32_t> ticked;
        test::WhenModal<ExportDialog>([&](ExportDialog* d) {
            QTreeWidget* tree = d->SubTree();
            // Ticked in the reverse of the tree order on purpose. If the ids came in the order of
            // the clicks, the comparison with the first stored bookmark would fail.
            for (const char* title : {"Two", "One"}) {
                tree->setFocus();
                // The search has to be recursive because the bookmarks lie below group entries; a
                // search of the top level would find none.
                tree->setCurrentItem(tree->findItems(title, Qt::MatchRecursive).first());
                QTest::keyClick(tree, Qt::Key_Space);
            }
            ticked = d->CheckedIds();
            QTest::mouseClick(d->ExportButton(), Qt::LeftButton);
        });
        ActionOf(w, "ExportPWBookmark")->trigger();
        QCOMPARE(ticked.size(), size_t(2));
        // In tree order: "One" before "Two".
        QCOMPARE(w.Dm().AllContent()[0].id, ticked[0]);
        QCOMPARE(test::ReadFile(path), BookmarkFileText(w.Dm(), ticked));
    }

    // The entry is put into the data module directly, without going through a run. The command
    // then has to read the list again, and the row count shows that it did.
    void debugRefreshShowsTheListAgain() {
        WindowHome home(true);
        TPWMainScreen& w = home.Open();
        AddFeed(w, "News", "http://127.0.0.1:1/news.xml");
        const int32_t id = w.Dm().AllContent().front().id;
        w.Dm().AddToRetrievedList(1, id, kToday, "News", 0, "news.htm", 0);
        auto* list = w.findChild<QAbstractItemView*>("RetrievedListBox");
        QVERIFY(list);
        ActionOf(w, "Refresh1")->trigger();
        QCOMPARE(list->model()->rowCount(), 1);
    }

    // Start-up takes bookmark files from two places: the paths given at the start and a file named
    // update.pwb in the home. The second is removed once it has been imported, so a later start
    // does not bring it in again.
    void startImportsTheNamedFilesAndUpdatePwbOnce() {
        WindowHome home;
        test::TempHome other;
        std::string first, second;
        {
            GlobalSettings settings;
            TDM dm(other.Path() + "Data/", settings);
            Content_Info a = NewFeedBookmark("From Switch", "http://127.0.0.1:1/a.xml", kToday);
            dm.SaveContent(a);
            Content_Info b = NewFeedBookmark("From Update", "http://127.0.0.1:1/b.xml", kToday);
            dm.SaveContent(b);
            first = BookmarkFileText(dm, {a.id});
            second = BookmarkFileText(dm, {b.id});
        }
        QVERIFY(test::WriteFile(other / "switch.pwb", first));
        QVERIFY(test::WriteFile(home.home / "update.pwb", second));
        // Has to be filled before Open, which does the import. The missing file stands last in the
        // list, and the start must go on to update.pwb in spite of it.
        TheStartup().ImportPaths = {other / "switch.pwb", other / "missing.pwb"};
        TPWMainScreen& w = home.Open();
        std::vector<std::string> titles;
        for (const auto& info : w.Dm().AllContent()) titles.push_back(info.Title);
        // Also fixes the order: the files named at the start come before update.pwb.
        QCOMPARE(titles, (std::vector<std::string>{"From Switch", "From Update"}));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(home.home / "update.pwb")));
    }

    // Changes size and place, closes the window, reads the stored values with a separate data
    // module and opens the window again. Both the stored numbers and the restored window must
    // agree.
    void placementIsSavedAndRestored() {
        WindowHome home;
        {
            TPWMainScreen& w = home.Open();
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.size(), FirstSize());
            VerifyCaptionsWhole(w, "first start");
            w.resize(700, 450);
            w.move(30, 40);
            // Destroying the window is what saves the placement, so this has to come before the
            // database is read below.
            home.window.reset();
        }
        WindowPlacement stored;
        {
            GlobalSettings settings;
            TDM dm(home.home.Path() + "Data/", settings);
            LoadSettings(dm, stored);
        }
        QCOMPARE(stored.Width, 700);
        QCOMPARE(stored.Height, 450);
        QCOMPARE(stored.Left, 30);
        QCOMPARE(stored.Top, 40);
        TPWMainScreen& again = home.Open();
        QCOMPARE(again.size(), QSize(700, 450));
        // Compares the complete placement, panel width included, so a value that is changed
        // slightly on restoring is noticed even if the size is right.
        QCOMPARE(again.CurrentPlacement(), stored);
    }

    // Opens the window three times. The first close is maximized, the second normal, and each next
    // opening must show the state the one before was left in.
    void theMaximizedStateAndTheNormalPlaceComeBack() {
        WindowHome home;
        {
            TPWMainScreen& w = home.Open();
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // Set before maximizing, because these are the values to return to later. Saving the
            // maximized size in their place would lose them.
            w.resize(700, 500);
            w.move(20, 30);
            w.showMaximized();
            QTRY_VERIFY(w.isMaximized());
            home.window.reset();
        }
        {
            TPWMainScreen& w = home.Open();
            QVERIFY(w.windowState() & Qt::WindowMaximized);
            // While the window is maximized, the placement still gives the normal width and not
            // that of the screen.
            QCOMPARE(w.CurrentPlacement().Width, 700);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTRY_VERIFY(w.isMaximized());
            VerifyCaptionsWhole(w, "maximized");
            // Leaving the maximized state must bring back the size from the first window, which
            // has passed through the database by now.
            w.showNormal();
            QTRY_VERIFY(!w.isMaximized());
            QTRY_COMPARE(w.size(), QSize(700, 500));
            VerifyCaptionsWhole(w, "normal again");
            home.window.reset();
        }
        TPWMainScreen& w = home.Open();
        QVERIFY(!(w.windowState() & Qt::WindowMaximized));
    }

    // Stores two impossible panel widths for a window 800 wide. The viewer must keep 360, so of
    // the 5000 at most 440 can remain for the panel, while 30 must grow until the captions fit.
    void aStoredWidePanelLeavesTheViewerItsRoomAndANarrowOneIsWidened() {
        for (int stored : {5000, 30}) {
            WindowHome home;
            {
                GlobalSettings settings;
                TDM dm(home.home.Path() + "Data/", settings);
                // The keys are written directly, before the window first opens, so the odd width
                // reaches the window as a damaged or outdated setting would.
                dm.SetSettingInt("MW_Width", 800);
                dm.SetSettingInt("MW_Height", 500);
                dm.SetSettingInt("MW_TabSize", stored);
            }
            TPWMainScreen& w = home.Open();
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            VerifyCaptionsWhole(w, QString::number(stored));
        }
    }

    // Goes through the menus and collects the letter behind the ampersand. Developer mode is on,
    // so the debug menu is covered as well.
    void accessLettersAreUniqueInEachMenu() {
        WindowHome home(true);
        TPWMainScreen& w = home.Open();
        QList<QMenu*> menus = w.menuBar()->findChildren<QMenu*>();
        menus << w.findChild<QMenu*>("TrayMenu");
        // The tray menu lookup gives null when there is no such menu; the entry is removed so that
        // the loop can use each pointer without asking.
        menus.removeAll(nullptr);
        QVERIFY(menus.size() >= 6);
        for (QMenu* menu : menus) {
            // Starts empty for each menu, since a letter need only be unique among the entries
            // that are open together.
            QSet<QChar> letters;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || a->text().isEmpty() || !a->isVisible()) continue;
                const QString trace = menu->objectName() + " " + a->text();
                // For "S&top" the position is 1 and the letter is the "t" after it. An ampersand
                // at the very end has no letter behind it, and the check below refuses that too.
                const qsizetype at = a->text().indexOf('&');
                if (menu->objectName() == "TrayMenu" && at < 0) continue;  // the state line
                QVERIFY2(at >= 0 && at + 1 < a->text().size(), qPrintable(trace));
                // Access keys do not distinguish case, so "&Start" and a "&stop" beside it would
                // clash; both are entered as "s".
                const QChar letter = a->text().at(at + 1).toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(trace));
                letters.insert(letter);
            }
        }
    }

    // Presses F5, Ctrl+F, Ctrl+comma and Ctrl+Q one after the other. Shortcuts reach only an
    // active window, so the window is activated again after something else has had the focus.
    void standardKeysRunTheirCommands() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QSignalSpy go(ActionOf(w, "Start1"), &QAction::triggered);
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(go.count(), 1);

        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        // The window is asked for first because the find dialog may not exist before its command
        // has run. The focus is awaited, as it can arrive later than the dialog itself.
        QVERIFY(w.Find() && w.Find()->isVisible());
        QTRY_VERIFY(w.Find()->TextBox()->hasFocus());
        w.Find()->close();
        w.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &w);

        QString opened;
        test::WhenModalShows([&](QWidget* dialog) {
            opened = dialog->objectName();
            QTest::mouseClick(dialog->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
        });
        QTest::keyClick(&w, Qt::Key_Comma, Qt::ControlModifier);
        QCOMPARE(opened, QString("TGeneralSettings"));

        QSignalSpy closed(&w, &TPWMainScreen::Closed);
        // Without a window manager nothing gives the window back its focus.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(closed.count(), 1);
    }

    // Types 25 into the preferences. The setting and the pool must both end at 10, and the message
    // must say so, since the user would otherwise see a number he did not enter.
    void aThreadCountAboveTheMostSaysItWasLimited() {
        WindowHome home;
        home.PresetSettings([](GlobalSettings& s, WindowPlacement&) {
            s.RanWizard = true;
            s.Threads = 1;
        });
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        test::WhenModalShows([&](QWidget* dialog) {
            auto* prefs = qobject_cast<TGeneralSettings*>(dialog);
            if (!prefs) return;
            Type(prefs->findChild<QLineEdit*>("NumberThreads"), "25");
            QTest::mouseClick(prefs->findChild<QPushButton*>("AcceptButton"), Qt::LeftButton);
        });
        ActionOf(w, "Preferences1")->trigger();
        QCOMPARE(w.Dm().Settings().Threads, 10);
        QCOMPARE(w.Run().PoolSize(), 10);
        QCOMPARE(home.answers.asked.back(),
                 std::string("Pagewren: A download run uses at most 10 threads: the count was set "
                             "to 10."));
    }

    // F1 starts the tutorial and Escape ends it. The step is awaited in between, so the key meets
    // a tutorial that is already showing something.
    void escapeStopsTheTutorial() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F1);
        QVERIFY(w.TutorialRunning());
        QTRY_VERIFY(w.Tutorial().CurrentStep() >= 0);
        QTest::keyClick(&w, Qt::Key_Escape);
        QTRY_VERIFY(!w.TutorialRunning());
    }

    // Plays the very first start: the user tries to skip a page, tries to quit and thinks better
    // of it, then finishes the wizard. The choices must be in the database while the window is
    // still open.
    void firstStartRunsTheSetupWizardThenMarksItRunAndSavesAtOnce() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        QVERIFY(!w.Dm().Settings().RanWizard);
        bool wizardShown = false;
        test::WhenModalShows([&](QWidget* dialog) {
            auto* wizard = qobject_cast<TSetupWizard*>(dialog);
            if (!wizard) return;
            wizardShown = true;
            auto* pages = wizard->findChild<QTabWidget*>("WizPanel");
            ClickTab(pages, 1);
            // Later pages cannot be reached by their tabs, so page 0 must still be current. If it
            // is not, the handler stops and the comparisons after the start fail.
            if (pages->currentIndex() != 0) return;  // the tab click must be refused
            // Closing asks whether to quit, and No must keep the wizard open. This question is the
            // first of the two that are expected after the start.
            home.answers.answers = {Answer::No};
            wizard->close();
            if (!wizard->isVisible()) return;
            // ISDN (two threads), no automatic download.
            auto* type = wizard->findChild<QComboBox*>("ConnectionType");
            QTest::keyClick(type, Qt::Key_Down);
            // The box is ticked by default, so this turns the automatic download off; the stored
            // setting is expected to be false below.
            Tick(wizard->findChild<QCheckBox*>("AutoStartDownload"));
            QTest::mouseClick(wizard->findChild<QPushButton*>("NextButton"), Qt::LeftButton);
            QTest::mouseClick(wizard->findChild<QPushButton*>("Button9"), Qt::LeftButton);
            QTest::mouseClick(wizard->findChild<QPushButton*>("FinishButton"), Qt::LeftButton);
        });
        w.FormCreate();
        QVERIFY(wizardShown);
        QVERIFY(!w.SetupWizard());
        QCOMPARE(home.answers.asked, (std::vector<std::string>{kQuitQuestion, kTutorialQuestion}));

        // Stored at once, read back through the data module.
        GlobalSettings settings;
        // A second data module on the same folder, opened while the window is still alive. Values
        // that were held back until closing would not be found by it.
        TDM dm(home.home.Path() + "Data/", settings);
        WindowPlacement placement;
        LoadSettings(dm, placement);
        QVERIFY(settings.RanWizard);
        QCOMPARE(settings.Threads, 2);
        QVERIFY(!settings.AutoStartDownload);
    }

    // Three starts on one home. The wizard is quit in the first, finished in the second and no
    // longer offered in the third.
    void firstStartWizardQuitCompletesTheStartAndTheWizardReturnsNextTime() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        test::WhenModalShows([&](QWidget* dialog) {
            auto* wizard = qobject_cast<TSetupWizard*>(dialog);
            if (!wizard) return;
            Tick(wizard->findChild<QCheckBox*>("AutoStartDownload"));
            home.answers.answers = {Answer::Yes};
            // Escape inside the wizard counts as quitting and leads to the same question as
            // closing it. The answer Yes is put in the script one line earlier, before the
            // question can come up.
            QTest::keyClick(wizard->findChild<QComboBox*>("ConnectionType"), Qt::Key_Escape);
        });
        w.FormCreate();
        QCOMPARE(home.answers.asked, (std::vector<std::string>{kQuitQuestion, kTutorialQuestion}));
        // The quit question waits for the user instead of answering itself.
        QCOMPARE(home.answers.waitedFor, std::vector<std::string>{"Quit?"});
        GlobalSettings settings;
        {
            TDM dm(home.home.Path() + "Data/", settings);
            WindowPlacement placement;
            LoadSettings(dm, placement);
        }
        // Only a finished wizard counts as run; the quit one kept the
        // loaded setting its tick had turned off.
        QVERIFY(!settings.RanWizard);
        // The tick removed in the wizard must not reach the settings, so the default is still on.
        // Changes take effect only when the wizard is finished.
        QVERIFY(settings.AutoStartDownload);

        // The next start offers it again; finishing it ends the first run.
        home.window.reset();
        // The questions of the first start are still recorded in the fixture, which outlives the
        // window. They are cleared here and before the third start, whose list must stay empty.
        home.answers.asked.clear();
        TPWMainScreen& again = home.Open();
        QVERIFY(!again.Dm().Settings().RanWizard);
        bool shown = false;
        test::WhenModalShows([&](QWidget* dialog) {
            auto* wizard = qobject_cast<TSetupWizard*>(dialog);
            if (!wizard) return;
            shown = true;
            QTest::mouseClick(wizard->findChild<QPushButton*>("NextButton"), Qt::LeftButton);
            QTest::mouseClick(wizard->findChild<QPushButton*>("Button9"), Qt::LeftButton);
            QTest::mouseClick(wizard->findChild<QPushButton*>("FinishButton"), Qt::LeftButton);
        });
        again.FormCreate();
        QVERIFY(shown);
        QVERIFY(again.Dm().Settings().RanWizard);
        home.window.reset();
        home.answers.asked.clear();
        TPWMainScreen& third = home.Open();
        QVERIFY(third.Dm().Settings().RanWizard);
        third.FormCreate();
        QVERIFY(!third.SetupWizard());
        QVERIFY(home.answers.asked.empty());
    }

    // Sets a thread count and a proxy password through the dialog, opens the dialog again to try
    // the window reset, and then searches the saved files for the password.
    void preferencesOpenFromTheToolbarAndNeverStoreThePasswordInClear() {
        const std::string password = "s3cret-Pw9";
        WindowHome home;
        home.PresetSettings([](GlobalSettings& s, WindowPlacement&) {
            s.RanWizard = true;
            s.Threads = 2;
        });
        {
            TPWMainScreen& w = home.Open();
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.Run().PoolSize(), 2);
            test::WhenModalShows([&](QWidget* dialog) {
                auto* prefs = qobject_cast<TGeneralSettings*>(dialog);
                if (!prefs) return;
                auto* threads = prefs->findChild<QLineEdit*>("NumberThreads");
                // The dialog must open filled with the preset count. If it does not, the handler
                // gives up and the expected 5 is missing afterwards.
                if (threads->text() != "2") return;
                Type(threads, "5");
                ClickTab(prefs->findChild<QTabWidget*>("SettingsControl"), 2);
                Tick(prefs->findChild<QCheckBox*>("ProxyActive"));
                Type(prefs->findChild<QLineEdit*>("ProxyPassword"),
                     QString::fromStdString(password));
                QTest::mouseClick(prefs->findChild<QPushButton*>("AcceptButton"), Qt::LeftButton);
            });
            QTest::mouseClick(w.findChild<QToolButton*>("GeneralSpeedButton"), Qt::LeftButton);
            QCOMPARE(w.Dm().Settings().Threads, 5);
            QCOMPARE(w.Dm().Settings().ProxyPassword, password);
            QCOMPARE(home.answers.asked.size(), size_t(1));
            // The idle pool follows the new count at once, and says so.
            QCOMPARE(w.Run().PoolSize(), 5);
            QCOMPARE(w.PanelText(TPWMainScreen::kHintPanel),
                     QString("Downloads now use 5 threads."));

            // The same dialog again, refilled; Reset Windows acts at once.
            TGeneralSettings* first = w.Preferences();
            // Moves the window away from its first size, so that the reset has something to
            // change.
            w.resize(900, 600);
            QSize sizeInDialog;
            test::WhenModalShows([&](QWidget* dialog) {
                auto* prefs = qobject_cast<TGeneralSettings*>(dialog);
                if (!prefs) return;
                if (prefs->findChild<QLineEdit*>("NumberThreads")->text() != "5") return;
                QTest::mouseClick(prefs->findChild<QPushButton*>("Button2"), Qt::LeftButton);
                // Read while the dialog is still open, which shows that the reset does not wait
                // for OK. The dialog is then cancelled, and the placement keeps the reset values
                // all the same.
                sizeInDialog = w.size();
                QTest::mouseClick(prefs->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
            });
            ActionOf(w, "Preferences1")->trigger();
            QCOMPARE(w.Preferences(), first);
            QCOMPARE(sizeInDialog, FirstSize());
            QCOMPARE(w.CurrentPlacement().TabSize, FirstPanelWidth(w));
            home.window.reset();  // saves the settings
        }
        const std::string bytes = DatabaseAndLogBytes(home.home.Path());
        // Finding the name of the setting shows that the right bytes were read. Without it the
        // next check would pass on an empty or wrong folder.
        QVERIFY(bytes.find("PROXYPASSWORD") != std::string::npos);
        QVERIFY(bytes.find(password) == std::string::npos);
        GlobalSettings settings;
        TDM dm(home.home.Path() + "Data/", settings);
        WindowPlacement placement;
        LoadSettings(dm, placement);
        // Loaded through the settings the password is complete again, while the raw string in the
        // database does not contain it. The stored form must therefore remain reversible.
        QCOMPARE(settings.ProxyPassword, password);
        QVERIFY(dm.GetSettingString("ProxyPassword", "").find(password) == std::string::npos);
    }

    // A stored placement of zeros has no usable size. It must be treated like a first start, with
    // the window in the middle and the panel at its first width.
    void placementWithoutASizeOpensCentredAtTheFirstSize() {
        WindowHome home;
        {
            GlobalSettings settings;
            TDM dm(home.home.Path() + "Data/", settings);
            for (const char* key : {"MW_Height", "MW_Width", "MW_Top", "MW_Left", "MW_TabSize"})
                dm.SetSettingInt(key, 0);
        }
        TPWMainScreen& w = home.Open();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize first = FirstSize();
        QCOMPARE(w.size(), first);
        // With an area of 1920 by 1040 at the origin and a window of 1280 by 693, the place is
        // 320, 173. The area's own corner is added because a desktop bar can move it away from 0.
        QCOMPARE(w.pos(), QPoint(area.left() + (area.width() - first.width()) / 2,
                                 area.top() + (area.height() - first.height()) / 2));
        QCOMPARE(w.CurrentPlacement().TabSize, FirstPanelWidth(w));
    }

    // A place saved at another scale or resolution shows the window whole.
    void aPlacePartlyOffTheScreenMovesInside() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        WindowHome home;
        // For an area of 1000 by 800 at the origin the window is 750 by 600 and is put at 549,
        // 439. It would reach to 1298 and 1038, yet its centre at 924, 739 is still on the screen.
        home.PresetSettings([&](GlobalSettings&, WindowPlacement& p) {
            p.Width = area.width() * 3 / 4;
            p.Height = area.height() * 3 / 4;
            p.Left = area.right() - p.Width * 3 / 5;  // the centre stays on the screen
            p.Top = area.bottom() - p.Height * 3 / 5;
        });
        TPWMainScreen& w = home.Open();
        QVERIFY2(area.contains(QRect(w.pos(), w.size())),
                 qPrintable(
                     QString("%1,%2 %3x%4").arg(w.x()).arg(w.y()).arg(w.width()).arg(w.height())));
        // The window is pushed in just far enough to touch the right and lower edges.
        // QRect::right() is the last pixel inside, so one is added: 999 + 1 - 750 gives 250 in the
        // example above.
        QCOMPARE(w.pos(), QPoint(area.right() + 1 - w.width(), area.bottom() + 1 - w.height()));
    }

    // The check is allowed and a server is set, so the date of the last check is the reason left
    // for staying silent. The wizard is marked as run, otherwise its questions would spoil the
    // empty list.
    void aStartAfterTodaysCheckDoesNotCheckAgain() {
        WindowHome home;
        test::LocalHttpServer server;
        home.PresetSettings([&](GlobalSettings& s, WindowPlacement&) {
            s.IgnoreOnlineTest = true;
            s.FeatureServer = server.BaseUrl();
            s.LastUpdate = kToday;
            s.RanWizard = true;  // a later start
        });
        AutoUpdateAllowed() = true;
        TPWMainScreen& w = home.Open();
        w.FormCreate();
        AutoUpdateAllowed() = false;
        QVERIFY(home.answers.asked.empty());
        QCOMPARE(server.Hits("/pw/login.php"), 0);
    }

    // The automatic run belongs to the first idle moment of the window. Later calls must do
    // nothing, because idle moments keep coming as long as the program is open.
    void firstIdleStartsTheAutomaticRunOnce() {
        WindowHome home;
        home.PresetSettings([](GlobalSettings& s, WindowPlacement&) {
            s.IgnoreOnlineTest = true;
            s.LastUpdate = kToday;
        });
        TPWMainScreen& w = home.Open();
        w.FirstIdle();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
        QCOMPARE(w.PanelText(2), QString("Completed..."));
        // The panel still shows the end of the first run. It is emptied by hand, so that a second
        // run would give itself away by writing there again.
        w.SetPanel(2, "");
        w.FirstIdle();
        QCOMPARE(w.PanelText(2), QString());
    }

    // The page names are appended to the server address from the settings, which already ends in a
    // slash here. Opening is replaced by a function that notes the address, so no browser starts.
    void helpPagesOpenUnderTheFeatureServer() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.Dm().Settings().FeatureServer = "http://127.0.0.1:9/pw/";
        QStringList opened;
        w.OpenAddress = [&](const QString& address) { opened << address; };
        ActionOf(w, "Feedback1")->trigger();
        ActionOf(w, "WebForums1")->trigger();
        QCOMPARE(opened,
                 (QStringList{"http://127.0.0.1:9/pw/submit.php", "http://127.0.0.1:9/pw/forum/"}));
    }

    // Without a server address there is nothing to open. The commands must explain this in a
    // message, the Help menu must show them disabled and the about box must show plain texts.
    void withoutAServerTheSitePagesSayWhyInsteadOfOpeningNothing() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Dm().Settings().FeatureServer = "";
        QStringList opened;
        w.OpenAddress = [&](const QString& address) { opened << address; };
        ActionOf(w, "Feedback1")->trigger();
        ActionOf(w, "WebForums1")->trigger();
        QVERIFY(opened.isEmpty());
        QCOMPARE(home.answers.asked.size(), size_t(2));
        QVERIFY(QString::fromStdString(home.answers.asked.back()).contains("No server is set"));

        // The Help menu shows them disabled, with the reason as their tip.
        auto* help = w.menuBar()->findChild<QMenu*>("Help1");
        // The setting is changed directly and announces nothing, so the state of the two entries
        // has to be worked out each time the menu opens. That is why the menu is shown once
        // without and once with an address.
        help->popup(w.mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(help->isVisible());
        QVERIFY(!ActionOf(w, "Feedback1")->isEnabled());
        QVERIFY(!ActionOf(w, "WebForums1")->isEnabled());
        help->hide();
        w.Dm().Settings().FeatureServer = "http://127.0.0.1:9/";
        help->popup(w.mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(help->isVisible());
        QVERIFY(ActionOf(w, "Feedback1")->isEnabled());
        help->hide();

        // The about box's links are plain, disabled texts.
        w.Dm().Settings().FeatureServer = "";
        QStringList links;
        test::WhenModalShows([&](QWidget* dialog) {
            // Notes the text of the two link labels together with their state, "on" or "off", so
            // that one comparison covers wording, order and the disabled look.
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->text().contains("Report") || label->text().contains("on the web"))
                    links << label->text() + (label->isEnabled() ? " on" : " off");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        ActionOf(w, "About1")->trigger();
        QCOMPARE(links, (QStringList{"Pagewren on the web off", "Report a problem off"}));
    }

    // The log window is not modal: trigger() returns with the window open, and no handler is
    // needed to close it.
    void viewErrorLogShowsTheLogWindow() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        ActionOf(w, "ViewErrorLog1")->trigger();
        QVERIFY(w.ErrorLogger()->isVisible());
    }

    // Goes through the five ways to the bookmark wizard and compares object name, title and the
    // offered helper choice. Leaving with Escape each time must store nothing.
    void everyAddBookmarkCommandOpensTheWizardModally() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        const std::vector<std::pair<QString, std::function<void()>>> commands = {
            {"Customize menu", [&] { ActionOf(w, "AddBookmark1")->trigger(); }},
            {"tray menu", [&] { ActionOf(w, "AddBookmark2")->trigger(); }},
            {"tree menu", [&] { ActionOf(w, "AddBookmark3")->trigger(); }},
            {"tool bar",
             [&] {
                 QTest::mouseClick(w.findChild<QToolButton*>("AddBookmarkSpeedButton"),
                                   Qt::LeftButton);
             }},
            {"int://ANB", [&] { emit w.Views().Command("ANB"); }},
        };
        for (const auto& [name, command] : commands) {
            QString opened;
            // Queued before the command is run. The wizard blocks the command in its own event
            // loop, and that loop delivers this call, which reads the wizard and closes it.
            QTimer::singleShot(0, &w, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal) return;
                opened = modal->objectName() + " " + modal->windowTitle();
                // The window attaches the capture helper: the automatic path is offered.
                if (auto* helper = modal->findChild<QComboBox*>("HelperBox"))
                    opened += " / " + helper->currentText();
                QTest::keyClick(modal, Qt::Key_Escape);
            });
            command();
            // The name of the way is on both sides and serves only to identify it in a failure.
            // Without a dialog the first part stays empty and the comparison fails.
            QCOMPARE(opened + " " + name,
                     "TAddFeature Add Bookmark Wizard / Yes, Automatic is easier! " + name);
        }
        QVERIFY(w.Dm().AllContent().empty());
    }

    // Needs no main window: the box gets its version and addresses directly. The key press is
    // queued so that it arrives while exec() is running, and Ctrl+Return must end the box as
    // accepted.
    void aboutBoxShowsTheVersionInBoldAndCtrlEnterCloses() {
        TAboutBox box("2.0.1.7", "http://127.0.0.1:9/", "http://127.0.0.1:9/submit.php");
        QCOMPARE(box.VersionLabel()->text(), QString("Version: <b>2.0.1.7</b>"));
        QVERIFY(box.CloseButton()->isDefault());
        QTimer::singleShot(0, &box,
                           [&] { QTest::keyClick(&box, Qt::Key_Return, Qt::ControlModifier); });
        QCOMPARE(box.exec(), int(QDialog::Accepted));
    }
};

}  // namespace pw

// Qt Test gets the command line, so single tests can be picked by name, and the number of failures
// becomes the exit code.
int main(int argc, char** argv) {
    pw::RegisterViewerSchemes();
    // Qt honours this attribute only if it is set before the application object exists, so it must
    // stay above the QApplication line.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Constructed before the test object, and so destroyed after it; the widgets the tests create
    // need a living application.
    QApplication app(argc, argv);
    pw::MainScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_screen_test.moc"
