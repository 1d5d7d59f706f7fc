// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM and SIGINT end the window in every state, a modal dialog open or
// not: each case is a process of its own that gets the signal.
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLocalSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/app/exe_version.h"
#include "core/app/global_startup.h"
#include "core/base/clock.h"
#include "core/storage/settings_store.h"
#include "core/storage/tdm.h"
#include "gui/app/startup.h"
#include "gui/shell/instance_channel.h"
#include "gui/window/main_screen.h"
#include "support/child_process.h"
#include "support/fixed_day.h"
#include "support/temp_home.h"

namespace pw {

namespace {

const std::string kProgram = PAGEWREN_BINARY_DIR "/src/gui/pagewren";
std::string gSelf;

// What the child opens once its window is up.
const std::map<std::string, std::function<void(TPWMainScreen&)>>& Openers() {
    static const std::map<std::string, std::function<void(TPWMainScreen&)>> openers = {
        {"setup wizard", [](TPWMainScreen& w) { w.findChild<QAction*>("RunWizard")->trigger(); }},
        {"preferences", [](TPWMainScreen& w) { w.findChild<QAction*>("Preferences1")->trigger(); }},
        {"add bookmark",
         [](TPWMainScreen& w) { w.findChild<QAction*>("AddBookmark1")->trigger(); }},
        {"about", [](TPWMainScreen& w) { w.findChild<QAction*>("About1")->trigger(); }},
        {"question",
         [](TPWMainScreen& w) {
             w.Ask().AskAndWait("Go on?", "Question", BoxStyle{Buttons::YesNo, BoxIcon::Question});
         }},
        {"no dialog", [](TPWMainScreen&) {}},
    };
    return openers;
}

// The child: the window on `home`, the signals handled as the program does,
// then `what` opened. Says "open <dialog class>" when a modal dialog shows
// (or "open" at once with none), "ended" when its event loop has returned.
int RunChild(int argc, char** argv, const std::string& home, const std::string& what) {
    QApplication app(argc, argv);
    if (::chdir(home.c_str()) != 0) return 3;
    GlobalStartupStruct& g = TheStartup();
    g.AppFolder = home;
    g.FileVersion = "2.0.1.7";
    AutoUpdateAllowed() = false;
    SetClock(std::make_shared<FixedClock>(DateTime{test::kToday, test::kTenOClock}));
    int result = 0;
    {
        MainScreenOptions options;
        options.registerFileType = false;
        TPWMainScreen window(options);
        EndOnSignals(&app, [&window] { window.EndNow(); });
        window.resize(900, 600);
        window.show();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&watch, what] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal && what != "no dialog") return;
            std::printf("open %s\n", modal ? modal->metaObject()->className() : "");
            std::fflush(stdout);
            watch.stop();
        });
        watch.start(20);
        QTimer::singleShot(0, &window, [&window, what] { Openers().at(what)(window); });
        result = QApplication::exec();
        std::printf("ended\n");
        std::fflush(stdout);
    }
    return result;
}

std::vector<std::string> ChildEnv() {
    return {"QT_QPA_PLATFORM=offscreen", "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu",
            "QTWEBENGINE_DISABLE_SANDBOX=1"};
}

void PresetSettings(const test::TempHome& home, bool ranWizard) {
    GlobalSettings settings;
    TDM dm(home.Path() + "Data/", settings);
    WindowPlacement placement;
    LoadSettings(dm, placement);
    settings.AutoStartDownload = false;
    settings.ShowTip = false;
    settings.RanWizard = ranWizard;
    SaveSettings(dm, placement);
}

WindowPlacement SavedPlacement(const test::TempHome& home) {
    GlobalSettings settings;
    TDM dm(home.Path() + "Data/", settings, TDM::Options{.busyTimeoutMs = 5000, .readOnly = true});
    WindowPlacement placement;
    LoadSettings(dm, placement);
    return placement;
}

