// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences dialog and the setup wizard on their own, driven by real
// clicks and keys on the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "core/app/message_box.h"
#include "core/maintenance/preferences.h"
#include "core/maintenance/setup_wizard.h"
#include "gui/maintenance/preferences_dialog.h"
#include "gui/maintenance/setup_wizard.h"
#include "input_helpers.h"
#include "window_fixture.h"

namespace pw {

using test::ClickTab;
using test::ScriptedAnswers;
using test::Tick;
using test::Type;

namespace {

// Tests two dialogs that edit a GlobalSettings, one a set of tabbed pages and the other a
// step-by-step wizard, each without a main window. A test fills a settings object, builds the
// dialog on a reference to it, shows it, works the controls by their object names and then
// compares the settings and the texts in ScriptedAnswers. That object stands in for the message
// boxes: it returns prepared answers and records what was asked. Accepting or finishing writes to
// the settings, while cancelling must leave them as they were. Fill() and Initialise() load a
// dialog again from the settings and are called before it is shown a second time.
const std::string kRestartNotice =
    "Restart Application: You will need to Restart Pagewren for Proxy settings to take effect.";
const std::string kQuitQuestion =
    "Quit?: This is your very first time running the Wizard, do you really want to Quit?";

// The QtTest check macros return without a value and so cannot be used in a function that returns
// one. A missing control ends the whole run through qFatal, so callers can use the result without
// a null check.
template <class T>
T* Control(QWidget* dialog, const char* name) {
    T* control = dialog->findChild<T*>(name);
    if (!control) qFatal("no control %s", name);
    return control;
}

// Waits until the window is really on screen, because the tests go on to check the focus and send
// input. A dialog that does not show ends the run.
void ShowAndWait(QWidget* dialog) {
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog)) qFatal("the dialog did not show");
}

// The text a label shows, without the marks that only steer its wrapping.
QString Shown(QLabel* label) {
    // U+2060 is the word joiner, which has no width. Left in, it would make a text that looks
    // right compare as different.
    return label->text().remove(QChar(0x2060));
}

// Settings unlike the defaults in every field the dialogs show.
GlobalSettings Stored() {
    // Fields not set here, such as NotifyNewItems and RanWizard, keep their defaults.
    GlobalSettings s;
    s.ShowTip = false;
    s.AutoStartUpdate = false;
    s.AutoStartDownload = true;
    s.IgnoreOnlineTest = true;
    // The stored number selects an entry of the transition list: 2 shows as "Dissolve", 3 as
    // "Wipe", and 0 stands for no transition.
    s.Filter = 2;
    s.MinimizeToTray = true;
    s.ImportGroupNames = false;
    s.Threads = 3;
    s.FeaturePathName = "Comics/%TITLE%/";
    s.SupportPathName = "Extra/";
    s.FeatureServer = "http://127.0.0.1:9/pw";
    s.UserAgent = "Agent/1";
    s.CompletedSound = "ding.wav";
    // The proxy is off while its authentication is on, so the tests can tell a box that is ticked
    // but disabled from one that is merely unticked.
    s.ProxyActive = false;
    s.ProxyAuthentication = true;
    s.ProxyServer = "proxy.lan";
    s.ProxyPort = 3128;
    s.ProxyUsername = "me";
    s.ProxyPassword = "hidden-1";
    s.AutoRefresh = false;
    s.TimeIntervals = 15;
    s.RSS_TTL = 45;
    return s;
}

// The settings fields the preferences dialog edits, as one text to compare.
QString Look(const GlobalSettings& s) {
    // The ten flags come first, in the order written here, then the labelled numbers and the
    // texts. For Stored() the result begins "0011100101 F2 T3 Comics/%TITLE%/ Extra/". A new field
    // in the preferences dialog has to be added here, or the comparisons will not notice it.
    return QString::fromStdString(
        std::to_string(s.ShowTip) + std::to_string(s.AutoStartUpdate) +
        std::to_string(s.AutoStartDownload) + std::to_string(s.IgnoreOnlineTest) +
        std::to_string(s.MinimizeToTray) + std::to_string(s.ImportGroupNames) +
        std::to_string(s.ProxyActive) + std::to_string(s.ProxyAuthentication) +
        std::to_string(s.AutoRefresh) + std::to_string(s.NotifyNewItems) + " F" +
        std::to_string(s.Filter) + " T" + std::to_string(s.Threads) + " " + s.FeaturePathName +
        " " + s.SupportPathName + " " + s.FeatureServer + " " + s.UserAgent + " " +
        s.CompletedSound + " " + s.ProxyServer + ":" + std::to_string(s.ProxyPort) + " " +
        s.ProxyUsername + "/" + s.ProxyPassword + " R" + std::to_string(s.TimeIntervals) + "/" +
        std::to_string(s.RSS_TTL));
}

}  // namespace

