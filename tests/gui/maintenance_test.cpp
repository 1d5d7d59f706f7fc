// SPDX-License-Identifier: GPL-3.0-or-later
// The tip of the day and the disk cleanup, opened from the main window and
// driven with real clicks and keys.
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

#include "core/maintenance/disk_cleanup.h"
#include "core/storage/schema.h"
#include "core/storage/settings_store.h"
#include "gui/maintenance/disk_cleanup_dialog.h"
#include "gui/maintenance/tip_window.h"
#include "gui/views/content_views.h"
#include "gui/views/viewer_schemes.h"
#include "support/bookmarks.h"
#include "window_fixture.h"

namespace pw {

using test::kToday;
using test::WindowHome;

namespace {

// Drives two tools of the main window through real mouse and key events: a window that steps
// through tips, and a modal dialog that deletes old items bookmark by bookmark. A test builds a
// WindowHome, opens the main window from it and then checks three things: the widgets, the live
// settings or stored rows, and the messages collected in home.answers.asked. The cleanup dialog
// blocks its caller while it is up, so WithModal queues the test steps before the dialog is opened
// and they run inside its event loop. The constant is the longest wait, in milliseconds, for a
// window to appear or go away.
constexpr int kBound = 30000;

// Day numbers count from 30 December 1899 as day 0, so day 2 is 1 January 1900. The calendar
// widget needs a QDate, while the stored items carry the number.
QDate DateOf(DayNumber day) {
    return QDate(1899, 12, 30).addDays(day);
}

// QVERIFY returns from this helper alone: a null widget is recorded as a failure, but the calling
// test goes on with its next line.
void Click(QWidget* w) {
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton);
}

// Runs `steps` on the modal dialog that `open` shows, once it is up.
template <typename Dialog>
void WithModal(const std::function<void()>& open, const std::function<void(Dialog&)>& steps) {
    // Tells a dialog that never came up from one whose steps failed.
    bool ran = false;
    // The timer has to be queued before open(), because open() does not return until the dialog
    // closes. The dialog's own event loop then fires it.
    QTimer::singleShot(0, [&] {
        // On a timeout this macro leaves the lambda, so ran stays false and the check after open()
        // fails as well.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<Dialog*>(QApplication::activeModalWidget()), kBound);
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // Set before the steps run, so that a failed check inside them is not also reported as a
        // missing dialog.
        ran = true;
        steps(*dialog);
        // A failed check must not leave the modal loop waiting.
        if (dialog->isVisible()) dialog->reject();
    });
    open();
    QVERIFY(ran);
}

// Checks or unchecks one entry the way the user does: click it, press Space.
void ToggleEntry(QListWidget* list, const QString& title) {
    // The title must match exactly one entry; with none or with duplicates the helper stops before
    // it clicks anything.
    const QList<QListWidgetItem*> found = list->findItems(title, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    const QRect rect = list->visualItemRect(found.first());
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list. It makes the entry current, and Space then flips the check mark of the current entry.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::keyClick(list, Qt::Key_Space);
}

// Titles come back in list order, so a comparison with a fixed list also checks the order.
QStringList Checked(QListWidget* list) {
    QStringList checked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) checked << list->item(i)->text();
    return checked;
}

}  // namespace

