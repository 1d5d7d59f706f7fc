// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

#include <memory>
#include <string>
#include <vector>

#include "core/run/download_run.h"
#include "gui/maintenance/setup_wizard.h"
#include "gui/maintenance/tip_window.h"
#include "gui/shell/qt_main_thread.h"
#include "gui/views/content_views.h"
#include "gui/views/viewer_schemes.h"
#include "gui/widgets/auto_kill_box.h"
#include "gui/window/error_logger.h"
#include "gui/window/tutorial.h"
#include "window_fixture.h"

namespace pw {

using test::WindowHome;

namespace {

// Ceiling given to each WaitPumping call here. It is generous because the waits depend on web
// pages, timers and a complete tour.
constexpr int kBound = 60000;
// Hints stay a thousandth of their real time: a 32-unit hint about 10 ms.
constexpr double kQuick = 0.001;

QToolButton* Button(TPWMainScreen& w, const char* name) {
    return w.findChild<QToolButton*>(name);
}

// The panel is the splitter's last section, so its width is the last entry of sizes(). The lookup
// goes by object name; renaming "Splitter" would leave a null pointer to dereference.
int PanelWidth(TPWMainScreen& w) {
    return w.findChild<QSplitter*>("Splitter")->sizes().last();
}

// Pages are told apart by object name rather than by caption, so the expected values do not depend
// on the text on the tabs.
QString CurrentPage(TPWMainScreen& w) {
    return w.BoxControl()->currentWidget()->objectName();
}

// Closes every modal dialog that shows while it lives, remembering its
// class, so that a command that should have done nothing cannot hang.
class ModalCatcher {
  public:
    ModalCatcher() {
        // A modal dialog runs its own event loop while the code that opened it is blocked. The
        // timer still fires in that loop, which is how the dialog gets closed from outside. The
        // captured this stays valid because timer_ is a member and takes the connection with it.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            // The visibility test also keeps a dialog that has just been closed from being
            // recorded a second time on the next tick.
            if (!dialog || !dialog->isVisible()) return;
            // The meta-object name includes the namespace, so an entry reads "pw::TAboutBox" and
            // comparisons must spell it that way.
            shown.push_back(dialog->metaObject()->className());
            dialog->close();
        });
        timer_.start(5);
    }
    std::vector<std::string> shown;

  private:
    QTimer timer_;
};

// A window of a later start (no first-start steps), shown.
TPWMainScreen& OpenShown(WindowHome& home) {
    // The settings are put in place before Open, so that the window starts with the wizard done
    // and the tip window off.
    home.PresetSettings([](GlobalSettings& s, WindowPlacement&) {
        s.RanWizard = true;
        s.ShowTip = false;
    });
    TPWMainScreen& w = home.Open();
    w.show();
    // QVERIFY contains a plain return and cannot be used in a function that returns a reference.
    // The result is therefore dropped, and a window that was not exposed in time is still handed
    // to the caller.
    [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&w);
    return w;
}

// Turns the asynchronous runJavaScript into a blocking call by pumping events until the callback
// has stored its answer.
QVariant Js(QWebEngineView* view, const QString& script) {
    // The callback holds its own share of this pair, so an answer that arrives after the wait has
    // given up still writes to live memory. The separate flag is needed because a script may
    // validly answer with an empty value.
    auto answer = std::make_shared<std::pair<bool, QVariant>>();
    view->page()->runJavaScript(script, [answer](const QVariant& v) { *answer = {true, v}; });
    if (!WaitPumping([&] { return answer->first; }, kBound)) return QString("<no answer>");
    return answer->second;
}

}  // namespace

