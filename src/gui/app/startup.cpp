#include "gui/app/startup.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>

#include "core/app/error_log.h"
#include "core/app/exe_version.h"
#include "core/app/global_startup.h"
#include "core/base/clock.h"
#include "core/base/text.h"
#include "gui/shell/app_icons.h"
#include "gui/shell/file_type_registration.h"
#include "gui/shell/instance_channel.h"
#include "gui/shell/splash_screen.h"
#include "gui/shell/texts.h"
#include "gui/views/viewer_schemes.h"
#include "gui/widgets/auto_kill_box.h"
#include "gui/window/main_screen.h"

namespace pw {

namespace {

int gSignalPipe[2] = {-1, -1};

void OnEndSignal(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(gSignalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the message loop, so the window saves its settings
// and stops its processors as on a normal close.
void QuitOnEndSignals(QObject* owner) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char byte;
        [[maybe_unused]] ssize_t n = ::read(gSignalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// The name the single-instance channel is known by: the version block's
// internal name, else the program file's name.
std::string ChannelInternalName() {
    std::string name = TExeVersion().InternalName();
    if (name.empty())
        name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    return name;
}

void Notice(const std::string& message, const std::string& caption) {
    std::fprintf(stderr, "pagewren: %s\n", message.c_str());
    BoxQuestions box;
    box.Ask(message, caption, BoxStyle{Buttons::Ok, BoxIcon::Exclamation});
}

}  // namespace

std::vector<std::string> WithAbsoluteImportPaths(std::vector<std::string> args) {
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        const std::string lowered = ToLowerAscii(args[i]);
        if (lowered != "/i" && lowered != "-i") continue;
        ++i;
        if (!args[i].empty())
            args[i] = QFileInfo(QString::fromStdString(args[i])).absoluteFilePath().toStdString();
    }
    return args;
}

int RunProgram(int argc, char** argv) {
    // The web view's engine refuses to start its sandbox for root; a root
    // session (the install script's ./run) still gets a working viewer.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The viewer's address schemes and its shared GL contexts must be set up
    // before the application object exists.
    RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(gui_text::kProgramName);
    QApplication::setWindowIcon(ProgramIcon());
    // Desktops (Wayland's app id among them) match the windows to the menu
    // entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(QString(kDesktopEntryName).remove(".desktop"));
    // The window may live in the tray; the program ends when it closes.
    QApplication::setQuitOnLastWindowClosed(false);
    const CommandLine line =
        ParseCommandLine(WithAbsoluteImportPaths(std::vector<std::string>(argv, argv + argc)));
    if (!line.options.error.empty()) {
        std::fprintf(stderr, "pagewren: %s\n", line.options.error.c_str());
        return 2;
    }
    if (line.options.hasToday) SetClock(std::make_shared<ShiftedClock>(line.options.today));
    const std::string& home = line.home;
    const QString socketName = WindowSocketName(ChannelInternalName(), home);

    QPointer<TSplashScreen> splash = new TSplashScreen;
    splash->show();
    splash->SplashStatus("Initializing...");

    bool forwarded = false;
    StartupHooks hooks;
    hooks.status = [&splash](const std::string& text) {
        if (splash) splash->SplashStatus(text);
    };
    hooks.message = [](const std::string& text, const std::string& caption) {
        QMessageBox::warning(nullptr, QString::fromStdString(caption),
                             QString::fromStdString(text));
    };
    hooks.forward = [&](const std::vector<std::string>& paths) {
        QStringList list;
        for (const auto& p : paths) list << QString::fromStdString(p);
        forwarded = ForwardToRunningInstance(socketName, list);
        return forwarded;
    };
    const int started = GlobalStartup(line, hooks, true);
    if (started <= 0) {
        delete splash;
        TheStartup().InstanceMutex.reset();
        if (started < 0) return 1;
        if (forwarded) return 0;
        // The home is locked (a pagewren-cli download, or a window still
        // starting or ending) but nothing takes the request.
        Notice("Pagewren is already at work on " + home +
                   " but does not answer. If pagewren-cli is downloading there, try again when it "
                   "has finished.",
               gui_text::kNotAnsweringCaption);
        return 1;
    }

    InstanceServer server(socketName);
    const bool listening = server.Listen();
    QuitOnEndSignals(&app);
    int result = 0;
    try {
        MainScreenOptions windowOptions;
        windowOptions.splash = splash;
        TPWMainScreen window(windowOptions);
        if (!listening)
            LogLineTo(
                "A second start cannot reach this window: " + server.ErrorString().toStdString(),
                kLogError, PW_HERE);
        QObject::connect(&server, &InstanceServer::RestoreRequested, &window,
                         &TPWMainScreen::RestoreFromTray);
        QObject::connect(&server, &InstanceServer::ImportRequested, &window,
                         &TPWMainScreen::ForwardedImport);
        QObject::connect(&window, &TPWMainScreen::Closed, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        window.FormCreate();
        window.show();
        server.Deliver();
        QTimer::singleShot(0, &window, &TPWMainScreen::FirstIdle);
        result = QApplication::exec();
    } catch (const std::exception& e) {
        delete splash;
        QMessageBox::critical(nullptr, gui_text::kCaption, QString::fromStdString(e.what()));
        result = 1;
    }
    TheStartup().InstanceMutex.reset();
    return result;
}

}  // namespace pw