// QTest::qExec runs each private slot as a test of its own. The slots share no members; each
// builds its own WindowHome.
class MaintenanceTest : public QObject {
    Q_OBJECT
  private slots:
    void tipWindowStepsWrapsAndRemembersHowFarTheUserRead() {
        WindowHome home;
        // The mark has to be in place before Open(), since the tip on show is worked out from it:
        // 7 read means the window opens on tip 8.
        home.PresetSettings([](GlobalSettings& s, WindowPlacement&) { s.LastShownTip = 7; });
        TPWMainScreen& w = home.Open();
        w.show();
        // A reference to the live settings, so the later comparisons see each change the tip
        // window makes.
        const GlobalSettings& s = w.Dm().Settings();
        const std::vector<std::string>& tips = SeedTips();
        const int count = static_cast<int>(tips.size());

        Click(w.findChild<QToolBar*>("MainToolBar")->findChild<QToolButton*>("TipSpeedButton"));
        TTipOfTheDay* tip = w.TipWindow();
        QVERIFY(tip);
        QVERIFY(QTest::qWaitForWindowExposed(tip));
        QCOMPARE(tip->windowTitle(), QString("Tip of the day"));
        QVERIFY(tip->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!tip->isModal());
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(tip->minimumSize(), tip->maximumSize());
        auto* memo = tip->findChild<QPlainTextEdit*>("TipMemo");
        auto* next = tip->findChild<QPushButton*>("NextButton");
        auto* prior = tip->findChild<QPushButton*>("PriorButton");
        auto* close = tip->findChild<QPushButton*>("CloseButton");
        auto* always = tip->findChild<QCheckBox*>("AlwaysShow");
        QVERIFY(memo && next && prior && close && always);
        QCOMPARE(next->text() + prior->text() + close->text(), QString("&Next&Prior&Close"));
        QCOMPARE(always->text(), QString("Always show tips on Startup"));
        QVERIFY(memo->isReadOnly());
        // Tab must skip the text, so that the keyboard moves between the buttons and the check
        // box.
        QVERIFY(!(memo->focusPolicy() & Qt::TabFocus));
        QVERIFY(always->isChecked());
        QVERIFY(prior->isEnabled());
        QCOMPARE(QApplication::focusWidget(), close);

        struct Step {
            QPushButton* button;
            int tip;  // 1-based tip on show afterwards
            int lastShown;
        };
        const std::vector<Step> steps = {
            {nullptr, 8, 8},  // opening shows the tip after the last one read
            {prior, 7, 8},    // going back never lowers the mark
            {next, 8, 8},
            {next, 9, 9},  // passing it raises the mark
        };
        // The step number is added to both sides of the comparison, so a failure message shows
        // which step went wrong.
        for (size_t i = 0; i < steps.size(); ++i) {
            const QString trace = QString("step %1").arg(i);
            if (steps[i].button) Click(steps[i].button);
            QCOMPARE(memo->toPlainText() + " " + trace,
                     QString::fromStdString(tips[size_t(steps[i].tip - 1)]) + " " + trace);
            QCOMPARE(s.LastShownTip, steps[i].lastShown);
        }
        // Back past tip 1 wraps to the last tip, forward past it to tip 1.
        for (int i = 9; i > 1; --i) Click(prior);
        QCOMPARE(memo->toPlainText(), QString::fromStdString(tips.front()));
        Click(prior);
        QCOMPARE(memo->toPlainText(), QString::fromStdString(tips[size_t(count - 1)]));
        // Wrapping backwards shows the last tip without counting it as read, so the mark stays at
        // 9.
        QCOMPARE(s.LastShownTip, 9);
        Click(next);
        QCOMPARE(memo->toPlainText(), QString::fromStdString(tips.front()));
        // Wrapping forwards starts a new round: the mark drops from 9 to 1, the one case here
        // where it goes down.
        QCOMPARE(s.LastShownTip, 1);

        // The command again raises the same window.
        w.findChild<QAction*>("TipOfTheDay1")->trigger();
        QCOMPARE(w.TipWindow(), tip);

        // Enter on a button presses it.
        next->setFocus();
        QTest::keyClick(next, Qt::Key_Return);
        // The window was on tip 1, so one press leads to tip 2, which is index 1 in the list, and
        // the mark follows.
        QCOMPARE(memo->toPlainText(), QString::fromStdString(tips[1]));
        QCOMPARE(s.LastShownTip, 2);

        // Enter on the check box moves on; Ctrl+Enter closes.
        Click(always);
        QVERIFY(!always->isChecked());
        always->setFocus();
        QTest::keyClick(always, Qt::Key_Return);
        QVERIFY(always->hasFocus() == false);
        QVERIFY(tip->isVisible());
        // The key goes to whichever widget took the focus from the check box, which shows that the
        // shortcut does not depend on one control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        // Polled, because the main window may give up its pointer only after events have been
        // processed.
        QTRY_VERIFY_WITH_TIMEOUT(!w.TipWindow(), kBound);
        QVERIFY(!s.ShowTip);

        // Both settings are saved with the others when the program ends.
        w.close();
        // The window is destroyed first, so that the settings are read back from the data folder
        // through a second TDM and not from the live object.
        home.window.reset();
        GlobalSettings saved;
        TDM dm(home.home.Path() + "Data/", saved);
        WindowPlacement placement;
        // Loads through dm into saved, the object dm was built with.
        LoadSettings(dm, placement);
        QVERIFY(!saved.ShowTip);
        QCOMPARE(saved.LastShownTip, 2);
    }