// Drives the real main window through the tutorial's life: offered at first start, run in full,
// quit halfway and closed early. Qt Test runs each private slot as a test of its own, and each one
// builds its own WindowHome, so no settings or windows pass between them. The tests follow the
// guide through its StepShown and Finished signals, and shorten its waits with SetTimeScale.
class TutorialTest : public QObject {
    Q_OBJECT
  private slots:
    // Goes through a first start with the real boxes, then the requested tour, then a second start
    // in the same home, to show that the first-start steps happen once.
    void aFirstStartGoesWizardThenTutorialQuestionThenTipWindow() {
        WindowHome home;
        TPWMainScreen& w = home.Open(/*realBoxes=*/true);
        // What shows, in order; the question box is left to answer itself.
        std::vector<QString> order;
        // The watch ticks every 5 ms, so a dialog must be remembered to be handled once. A
        // QPointer turns null when its dialog is destroyed, so a later dialog at the same address
        // is not mistaken for the old one.
        QPointer<QWidget> last;
        QTimer watch;
        // FormCreate does not return until its dialogs are finished, so they have to be observed
        // and operated from this timer, inside their own event loops.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog == last || !dialog->isVisible()) return;
            last = dialog;
            if (auto* wizard = qobject_cast<TSetupWizard*>(dialog)) {
                order.push_back("wizard");
                // These clicks walk the wizard to its end. As last is already set, a tick that
                // comes in during a click ignores this dialog.
                QTest::mouseClick(wizard->findChild<QPushButton*>("NextButton"), Qt::LeftButton);
                QTest::mouseClick(wizard->findChild<QPushButton*>("Button9"), Qt::LeftButton);
                QTest::mouseClick(wizard->findChild<QPushButton*>("FinishButton"), Qt::LeftButton);
            } else if (qobject_cast<TAutoKillBox*>(dialog)) {
                // Keeps only the first word of the title and adds whether the tip window exists
                // yet. A title starting with "Tutorial?!" and no tip window gives "Tutorial?! tip
                // window none", the entry compared below.
                order.push_back(dialog->windowTitle().section(' ', 0, 0) + " tip window " +
                                (w.TipWindow() ? "open" : "none"));
            }
        });
        watch.start(5);
        w.FormCreate();
        watch.stop();
        QCOMPARE(order, (std::vector<QString>{"wizard", "Tutorial?! tip window none"}));
        QVERIFY(w.TipWindow() && w.TipWindow()->isVisible());
        // Left alone the box says Yes: the tutorial's commands are blocked
        // already and it starts at the first idle moment.
        QVERIFY(w.Tutorial().Requested());
        // The tutorial counts as running from the moment it is requested, before its first step,
        // which is what blocks the commands early.
        QVERIFY(w.TutorialRunning());
        QCOMPARE(w.PanelText(2), QString("Starting Tutorial..."));
        GlobalSettings stored;
        {
            // Reads the settings back from the home's data folder into a fresh object, which shows
            // that the wizard's flag was stored and not merely set in memory.
            TDM dm(home.home.Path() + "Data/", stored);
            WindowPlacement placement;
            LoadSettings(dm, placement);
        }
        QVERIFY(stored.RanWizard);

        // The tour hides the tip window and shows it again when it is over.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Tutorial().SetTimeScale(kQuick);
        QSignalSpy finished(&w.Tutorial(), &TutorialGuide::Finished);
        bool tipHiddenDuringTour = true;
        QObject::connect(&w.Tutorial(), &TutorialGuide::StepShown, [&](int) {
            // Once false, the flag stays false, so a single step with the tip window visible fails
            // the check after the tour.
            tipHiddenDuringTour = tipHiddenDuringTour && !w.TipWindow()->isVisible();
        });
        // Starting the tour uses up the request, which is why Requested() is false straight
        // afterwards.
        w.FirstIdle();
        QVERIFY(!w.Tutorial().Requested());
        QVERIFY(WaitPumping([&] { return !finished.isEmpty(); }, kBound));
        QVERIFY(tipHiddenDuringTour);
        QVERIFY(w.TipWindow()->isVisible());
        QVERIFY(!w.TutorialRunning());

        // A later start asks nothing.
        home.window.reset();
        // The first window has been destroyed, so w must not be used from here on. The new window
        // uses the same home and finds the stored wizard flag.
        TPWMainScreen& again = home.Open();
        again.FormCreate();
        QVERIFY(home.answers.asked.empty());
        QVERIFY(!again.TutorialRunning());
    }

    // Sets up a start where both a requested tour and an automatic download are due, and checks
    // that the tour goes first and the download follows by itself.
    void theFirstIdleRunWaitsForTheRequestedTour() {
        WindowHome home;
        home.PresetSettings([](GlobalSettings& s, WindowPlacement&) {
            s.RanWizard = true;
            s.ShowTip = false;
            s.AutoStartDownload = true;
            s.IgnoreOnlineTest = true;
            s.LastUpdate = test::kToday;
        });
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Tutorial().Request();
        w.Tutorial().SetTimeScale(kQuick);
        // Go disables Start until the run has completed.
        QAction* start = w.findChild<QAction*>("Start1");
        bool ranDuringTour = false;
        QObject::connect(&w.Tutorial(), &TutorialGuide::StepShown, [&](int) {
            // Looks for a run in two ways at each step, the disabled Start action and the run's
            // own state, and keeps a hit from any step.
            ranDuringTour = ranDuringTour || !start->isEnabled() || w.Run().RunInProgress();
        });
        QSignalSpy finished(&w.Tutorial(), &TutorialGuide::Finished);
        w.FirstIdle();
        QVERIFY(w.TutorialRunning());
        QVERIFY(start->isEnabled());
        QVERIFY(WaitPumping([&] { return !finished.isEmpty(); }, kBound));
        QVERIFY(!ranDuringTour);
        // The test gives no further command after the tour, so reaching "Completed..." shows that
        // the postponed run was started by the window itself.
        QVERIFY(WaitPumping([&] { return w.PanelText(2) == "Completed..."; }, kBound));
    }

    // Records the window's state at each step of a full tour, then compares the records with the
    // step table and checks that everything is put back.
    void theTourVisitsTheTabsAndEndsOnTheCalendarWithThePanelWidthRestored() {
        WindowHome home;
        TPWMainScreen& w = OpenShown(home);
        auto* splitter = w.findChild<QSplitter*>("Splitter");
        const int total = splitter->sizes().first() + splitter->sizes().last();
        // A width of the user's own, which the tour gives back. (The panel's
        // controls keep it wider than the tour's least width, and all four
        // tab captions keep it wider still.)
        const int own = w.BoxControl()->minimumWidth() + 10;
        // The two sizes add up to the current total, so the splitter has no difference to share
        // out: with a total of 800 and an own width of 200 it gets 600 and 200.
        splitter->setSizes({total - own, own});
        const int narrow = PanelWidth(w);
        // The splitter may refuse a width that its widgets do not allow. This check makes sure the
        // later comparison with narrow is about the intended width.
        QCOMPARE(narrow, own);
        w.BoxControl()->setCurrentWidget(w.findChild<QWidget*>("StatusTab"));
        auto* toolBar = w.findChild<QToolBar*>("TutorialToolBar");
        QVERIFY(!toolBar->isVisible());

        // A snapshot taken during StepShown. It is needed because page, hint and width have moved
        // on by the time the steps are compared.
        struct Seen {
            int step;
            QString page;
            QString hint;
            int panelWidth;
            bool marked;  // the mark lies inside the window
            bool hintOnScreen;
            bool hintFitsWindow;
        };
        std::vector<Seen> seen;
        TutorialGuide& tutorial = w.Tutorial();
        tutorial.SetTimeScale(kQuick);
        const QRect screen = w.screen()->geometry();
        QObject::connect(&tutorial, &TutorialGuide::StepShown, [&](int step) {
            QLabel* hint = tutorial.HintWindow();
            // Each step needs a marked point inside the window, and also a non-empty marked
            // rectangle inside it, except step 26, the last, where the point alone is checked.
            seen.push_back({step, CurrentPage(w), hint->text(), PanelWidth(w),
                            w.rect().contains(tutorial.MarkedPoint()) &&
                                (step == 26 || (!tutorial.MarkedRect().isEmpty() &&
                                                w.rect().contains(tutorial.MarkedRect()))),
                            hint->isVisible() && screen.contains(hint->frameGeometry()),
                            hint->width() <= w.width()});
            // Step 6 waits for its picture.
            if (step == 5) tutorial.SetTimeScale(1);
        });
        QSignalSpy finished(&tutorial, &TutorialGuide::Finished);
        w.findChild<QAction*>("Tutorial1")->trigger();
        QVERIFY(toolBar->isVisible());
        QCOMPARE(w.PanelText(2), QString("Tutorial Active..."));
        for (const char* name : {"FastSpeedButton", "SlowSpeedButton", "ExitTutorialSpeedButton"})
            QVERIFY2(Button(w, name)->isVisible(), name);
        QCOMPARE(Button(w, "FastSpeedButton")->text(), QString("+"));
        QCOMPARE(Button(w, "FastSpeedButton")->toolTip(), QString("Increase Speed of Tutorial"));
        QCOMPARE(Button(w, "SlowSpeedButton")->toolTip(), QString("Decrease Speed of Tutorial"));
        QCOMPARE(Button(w, "ExitTutorialSpeedButton")->toolTip(), QString("Quit Tutorial"));
        // The buttons sit at the right end of the tool bar row.
        const QRect exit(Button(w, "ExitTutorialSpeedButton")->mapTo(&w, QPoint(0, 0)),
                         Button(w, "ExitTutorialSpeedButton")->size());
        QVERIFY(exit.right() > w.width() - 40);

        // Steps count from 0, so six records mean step 5 has been shown. The recorder switched to
        // real time there, which holds the tour long enough for this exact count to be seen.
        QVERIFY(WaitPumping([&] { return seen.size() == 6; }, kBound));
        QVERIFY(QTest::qWaitForWindowExposed(tutorial.HintWindow()));
        QVERIFY(WaitPumping([&] { return tutorial.HintWindow()->isVisible(); }, kBound));
        QTest::qWait(50);  // the mark's paint
        const QString folder = PAGEWREN_BINARY_DIR "/test-output/tutorial";
        QDir().mkpath(folder);
        // Grabs the whole screen rather than the window, so that the hint, a window of its own, is
        // in the picture too.
        QVERIFY(w.screen()->grabWindow(0).save(folder + "/step6.png"));
        tutorial.SetTimeScale(kQuick);

        QVERIFY(WaitPumping([&] { return !finished.isEmpty(); }, kBound));
        QCOMPARE(int(seen.size()), kTutorialStepCount);
        // Expected page by step index: 0 to 14 status, 15 to 17 calendar, 18 list, 19 to 24
        // subscriptions, 25 status again and 26 calendar.
        const QString pages[kTutorialStepCount] = {
            "StatusTab",       "StatusTab",       "StatusTab",       "StatusTab",
            "StatusTab",       "StatusTab",       "StatusTab",       "StatusTab",
            "StatusTab",       "StatusTab",       "StatusTab",       "StatusTab",
            "StatusTab",       "StatusTab",       "StatusTab",       "CalendarTab",
            "CalendarTab",     "CalendarTab",     "ListTab",         "SubscriptionTab",
            "SubscriptionTab", "SubscriptionTab", "SubscriptionTab", "SubscriptionTab",
            "SubscriptionTab", "StatusTab",       "CalendarTab"};
        for (int i = 0; i < kTutorialStepCount; ++i) {
            const Seen& s = seen[i];
            const QString trace = QString("step %1").arg(i + 1);
            QCOMPARE(s.step, i);
            // The step is added to both sides only so that a failure names it: index 18 compares
            // as "ListTab step 19".
            QCOMPARE(s.page + " " + trace, pages[i] + " " + trace);
            QString text = TutorialSteps()[i].text;
            QCOMPARE(s.hint, text.replace("\r\n", "\n"));
            QVERIFY2(s.marked, qPrintable(trace));
            QVERIFY2(s.hintOnScreen, qPrintable(trace));
            QVERIFY2(s.hintFitsWindow, qPrintable(trace));
            // Widened for the tabs, the original width for the last words.
            if (i >= 15 && i < 26) QVERIFY2(s.panelWidth >= 170, qPrintable(trace));
        }
        // The width is already back while the last step shows, and the next check confirms that
        // ending the tour does not change it again.
        QCOMPARE(seen[26].panelWidth, narrow);
        QCOMPARE(PanelWidth(w), narrow);
        QCOMPARE(CurrentPage(w), QString("CalendarTab"));
        QVERIFY(!toolBar->isVisible());
        QCOMPARE(w.PanelText(2), QString());
        QVERIFY(!tutorial.HintWindow());
        QVERIFY(!w.TutorialRunning());
    }

    // Tries the speed buttons at step 0, quits at step 3, then checks that the commands are free
    // and that a second tour starts afresh.
    void quittingAtAMiddleStepEndsTheTourAndFreesTheCommands() {
        WindowHome home;
        TPWMainScreen& w = OpenShown(home);
        const int width = PanelWidth(w);
        TutorialGuide& tutorial = w.Tutorial();
        tutorial.SetTimeScale(kQuick);
        std::vector<int> steps;
        QString panelAfterQuit;
        QObject::connect(&tutorial, &TutorialGuide::StepShown, [&](int step) {
            steps.push_back(step);
            if (step == 0) {
                // The speed buttons, at real speed from here on.
                tutorial.SetTimeScale(1);
                QToolButton* faster = Button(w, "FastSpeedButton");
                // A lower number is a faster tour. Eleven clicks bring the start speed of 300 down
                // to 25, which is 25 a click, and the button stays enabled until the twelfth.
                for (int i = 0; i < 11; ++i) QTest::mouseClick(faster, Qt::LeftButton);
                QCOMPARE(tutorial.Tour().Speed(), 25);
                QVERIFY(faster->isEnabled());
                QTest::mouseClick(faster, Qt::LeftButton);
                QVERIFY(!faster->isEnabled());
                QTest::mouseClick(Button(w, "SlowSpeedButton"), Qt::LeftButton);
                QVERIFY(faster->isEnabled());
                QCOMPARE(tutorial.Tour().Speed(), 75);
                // The command while the tour runs puts the start speed back.
                for (int i = 0; i < 12; ++i) QTest::mouseClick(faster, Qt::LeftButton);
                QVERIFY(!faster->isEnabled());
                // Triggering the command during a tour does not restart it: the speed returns to
                // 300 while the current step remains 0.
                w.findChild<QAction*>("Tutorial1")->trigger();
                QCOMPARE(tutorial.Tour().Speed(), 300);
                QVERIFY(faster->isEnabled());
                QCOMPARE(tutorial.CurrentStep(), 0);
                tutorial.SetTimeScale(kQuick);
            }
            if (step == 3) {
                QTest::mouseClick(Button(w, "ExitTutorialSpeedButton"), Qt::LeftButton);
                // Read right after the click, because this text is gone again once the tour has
                // finished.
                panelAfterQuit = w.PanelText(2);
            }
        });
        QSignalSpy finished(&tutorial, &TutorialGuide::Finished);
        w.TutorialClick();
        QVERIFY(WaitPumping([&] { return !finished.isEmpty(); }, kBound));
        QCOMPARE(steps, (std::vector<int>{0, 1, 2, 3}));
        QCOMPARE(panelAfterQuit, QString("Stopping Tutorial..."));
        QCOMPARE(w.PanelText(2), QString());
        QCOMPARE(PanelWidth(w), width);
        QCOMPARE(CurrentPage(w), QString("CalendarTab"));
        QVERIFY(!w.findChild<QToolBar*>("TutorialToolBar")->isVisible());

        // The commands work again: the tip of the day opens, and so does a
        // dialog.
        QMenu* help = w.findChild<QMenu*>("Help1");
        w.findChild<QAction*>("TipOfTheDay1")->trigger();
        QVERIFY(w.TipWindow() && w.TipWindow()->isVisible());
        // Must exist before About is triggered, since that call does not return until the modal
        // box has been closed.
        ModalCatcher catcher;
        w.findChild<QAction*>("About1")->trigger();
        QCOMPARE(catcher.shown, std::vector<std::string>{"pw::TAboutBox"});
        QVERIFY(help);

        // A second tour starts at the start speed.
        w.Tutorial().SetTimeScale(kQuick);
        // Without clearing, the first tour's signal would satisfy the next wait at once, and its
        // steps would be counted again.
        finished.clear();
        steps.clear();
        w.TutorialClick();
        QCOMPARE(tutorial.Tour().Speed(), 300);
        QVERIFY(WaitPumping([&] { return !finished.isEmpty(); }, kBound));
        // The step handler is still connected, so the second tour repeats the button exercise at
        // step 0 and quits at step 3, giving four steps.
        QCOMPARE(int(steps.size()), 4);  // quit again at step 4
    }

    // Fires the blocked commands by menu action, button, view signal and page link during a tour,
    // then closes the window and shows that the link works again.
    void blockedCommandsDoNothingWhileTheTourRunsAndClosingEndsIt() {
        WindowHome home;
        TPWMainScreen& w = OpenShown(home);
        auto* view = qobject_cast<QWebEngineView*>(w.Views().Viewer());
        // The page loads asynchronously. Its link must be there before the scripts below click it.
        QVERIFY(WaitPumping(
            [&] {
                return Js(view, "document.querySelector('a[href=\"int://WN\"]') !== null").toBool();
            },
            kBound));
        const QUrl startPage = view->url();
        int imports = 0;
        // Takes the place of the file choice and counts its calls, so an import that got past the
        // block would show up in imports.
        w.ChooseImportFile = [&] {
            ++imports;
            return QString();
        };
        QSignalSpy finished(&w.Tutorial(), &TutorialGuide::Finished);
        // Real time: the tour stays at its first step while the test runs.
        w.TutorialClick();
        QVERIFY(w.TutorialRunning());
        {
            ModalCatcher catcher;
            for (const char* name :
                 {"AddBookmark1", "AddRSSFeed1", "Preferences1", "RunWizard", "TipOfTheDay1",
                  "ViewErrorLog1", "WhatsNew1", "ImportPWBookmark", "ExportPWBookmark", "About1",
                  "AddBookmark2", "AddRSSFeed2"})
                w.findChild<QAction*>(name)->trigger();
            for (const char* name : {"AddBookmarkSpeedButton", "AddRSSSpeedButton",
                                     "GeneralSpeedButton", "TipSpeedButton"})
                QTest::mouseClick(Button(w, name), Qt::LeftButton);
            // Emits the views' signal directly, to cover commands that reach the window without an
            // action or a button.
            emit w.Views().Command("ANB");
            // The page's link reaches the window, which stays on the page.
            QSignalSpy pageCommands(view->page(), SIGNAL(InternalCommand(QString)));
            Js(view, "document.querySelector('a[href=\"int://WN\"]').click()");
            // The click has to travel from the page to the application. Checking the address
            // before the signal arrives would prove nothing.
            QVERIFY(WaitPumping([&] { return !pageCommands.isEmpty(); }, kBound));
            QCOMPARE(pageCommands.at(0).at(0).toString(), QString("WN"));
            // Lets events that are already queued run, so a navigation they might start has its
            // chance before the address is compared.
            QTest::qWait(0);
            QCOMPARE(view->url(), startPage);
            QCOMPARE(catcher.shown, std::vector<std::string>{});
        }
        QCOMPARE(imports, 0);
        QVERIFY(!w.TipWindow());
        QVERIFY(!w.ErrorLogger()->isVisible());
        QCOMPARE(view->url(), startPage);
        // Confirms that the tour was still near its beginning, so the commands above were really
        // tried while it ran.
        QVERIFY(w.Tutorial().CurrentStep() <= 1);

        // Closing the window ends the tour cleanly.
        w.close();
        // Closing hides the window but does not destroy it here, so the window and its view can
        // still be used afterwards.
        QVERIFY(WaitPumping([&] { return !finished.isEmpty(); }, kBound));
        QVERIFY(!w.TutorialRunning());
        QVERIFY(!w.Tutorial().HintWindow());

        // Not blocked any more: the page's What's New link works.
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        Js(view, "document.querySelector('a[href=\"int://WN\"]').click()");
        // The same link that left the address unchanged during the tour now changes it, so it was
        // the block, not a dead link, that stopped it before.
        QVERIFY(WaitPumping([&] { return view->url().toString() == ResourcePageUrl("WHATSNEW"); },
                            kBound));
    }
};

}  // namespace pw

int main(int argc, char** argv) {
    // Qt WebEngine needs custom schemes to be registered before the application object exists, and
    // the shared OpenGL context attribute must also be set before that.
    pw::RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    pw::TutorialTest test;
    // qExec returns the number of failed tests, so the process exits with 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tutorial_test.moc"