// The slots fall into two groups, preferences first and then the wizard, with one test of the tab
// order that covers both. Each builds its own settings and answers, so they can run in any order.
class SettingsDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    // ------------------------------------------------------------ preferences

    void preferencesShowTheStoredValuesWithTheirEnabling() {
        GlobalSettings s = Stored();
        ScriptedAnswers answers;
        // The dialog works on s itself, not on a copy, which is why the tests can read the results
        // from s. The last argument is the folder that relative paths start from.
        TGeneralSettings dialog(s, answers, "/tmp/");
        ShowAndWait(&dialog);
        QCOMPARE(dialog.windowTitle(), QString("Preferences"));
        auto* pages = Control<QTabWidget>(&dialog, "SettingsControl");
        QStringList tabs;
        for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
        // A doubled ampersand is how Qt writes a literal one in a tab caption; a single one marks
        // the shortcut letter.
        QCOMPARE(tabs, (QStringList{"&General", "Paths && &Settings", "&Proxy", "RSS Feeds"}));
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>(&dialog, "TipOfTheDay"));

        struct Check {
            const char* name;
            const char* caption;
            bool checked;
            bool enabled;
        };
        // Captions, ticks and enabling as they follow from Stored(). Transitions has no flag of
        // its own and is ticked because Filter is 2; ProxyAuthentication is ticked yet disabled
        // because ProxyActive is off.
        const std::vector<Check> checks = {
            {"TipOfTheDay", "Show Tip of the Day on Startup.", false, true},
            {"AutoStartUpdate", "Automatically Download Updates.", false, true},
            {"AutoStartBox", "Automatically Start Subscription Download.", true, true},
            {"IgnoreOnlineTest", "Skip Online Test", true, true},
            {"Transitions", "Use Transitions", true, true},
            {"MinimizeTray", "Minimize To Tray", true, true},
            {"ImportGroupNames", "Import Group Names", false, true},
            {"ProxyActive", "Use a Proxy for Connection", false, true},
            {"ProxyAuthentication", "Use Basic Authentication", true, false},
            {"RSSRefresh", "Auto check for rss updates every", false, true},
            {"NotifyNewItems", "Show a desktop notification when new items arrive", true, true},
        };
        // The control's name is added to both sides of each comparison, so a failure shows which
        // row of the table it belongs to.
        for (const Check& c : checks) {
            auto* box = Control<QCheckBox>(&dialog, c.name);
            QCOMPARE(box->text() + " " + c.name, QString(c.caption) + " " + c.name);
            QCOMPARE(QString::number(box->isChecked()) + c.name,
                     QString::number(c.checked) + c.name);
            QCOMPARE(QString::number(box->isEnabled()) + c.name,
                     QString::number(c.enabled) + c.name);
        }
        struct Edit {
            const char* name;
            const char* text;
            bool enabled;
        };
        // The four proxy fields show their stored values even while they are disabled, so nothing
        // seems lost when the proxy is off.
        const std::vector<Edit> edits = {
            {"NumberThreads", "3", true},        {"FeatureFileName", "Comics/%TITLE%/", true},
            {"SupportEdit", "Extra/", true},     {"ServerName", "http://127.0.0.1:9/pw", true},
            {"UserAgent", "Agent/1", true},      {"SoundName", "ding.wav", true},
            {"ProxyServer", "proxy.lan", false}, {"ProxyPort", "3128", false},
            {"ProxyUsername", "me", false},      {"ProxyPassword", "hidden-1", false},
            {"RefreshTime", "15", true},         {"TTL", "45", true},
        };
        for (const Edit& e : edits) {
            auto* edit = Control<QLineEdit>(&dialog, e.name);
            QCOMPARE(edit->text() + " " + e.name, QString(e.text) + " " + e.name);
            QCOMPARE(QString::number(edit->isEnabled()) + e.name,
                     QString::number(e.enabled) + e.name);
        }
        auto* transition = Control<QComboBox>(&dialog, "TransitionName");
        QCOMPARE(transition->currentText(), QString("Dissolve"));
        QVERIFY(transition->isEnabled());
        QCOMPARE(Control<QLineEdit>(&dialog, "ProxyPassword")->echoMode(), QLineEdit::Password);
        // Loading the controls sets their values from code, and that must not count as a change by
        // the user.
        QVERIFY(!dialog.ProxyChanged());

        // No transition: "Fade", disabled; ticking the box enables the list.
        s.Filter = 0;
        dialog.Fill();
        QCOMPARE(transition->currentText(), QString("Fade"));
        QVERIFY(!transition->isEnabled());
        // The box was unticked by Fill() because the filter is 0, so this click ticks it.
        Tick(Control<QCheckBox>(&dialog, "Transitions"));
        QVERIFY(transition->isEnabled());
    }

    void preferencesAcceptAChangeOfEveryKindOfControl() {
        GlobalSettings s = Stored();
        ScriptedAnswers answers;
        TGeneralSettings dialog(s, answers, "/tmp/");
        QStringList pickerStarts;
        // Replaces the folder picker, which would otherwise wait for a user. It records where the
        // picker would have started and returns a fixed folder.
        dialog.ChooseFolder = [&](const QString&, const QString& start) {
            pickerStarts << start;
            return QString("/data/picked");
        };
        ShowAndWait(&dialog);
        auto* pages = Control<QTabWidget>(&dialog, "SettingsControl");

        // General: check boxes, the transition list, the thread count.
        for (const char* name : {"TipOfTheDay", "AutoStartUpdate", "AutoStartBox",
                                 "IgnoreOnlineTest", "MinimizeTray", "ImportGroupNames"})
            Tick(Control<QCheckBox>(&dialog, name));
        auto* transition = Control<QComboBox>(&dialog, "TransitionName");
        transition->setFocus();
        // One step down from "Dissolve" leads to "Wipe", which is stored as 3.
        QTest::keyClick(transition, Qt::Key_Down);
        QCOMPARE(transition->currentText(), QString("Wipe"));
        // Above the highest count allowed: accepting stores 10, without refusing the entry.
        Type(Control<QLineEdit>(&dialog, "NumberThreads"), "25");

        // Paths: a folder picked for the feature path keeps its codes; the
        // server loses its trailing slash.
        ClickTab(pages, 1);
        QCOMPARE(pages->currentIndex(), 1);
        // The stored path is "Comics/%TITLE%/". The part before the first code, joined to "/tmp/",
        // gives the starting folder "/tmp/Comics", and the code is put back behind the folder that
        // was picked.
        QTest::mouseClick(Control<QPushButton>(&dialog, "FeatureBrowse"), Qt::LeftButton);
        QCOMPARE(Control<QLineEdit>(&dialog, "FeatureFileName")->text(),
                 QString("/data/picked/%TITLE%/"));
        QCOMPARE(pickerStarts, QStringList{"/tmp/Comics"});
        Type(Control<QLineEdit>(&dialog, "SupportEdit"), "");  // empty keeps the old path
        Type(Control<QLineEdit>(&dialog, "ServerName"), "http://example.org/");
        // Unlike the support path, an empty agent is a valid choice and is stored as empty.
        Type(Control<QLineEdit>(&dialog, "UserAgent"), "");
        Type(Control<QLineEdit>(&dialog, "SoundName"), "done.wav");

        // Proxy: ticking ProxyActive enables the rest.
        ClickTab(pages, 2);
        auto* server = Control<QLineEdit>(&dialog, "ProxyServer");
        QVERIFY(!server->isEnabled());
        // Has to come before the typing below, since disabled fields take no input.
        Tick(Control<QCheckBox>(&dialog, "ProxyActive"));
        QVERIFY(server->isEnabled());
        Tick(Control<QCheckBox>(&dialog, "ProxyAuthentication"));
        Type(server, "gate");
        // Not a number, so port 0 is stored; the 80 inside the text is not picked out.
        Type(Control<QLineEdit>(&dialog, "ProxyPort"), "x80");
        Type(Control<QLineEdit>(&dialog, "ProxyUsername"), "you");
        Type(Control<QLineEdit>(&dialog, "ProxyPassword"), "n3w-pass");

        // RSS.
        ClickTab(pages, 3);
        Tick(Control<QCheckBox>(&dialog, "RSSRefresh"));
        Tick(Control<QCheckBox>(&dialog, "NotifyNewItems"));
        // Not a number either, but here 60 minutes is stored and not 0.
        Type(Control<QLineEdit>(&dialog, "RefreshTime"), "soon");
        Type(Control<QLineEdit>(&dialog, "TTL"), "90");

        QTest::mouseClick(Control<QPushButton>(&dialog, "AcceptButton"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        // All ten flags are the reverse of Stored(). F3 is "Wipe", T10 the limited thread count,
        // the two spaces surround the empty agent, and 0 and R60 replace the texts that were no
        // numbers.
        QCOMPARE(Look(s), QString("1100011010 F3 T10 /data/picked/%TITLE%/ Extra/ "
                                  "http://example.org  done.wav gate:0 you/n3w-pass R60/90"));
        // Several proxy controls were changed, yet the notice appears once.
        QCOMPARE(answers.asked, std::vector<std::string>{kRestartNotice});
    }

    void preferencesRefuseAValueThatCannotWorkAndSayWhyAtTheField() {
        GlobalSettings s = Stored();
        const QString before = Look(s);
        ScriptedAnswers answers;
        TGeneralSettings dialog(s, answers, "/tmp/");
        ShowAndWait(&dialog);
        auto* pages = Control<QTabWidget>(&dialog, "SettingsControl");
        auto* problem = Control<QLabel>(&dialog, "ProblemText");
        QVERIFY(!problem->isVisible());
        ClickTab(pages, 3);
        auto* ttl = Control<QLineEdit>(&dialog, "TTL");
        // A feed refresh time of 0 is refused, where a wrong thread count or interval is silently
        // replaced.
        Type(ttl, "0");
        // A valid change next to the refused one, to show that nothing is stored in part.
        Type(Control<QLineEdit>(&dialog, "RefreshTime"), "20");
        // Moves away from the page with the wrong value, so that the refusal has to bring that
        // page back to the front.
        ClickTab(pages, 0);
        auto* accept = Control<QPushButton>(&dialog, "AcceptButton");
        QTest::mouseClick(accept, Qt::LeftButton);

        // Nothing stored; the refused field is in front, focused, and says why.
        QVERIFY(dialog.isVisible());
        // The whole settings text is compared, so the valid interval of 20 must not have been
        // stored either.
        QCOMPARE(Look(s), before);
        QCOMPARE(pages->currentIndex(), 3);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ttl));
        // The message names the lowest allowed value and quotes what was typed. The tool tip
        // carries it as it is, and the label adds a full stop.
        const QString why = "The feed refresh time must be at least 1 minute, not \"0\"";
        QCOMPARE(ttl->toolTip(), why);
        QVERIFY(problem->isVisible());
        QCOMPARE(problem->text(), why + ".");
        // Only the refused field is marked; the field with the valid change on the same page stays
        // without a tool tip.
        QVERIFY(Control<QLineEdit>(&dialog, "RefreshTime")->toolTip().isEmpty());

        // Corrected, it is stored with the rest.
        QTest::keyClicks(ttl, "5");
        // The second attempt stores both values, which shows that the interval typed earlier
        // survived the refusal.
        QTest::mouseClick(accept, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(s.RSS_TTL, 5);
        QCOMPARE(s.TimeIntervals, 20);
        // Loading again also clears the traces of a refusal.
        dialog.Fill();
        QVERIFY(ttl->toolTip().isEmpty());
        // isHidden() looks at the label's own state. The dialog is closed by now, so isVisible()
        // would be false for the label in any case.
        QVERIFY(problem->isHidden());
    }

    void preferencesCancelChangesNothingAndTheNextShowingRefills() {
        GlobalSettings s = Stored();
        const QString before = Look(s);
        ScriptedAnswers answers;
        TGeneralSettings dialog(s, answers, "/tmp/");
        ShowAndWait(&dialog);
        Tick(Control<QCheckBox>(&dialog, "TipOfTheDay"));
        Type(Control<QLineEdit>(&dialog, "NumberThreads"), "7");
        ClickTab(Control<QTabWidget>(&dialog, "SettingsControl"), 2);
        QTest::mouseClick(Control<QPushButton>(&dialog, "CancelButton"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(Look(s), before);

        // The cancelled edits are still in the controls, so the same dialog object has to be
        // filled again before it is shown.
        dialog.Fill();
        ShowAndWait(&dialog);
        // Filling also returns to the first page, although the dialog was cancelled on the proxy
        // page.
        QCOMPARE(Control<QTabWidget>(&dialog, "SettingsControl")->currentIndex(), 0);
        QVERIFY(!Control<QCheckBox>(&dialog, "TipOfTheDay")->isChecked());
        QCOMPARE(Control<QLineEdit>(&dialog, "NumberThreads")->text(), QString("3"));
        // Escape cancels as well.
        Type(Control<QLineEdit>(&dialog, "NumberThreads"), "8");
        QTest::keyClick(Control<QLineEdit>(&dialog, "NumberThreads"), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(Look(s), before);
        // Neither way of cancelling asks a question, even with unsaved changes.
        QVERIFY(answers.asked.empty());
    }

    void preferencesRestartNoticeOnlyWhenAProxyControlChanged() {
        struct Case {
            const char* name;
            std::function<void(TGeneralSettings&)> change;
            bool notice;
        };
        // Both helpers return a function that is run later, on the dialog of the case at hand.
        // They open the page first, because a control on a hidden page cannot be clicked.
        auto typeInto = [](const char* name, const char* text) {
            return [name, text](TGeneralSettings& d) {
                ClickTab(Control<QTabWidget>(&d, "SettingsControl"), 2);
                Type(Control<QLineEdit>(&d, name), text);
            };
        };
        auto click = [](int page, const char* name) {
            return [page, name](TGeneralSettings& d) {
                ClickTab(Control<QTabWidget>(&d, "SettingsControl"), page);
                Tick(Control<QCheckBox>(&d, name));
            };
        };
        // One case for each proxy control, so that a control left out of the change check is
        // noticed, and two cases that must stay silent.
        const std::vector<Case> cases = {
            {"nothing", [](TGeneralSettings&) {}, false},
            {"other settings only",
             [](TGeneralSettings& d) {
                 Tick(Control<QCheckBox>(&d, "TipOfTheDay"));
                 Type(Control<QLineEdit>(&d, "NumberThreads"), "4");
             },
             false},
            {"port", typeInto("ProxyPort", "8080"), true},
            {"server", typeInto("ProxyServer", "other"), true},
            {"username", typeInto("ProxyUsername", "x"), true},
            {"password", typeInto("ProxyPassword", "y"), true},
            {"authentication", click(2, "ProxyAuthentication"), true},
            {"proxy on", click(2, "ProxyActive"), true},
        };
        // Each case gets new settings and a new dialog, so a change from one cannot set off the
        // notice in the next.
        for (const Case& c : cases) {
            GlobalSettings s = Stored();
            s.ProxyActive = true;  // the proxy edits are enabled
            ScriptedAnswers answers;
            TGeneralSettings dialog(s, answers, "/tmp/");
            ShowAndWait(&dialog);
            c.change(dialog);
            // ProxyActive starts as true here, so the case that clicks it turns the proxy off, and
            // that calls for a restart as well.
            QTest::mouseClick(Control<QPushButton>(&dialog, "AcceptButton"), Qt::LeftButton);
            QCOMPARE(QString::number(answers.asked.size()) + " " + c.name,
                     QString::number(c.notice ? 1 : 0) + " " + c.name);
        }
    }

    void preferencesEnterMovesOnCtrlEnterAccepts() {
        GlobalSettings s = Stored();
        ScriptedAnswers answers;
        TGeneralSettings dialog(s, answers, "/tmp/");
        ShowAndWait(&dialog);
        auto* tip = Control<QCheckBox>(&dialog, "TipOfTheDay");
        QCOMPARE(QApplication::focusWidget(), tip);
        // Enter acts like Tab in this dialog. It must not press the default button, which would
        // close the dialog in the middle of an entry.
        QTest::keyClick(tip, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>(&dialog, "AutoStartUpdate"));
        auto* threads = Control<QLineEdit>(&dialog, "NumberThreads");
        Type(threads, "6");
        // Key_Enter is the key on the number pad, a different code from Key_Return, and has to
        // behave the same.
        QTest::keyClick(threads, Qt::Key_Enter);
        QVERIFY(dialog.isVisible());
        QVERIFY(QApplication::focusWidget() != threads);
        // Leaving the field stores nothing; the 6 reaches the settings only when the dialog is
        // accepted.
        QCOMPARE(s.Threads, 3);
        // Sent to the control that has the focus at this point, not to a button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(s.Threads, 6);
    }

    void preferencesResetWindowsActsAtOnce() {
        GlobalSettings s = Stored();
        ScriptedAnswers answers;
        TGeneralSettings dialog(s, answers, "/tmp/");
        int resets = 0;
        // The dialog does not reset windows itself but calls this function, so counting the calls
        // is enough.
        dialog.ResetWindows = [&] { ++resets; };
        ShowAndWait(&dialog);
        auto* reset = Control<QPushButton>(&dialog, "Button2");
        QCOMPARE(reset->text(), QString("&Reset Windows"));
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(resets, 1);
        // The reset takes effect without Accept, and the dialog stays open for further changes.
        QVERIFY(dialog.isVisible());
    }

    // ------------------------------------------------------------ setup wizard

    void wizardShowsTheSettingsAndFinishStoresTheChoices() {
        struct Case {
            int threads;
            const char* shown;
            int downPresses;  // Down keys on the connection list
            int stored;
        };
        // The connection list stands for 1 to 4 threads, from "56K Modem" to "High Speed
        // DSL/Cable". A count of 7 shows as the last entry and stays 7 if the list is left alone;
        // two steps up from there give 2. From 1, two steps down give 3.
        const std::vector<Case> cases = {
            {7, "High Speed DSL/Cable", 0, 7},  // a count above 4 survives
            {7, "High Speed DSL/Cable", -2, 2},
            {1, "56K Modem", 2, 3},
            {4, "High Speed DSL/Cable", 0, 4},
        };
        for (const Case& c : cases) {
            GlobalSettings s;
            // Marks a later run, which finishes without questions.
            s.RanWizard = true;
            s.Threads = c.threads;
            // The three flags are set so that one click on each box reverses them, which the
            // checks after Finish rely on.
            s.AutoStartUpdate = true;
            s.AutoStartDownload = false;
            s.MinimizeToTray = false;
            ScriptedAnswers answers;
            TSetupWizard wizard(s, answers, "http://127.0.0.1:9");
            ShowAndWait(&wizard);
            auto* type = Control<QComboBox>(&wizard, "ConnectionType");
            QCOMPARE(type->currentText(), QString(c.shown));
            QCOMPARE(QApplication::focusWidget(), type);
            // The sign gives the direction: a negative number presses Up that many times.
            for (int i = 0; i < std::abs(c.downPresses); ++i)
                QTest::keyClick(type, c.downPresses > 0 ? Qt::Key_Down : Qt::Key_Up);
            for (const char* name : {"AutoStartUpdate", "AutoStartDownload", "MinimizeToTray"})
                Tick(Control<QCheckBox>(&wizard, name));
            // NextButton leads from the first page to the second, and Button9 from there to the
            // last one.
            QTest::mouseClick(Control<QPushButton>(&wizard, "NextButton"), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(&wizard, "Button9"), Qt::LeftButton);
            QCOMPARE(Control<QTabWidget>(&wizard, "WizPanel")->currentIndex(), 2);
            QCOMPARE(Shown(Control<QLabel>(&wizard, "FinishLabel")),
                     QString("Your settings will be saved when you click the \"Finish\" button."));
            QTest::mouseClick(Control<QPushButton>(&wizard, "FinishButton"), Qt::LeftButton);
            QCOMPARE(wizard.result(), int(QDialog::Accepted));
            QCOMPARE(s.Threads, c.stored);
            QVERIFY(!s.AutoStartUpdate);
            QVERIFY(s.AutoStartDownload);
            QVERIFY(s.MinimizeToTray);
            QVERIFY(answers.asked.empty());
        }
    }

    void firstRunRefusesTabClicksAndAsksBeforeClosing() {
        // RanWizard is false by default, which is what makes this a first run.
        GlobalSettings s;
        ScriptedAnswers answers;
        TSetupWizard wizard(s, answers, "http://127.0.0.1:9");
        ShowAndWait(&wizard);
        QCOMPARE(wizard.windowTitle(), QString("Setup Wizard"));
        auto* pages = Control<QTabWidget>(&wizard, "WizPanel");
        // The expected text comes from the same function the program uses, so the test checks
        // which variant is chosen and not its wording.
        QCOMPARE(Shown(Control<QLabel>(&wizard, "FinishLabel")),
                 QString::fromStdString(SetupWizardFinishText(false, "http://127.0.0.1:9")));

        {
            // Without a server the first run says that nothing is fetched.
            GlobalSettings none;
            TSetupWizard serverless(none, answers, "");
            // The label already has its text before the wizard is shown.
            QCOMPARE(
                Shown(Control<QLabel>(&serverless, "FinishLabel")),
                QString::fromStdString(SetupWizardFinishText(false, "", FirstRunNext::NoServer)));
            ShowAndWait(&serverless);
            QTest::mouseClick(Control<QPushButton>(&serverless, "NextButton"), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(&serverless, "Button9"), Qt::LeftButton);
            // The build folder is a string literal from the build system, joined here at compile
            // time. The picture is left there for a person to look at.
            const QString folder = PAGEWREN_BINARY_DIR "/test-output/settings_dialogs";
            QDir().mkpath(folder);
            QVERIFY(serverless.grab().save(folder + "/first_run_finish_no_server.png"));
            // Ends the inner wizard without the closing question. It shares answers with the outer
            // one, and the later checks expect exactly three questions.
            serverless.done(QDialog::Accepted);
        }

        ClickTab(pages, 1);
        QCOMPARE(pages->currentIndex(), 0);
        // Ctrl+Tab is the usual key for changing tabs, so it has to be refused along with the
        // clicks.
        QTest::keyClick(Control<QComboBox>(&wizard, "ConnectionType"), Qt::Key_Tab,
                        Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), 0);
        // The buttons remain the way to move on a first run: forward here, and back with Button8.
        QTest::mouseClick(Control<QPushButton>(&wizard, "NextButton"), Qt::LeftButton);
        QCOMPARE(pages->currentIndex(), 1);
        ClickTab(pages, 2);
        QCOMPARE(pages->currentIndex(), 1);
        QTest::mouseClick(Control<QPushButton>(&wizard, "Button8"), Qt::LeftButton);
        QCOMPARE(pages->currentIndex(), 0);

        // Closing asks; No keeps the wizard, Yes closes it with nothing stored.
        answers.answers = {Answer::No};
        wizard.close();
        QVERIFY(wizard.isVisible());
        answers.answers = {Answer::No};
        // Escape takes another way out of a dialog than closing its window, but it must ask the
        // same question.
        QTest::keyClick(Control<QComboBox>(&wizard, "ConnectionType"), Qt::Key_Escape);
        QVERIFY(wizard.isVisible());
        answers.answers = {Answer::Yes};
        wizard.close();
        QVERIFY(!wizard.isVisible());
        // Answering Yes counts as cancelling, not as finishing.
        QCOMPARE(wizard.result(), int(QDialog::Rejected));
        QCOMPARE(answers.asked,
                 (std::vector<std::string>{kQuitQuestion, kQuitQuestion, kQuitQuestion}));
        // Each time through the box that waits, never the one that answers itself.
        QCOMPARE(answers.waitedFor, (std::vector<std::string>{"Quit?", "Quit?", "Quit?"}));
        // Compared with new settings, as nothing in the wizard may have been stored.
        QCOMPARE(s.Threads, GlobalSettings{}.Threads);
        // Quitting does not count as having run the wizard, so the next start is a first run
        // again.
        QVERIFY(!s.RanWizard);

        // A later run changes pages by its tabs and closes without asking.
        s.RanWizard = true;
        // The wizard was built for a first run, so it has to read the changed flag before it is
        // shown again.
        wizard.Initialise();
        ShowAndWait(&wizard);
        QCOMPARE(pages->currentIndex(), 0);
        ClickTab(pages, 2);
        QCOMPARE(pages->currentIndex(), 2);
        wizard.close();
        QVERIFY(!wizard.isVisible());
        // The count is still three: closing a later run added no question.
        QCOMPARE(answers.asked.size(), size_t(3));
    }

    void getProxyFillsFromTheSessionOrSaysNoneWasFound() {
        GlobalSettings s;
        s.RanWizard = true;
        s.ProxyPort = 80;
        ScriptedAnswers answers;
        TSetupWizard wizard(s, answers, "");
        std::string session;
        // The lambda reads session each time the button is pressed, so changing the string below
        // changes what the next press finds.
        wizard.ProxySetting = [&] { return session; };
        ShowAndWait(&wizard);
        ClickTab(Control<QTabWidget>(&wizard, "WizPanel"), 1);
        auto* active = Control<QCheckBox>(&wizard, "ProxyActive");
        auto* server = Control<QLineEdit>(&wizard, "ProxyServer");
        auto* port = Control<QLineEdit>(&wizard, "ProxyPort");
        auto* notice = Control<QLabel>(&wizard, "ProxyNotice");
        auto* getProxy = Control<QPushButton>(&wizard, "GetProxy");
        QCOMPARE(Control<QLineEdit>(&wizard, "ProxyPassword")->echoMode(), QLineEdit::Password);
        QVERIFY(!server->isEnabled());

        // With an empty session setting the press shows a notice and leaves the proxy controls
        // alone, so it does not count as a change.
        QTest::mouseClick(getProxy, Qt::LeftButton);
        QCOMPARE(notice->text(), QString(kNoProxyFoundText));
        QVERIFY(!active->isChecked());
        QVERIFY(!wizard.ProxyChanged());

        // A full address as a session would give it: scheme, login, host, port and path. The host
        // and the port must end up in separate fields.
        session = "http://user:pw@gate.lan:3128/";
        QTest::mouseClick(getProxy, Qt::LeftButton);
        // A successful press clears the notice left by the failed one.
        QCOMPARE(notice->text(), QString());
        QVERIFY(active->isChecked());
        QVERIFY(server->isEnabled());
        QCOMPARE(server->text(), QString("gate.lan"));
        QCOMPARE(port->text(), QString("3128"));
        // Values filled in by the button count as a change, just like typed ones, and so lead to
        // the restart notice.
        QVERIFY(wizard.ProxyChanged());

        // Finish on a later run with a proxy change shows the restart notice.
        QTest::mouseClick(Control<QPushButton>(&wizard, "Button9"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(&wizard, "FinishButton"), Qt::LeftButton);
        QVERIFY(s.ProxyActive);
        QCOMPARE(s.ProxyServer, std::string("gate.lan"));
        QCOMPARE(s.ProxyPort, 3128);
        QCOMPARE(answers.asked, std::vector<std::string>{kRestartNotice});
    }

    // Both dialogs share their proxy controls; Tab walks them in the same
    // order, from the control before them to the one after.
    void proxyControlsTabOrder() {
        GlobalSettings s = Stored();
        s.ProxyActive = true;  // the proxy edits take the focus
        s.RanWizard = true;
        ScriptedAnswers answers;
        // Both dialogs are built on the same settings, but they are shown one after the other so
        // that they do not compete for the focus.
        TGeneralSettings prefs(s, answers, "/tmp/");
        TSetupWizard wizard(s, answers, "");
        struct Case {
            QDialog* dialog;
            QTabWidget* pages;
            int proxyPage;
            QStringList order;
        };
        // The shared part of the order is written once and then framed by the neighbours each
        // dialog has. ProxyActive is the first stop in the preferences but follows GetProxy in the
        // wizard.
        const QStringList proxy = {"ProxyActive", "ProxyAuthentication", "ProxyServer",
                                   "ProxyPort",   "ProxyUsername",       "ProxyPassword"};
        const std::vector<Case> cases = {
            {&prefs, Control<QTabWidget>(&prefs, "SettingsControl"), 2,
             proxy + QStringList{"AcceptButton"}},
            {&wizard, Control<QTabWidget>(&wizard, "WizPanel"), 1,
             QStringList{"GetProxy"} + proxy + QStringList{"Button8", "Button9"}},
        };
        for (const Case& c : cases) {
            ShowAndWait(c.dialog);
            ClickTab(c.pages, c.proxyPage);
            // The temporary byte array lives until the end of this statement, so the pointer stays
            // valid for the lookup.
            Control<QWidget>(c.dialog, c.order.front().toLatin1().constData())->setFocus();
            // The first entry is read from the focus and not taken from the table, so a control
            // that refuses the focus shows up in the comparison.
            QStringList visited{QApplication::focusWidget()->objectName()};
            for (int i = 1; i < c.order.size(); ++i) {
                // Each Tab goes to the control reached by the one before, as it would for a user.
                // A list of n names needs n - 1 presses.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                visited << QApplication::focusWidget()->objectName();
            }
            QCOMPARE(visited, c.order);
            // Gets this dialog out of the way, so that the next one can become active.
            c.dialog->hide();
        }
    }

    void wizardRestartNoticeFollowsRunAndProxyChange() {
        struct Case {
            bool ranWizard;
            bool typeInPort;
            bool notice;
        };
        // Both conditions are needed for the notice: a first run stays silent despite a new port,
        // and a later run stays silent without a proxy change.
        const std::vector<Case> cases = {
            {false, true, false}, {true, false, false}, {true, true, true}};
        for (const Case& c : cases) {
            GlobalSettings s;
            s.RanWizard = c.ranWizard;
            // Without this the port field would be disabled and would take no typing.
            s.ProxyActive = true;
            ScriptedAnswers answers;
            TSetupWizard wizard(s, answers, "");
            ShowAndWait(&wizard);
            QTest::mouseClick(Control<QPushButton>(&wizard, "NextButton"), Qt::LeftButton);
            if (c.typeInPort) Type(Control<QLineEdit>(&wizard, "ProxyPort"), "8118");
            QTest::mouseClick(Control<QPushButton>(&wizard, "Button9"), Qt::LeftButton);
            // Ctrl+Enter finishes from any control.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(!wizard.isVisible());
            QCOMPARE(wizard.result(), int(QDialog::Accepted));
            // The untouched port stays at its default of 0. On a first run the typed port is
            // stored as well, only without the notice.
            QCOMPARE(s.ProxyPort, c.typeInPort ? 8118 : 0);
            QCOMPARE(answers.asked.size(), size_t(c.notice ? 1 : 0));
        }
    }
};

}  // namespace pw

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    pw::SettingsDialogsTest test;
    // Returns the number of failed tests, so the process ends with 0 only if all of them pass.
    return QTest::qExec(&test, argc, argv);
}

#include "settings_dialogs_test.moc"