    void diskCleanupDeletesOldItemsOfTheCheckedBookmarksOnly() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        TDM& dm = w.Dm();
        // Three bookmarks cover three cases: checked with old items, unchecked with an old item,
        // and without items.
        const int32_t comics = test::StoreBookmark(dm, test::SubscribedBookmark("Comics", "x"));
        const int32_t news = test::StoreBookmark(dm, test::SubscribedBookmark("News", "x"));
        test::StoreBookmark(dm, test::SubscribedBookmark("Weather", "x"));
        struct Item {
            int32_t bookmark;
            DayNumber day;
            const char* file;  // under the home; empty: the row has none
            bool goes;
        };
        // Cleaning with 1 day cuts off at yesterday.
        const std::vector<Item> items = {
            {comics, kToday - 2, "c1.gif", true},
            {comics, kToday - 1, "c2.gif", true},  // the cut-off day itself
            {comics, kToday - 1, "", true},        // no file to delete
            {comics, kToday, "c3.gif", false},     // a day newer
            {news, kToday - 3, "n1.htm", false},   // not checked
        };
        std::vector<int32_t> ids;
        for (const Item& item : items) {
            std::string path;
            // An item without a file keeps an empty path, so its row can be deleted without adding
            // to the count of files.
            if (*item.file) {
                path = home.home / item.file;
                QVERIFY(test::WriteFile(path, "data"));
            }
            int32_t viewed = 0;
            bool replaced = false;
            // The ids are kept in the order of items, so that ids[i] can be matched with items[i]
            // after the cleanup.
            ids.push_back(dm.WriteRetrieved(path, item.bookmark, item.day, 0, item.file, "<p/>",
                                            viewed, replaced));
        }
        // The rows were written straight to storage, behind the window's back, so the calendar has
        // to be told to read them.
        w.Views().RebuildCalendar();
        auto* calendar = w.findChild<QCalendarWidget*>("Calendar");
        QVERIFY(calendar);
        // A day counts as marked when its text format carries a foreground colour, whatever that
        // colour is.
        auto marked = [&](DayNumber day) {
            return calendar->dateTextFormat(DateOf(day)).hasProperty(QTextFormat::ForegroundBrush);
        };
        // All four days must be marked beforehand, or the unmarked days at the end would prove
        // nothing.
        for (DayNumber day : {kToday - 3, kToday - 2, kToday - 1, kToday}) QVERIFY(marked(day));

        WithModal<TDiskCleanupForm>(
            [&] { w.findChild<QAction*>("DiskCleanup1")->trigger(); },
            [&](TDiskCleanupForm& form) {
                QCOMPARE(form.windowTitle(), QString("Disk Cleanup"));
                QCOMPARE(form.minimumSize(), form.maximumSize());
                auto* list = form.findChild<QListWidget*>("CleanBox");
                auto* days = form.findChild<QLineEdit*>("OlderDays");
                QVERIFY(list && days);
                QCOMPARE(list->count(), 3);
                // Joining the three titles checks their texts and their order in one comparison.
                QCOMPARE(list->item(0)->text() + list->item(1)->text() + list->item(2)->text(),
                         QString("ComicsNewsWeather"));
                QVERIFY(Checked(list).isEmpty());
                QCOMPARE(days->text(), QString("30"));

                Click(form.findChild<QPushButton*>("SelectAllButton"));
                QCOMPARE(Checked(list).size(), 3);
                Click(form.findChild<QPushButton*>("UnselectAllButton"));
                QVERIFY(Checked(list).isEmpty());
                ToggleEntry(list, "Comics");
                QCOMPARE(Checked(list), QStringList{"Comics"});

                // Too few days are set to 1 when the field is left.
                form.activateWindow();
                // The correction happens when the field loses the focus, and focus changes depend
                // on the window being active.
                QVERIFY(QTest::qWaitForWindowActive(&form));
                // Zero, a negative number and text that is no number all end as 1. The last round
                // leaves 1 in the field, which is the age the deletion below uses.
                for (const char* typed : {"0", "-4", "abc"}) {
                    days->setFocus();
                    days->selectAll();
                    QTest::keyClicks(days, typed);
                    QTest::keyClick(days, Qt::Key_Tab);
                    QCOMPARE(days->text() + " " + typed, QString("1 ") + typed);
                }
                Click(form.findChild<QPushButton*>("DeleteButton"));
                QCOMPARE(form.findChild<QLabel*>("StatusLabel")->text(),
                         QString("Running Disk Cleanup..."));
                QVERIFY(!form.findChild<QPushButton*>("CancelButton")->isEnabled());
                // The form has already hidden itself here, so WithModal does not reject it
                // afterwards.
                QVERIFY(!form.isVisible());
            });