// Sends `signal` and returns the exit code, failing when the end takes
// longer than two seconds.
int EndWith(test::ChildProcess& child, int signal) {
    const auto sent = std::chrono::steady_clock::now();
    child.Signal(signal);
    const int code = child.Wait(std::chrono::seconds(10));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - sent);
    if (took > std::chrono::seconds(2)) {
        qWarning("the end took %lld ms", static_cast<long long>(took.count()));
        return -1;
    }
    return code;
}

}  // namespace

class EndSignalTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // For the children: the toolkit's exit is not leak-clean, and its web
        // engine trips the delete-size check when a page goes.
        setenv("ASAN_OPTIONS", "detect_leaks=0:new_delete_type_mismatch=0", 1);
    }

    void eachDialogEndsOnTheSignal_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("setup wizard, SIGINT") << "setup wizard" << SIGINT << "pw::TSetupWizard";
        QTest::newRow("preferences") << "preferences" << SIGTERM << "pw::TGeneralSettings";
        QTest::newRow("add bookmark") << "add bookmark" << SIGTERM << "pw::TAddFeature";
        QTest::newRow("about") << "about" << SIGTERM << "pw::TAboutBox";
        QTest::newRow("question") << "question" << SIGTERM << "pw::TAutoKillBox";
        QTest::newRow("no dialog, SIGINT") << "no dialog" << SIGINT << "";
    }

    void eachDialogEndsOnTheSignal() {
        QFETCH(QString, what);
        QFETCH(int, signal);
        QFETCH(QString, dialog);
        test::TempHome home;
        PresetSettings(home, true);
        test::ChildProcess child({gSelf, "--child", home.Path(), what.toStdString()}, "",
                                 ChildEnv());
        const std::string shown = "open " + dialog.toStdString() + "\n";
        QVERIFY2(child.WaitForStdout(shown, std::chrono::seconds(60)),
                 (child.Stdout() + child.Stderr()).c_str());
        const int code = EndWith(child, signal);
        QVERIFY2(code == 0, (std::to_string(code) + "\n" + child.Stderr()).c_str());
        QVERIFY2(child.Stdout().find("ended") != std::string::npos, child.Stderr().c_str());
        // The settings were saved as on a normal close.
        const WindowPlacement placement = SavedPlacement(home);
        QCOMPARE(placement.Width, 900);
        QCOMPARE(placement.Height, 600);
    }

    // The program itself, started on a home whose first start is not done
    // (the setup wizard opens before the event loop runs) and on one where
    // the window just waits.
    void theProgramEndsOnTheSignal_data() {
        QTest::addColumn<bool>("ranWizard");
        QTest::newRow("in the first-start wizard") << false;
        QTest::newRow("at rest") << true;
    }

    void theProgramEndsOnTheSignal() {
        QFETCH(bool, ranWizard);
        test::TempHome home;
        PresetSettings(home, ranWizard);
        std::vector<std::string> env = ChildEnv();
        env.push_back("XDG_DATA_HOME=" + (home / "xdg"));
        test::ChildProcess program({kProgram, "--home", home.Path(), "/-AUTOUPDATE"}, "", env);
        std::string internal = TExeVersion(kProgram).InternalName();
        if (internal.empty()) internal = "pagewren";
        const QString socketName = WindowSocketName(internal, ResolveHomeFolder(home.Path()));
        // The window listens before it asks its first questions.
        QDeadlineTimer deadline(60000);
        bool listening = false;
        while (!listening && !deadline.hasExpired()) {
            QLocalSocket probe;
            probe.connectToServer(socketName);
            listening = probe.waitForConnected(200);
            if (!listening) QThread::msleep(50);
        }
        QVERIFY2(listening, program.Stderr().c_str());
        // Time for the wizard to come up.
        QThread::msleep(1500);
        const int code = EndWith(program, SIGTERM);
        QVERIFY2(code == 0, program.Stderr().c_str());
        QVERIFY(HasPlacement(SavedPlacement(home)));
    }
};

}  // namespace pw

int main(int argc, char** argv) {
    pw::gSelf = std::filesystem::read_symlink("/proc/self/exe").string();
    if (argc == 4 && std::string(argv[1]) == "--child")
        return pw::RunChild(1, argv, argv[2], argv[3]);
    QApplication app(argc, argv);
    pw::EndSignalTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "end_signal_test.moc"