        // One message for each of the three refused entries, then the summary. Three rows go, but
        // one of them had no file, hence 3 items and 2 files.
        const std::string fixed = "Fixed: You cannot delete anything smaller than 1 day.";
        const std::vector<std::string> expected = {fixed, fixed, fixed,
                                                   "Disk Cleanup: Deleted 3 items and 2 files."};
        QCOMPARE(home.answers.asked, expected);
        // Row and file must share the same fate: both gone for a deleted item, both still there
        // for a kept one.
        for (size_t i = 0; i < items.size(); ++i) {
            QCOMPARE(dm.RetrievedById(ids[i]).has_value(), !items[i].goes);
            if (*items[i].file)
                QCOMPARE(QFileInfo::exists(QString::fromStdString(home.home / items[i].file)),
                         !items[i].goes);
        }
        // This day keeps its mark through the unchecked News item and today through c3.gif, while
        // the two days between have lost all their items.
        QVERIFY(marked(kToday - 3));
        QVERIFY(!marked(kToday - 2));
        QVERIFY(!marked(kToday - 1));
        QVERIFY(marked(kToday));
    }

    void manyItemsShowProgressAndCancelDeletesNothing() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        TDM& dm = w.Dm();
        const int32_t comics = test::StoreBookmark(dm, test::SubscribedBookmark("Comics", "x"));
        // Ten above the threshold, so the progress bar is certain to be used and the test follows
        // the constant if it changes.
        const int many = TDiskCleanupForm::kProgressFrom + 10;
        for (int i = 0; i < many; ++i) {
            int32_t viewed = 0;
            bool replaced = false;
            // The newest row is 40 days old, past the default of 30, so the dialog can be left at
            // its preset age. The empty path gives the rows no files.
            dm.WriteRetrieved("", comics, kToday - 40 - i, 0, "old", "<p/>", viewed, replaced);
        }
        // Today as the cut-off covers all the rows written above, so this counts what is left.
        auto left = [&] { return dm.DiskCleanupRetrievedList(comics, kToday).size(); };

        WithModal<TDiskCleanupForm>([&] { w.DiskCleanupClick(); },
                                    [&](TDiskCleanupForm& form) {
                                        Click(form.findChild<QPushButton*>("SelectAllButton"));
                                        Click(form.findChild<QPushButton*>("CancelButton"));
                                    });
        QCOMPARE(left(), size_t(many));
        // Cancelling must also be silent: no summary and no question.
        QVERIFY(home.answers.asked.empty());

        WithModal<TDiskCleanupForm>([&] { w.DiskCleanupClick(); },
                                    [&](TDiskCleanupForm& form) {
                                        Click(form.findChild<QPushButton*>("SelectAllButton"));
                                        Click(form.findChild<QPushButton*>("DeleteButton"));
                                        auto* bar =
                                            form.findChild<QProgressBar*>("CleanupProgress");
                                        // Asks whether the bar would show if the form did. Plain
                                        // isVisible() would be false for the child of a form that
                                        // is hidden after the deletion.
                                        QVERIFY(bar->isVisibleTo(&form));
                                        QCOMPARE(bar->maximum(), many);
                                        QCOMPARE(bar->value(), many);
                                    });
        QCOMPARE(left(), size_t(0));
        QCOMPARE(home.answers.asked,
                 std::vector<std::string>{"Disk Cleanup: Deleted " + std::to_string(many) +
                                          " items and 0 files."});
    }
};

}  // namespace pw

int main(int argc, char** argv) {
    pw::RegisterViewerSchemes();
    // Qt requires this attribute to be set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    pw::MaintenanceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "maintenance_test.moc"
