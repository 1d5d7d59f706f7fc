// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/startup.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "core/app/error_log.h"
#include "core/app/exe_version.h"
#include "core/app/global_startup.h"
#include "core/authoring/feed_hand_over.h"
#include "core/base/clock.h"
#include "core/base/text.h"
#include "gui/shell/app_icons.h"
#include "gui/shell/file_type_registration.h"
#include "gui/shell/instance_channel.h"
#include "gui/shell/splash_screen.h"
#include "gui/shell/texts.h"
#include "gui/shell/translations.h"
#include "gui/views/viewer_schemes.h"
#include "gui/widgets/accessible_names.h"
#include "gui/widgets/auto_kill_box.h"
#include "gui/window/main_screen.h"

namespace pw {

namespace {

constexpr const char* kUsageText =
    "Usage: pagewren [--home DIR] [--today WHEN] [/i FILE]... [FEED]... [SWITCH]...\n"
    "Collects daily comics, pictures, page cut-outs and feeds in a window.\n"
    "\n"
    "  --home DIR     the home folder (default $PAGEWREN_HOME, else\n"
    "                 $XDG_DATA_HOME/pagewren/)\n"
    "  --today WHEN   the clock starts at YYYY-MM-DD[THH:MM:SS]\n"
    "  /i FILE        imports the bookmark file FILE; may be given more than once\n"
    "  FEED           a feed: address or a downloaded feed file opens Add RSS Feed\n"
    "  /-AUTOUPDATE   skips this start's update check (also /UPDATED)\n"
    "  /+DEVELOPER    developer mode on (/-DEVELOPER: off)\n"
    "  /?             shows the switches in a box\n"
    "  --help, -h     shows this text\n"
    "  --version      shows the version\n"
    "\n"
    "A second start on the same home hands its files to the running window.\n"
    "pagewren-cli runs the downloads without a window.\n";

constexpr const char* kNoDisplayText =
    "pagewren: no display to open the window on (DISPLAY or WAYLAND_DISPLAY is not set, as "
    "QT_QPA_PLATFORM needs); pagewren-cli runs the downloads without one\n";

int gSignalPipe[2] = {-1, -1};
// Set once SIGTERM or SIGINT arrived: nothing more is started.
bool gEnding = false;

void OnEndSignal(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(gSignalPipe[1], &byte, 1);
}

// Answers --help and --version without a display. Returns the exit code,
// or -1 to go on.
int AnswerInfoOptions(const std::vector<std::string>& args) {
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::fputs(kUsageText, stdout);
            return 0;
        }
        if (args[i] == "--version") {
            const TExeVersion version;
            const std::string name =
                version.ProductName().empty() ? std::string("Pagewren") : version.ProductName();
            std::printf("%s %s\n", name.c_str(), version.FileVersion().c_str());
            return 0;
        }
    }
    return -1;
}

// Whether the toolkit has a display to open on; without one it would abort.
// A platform chosen by QT_QPA_PLATFORM or -platform that needs no display
// (offscreen, vnc, ...) is left to the toolkit.
bool HasDisplay(const std::vector<std::string>& args) {
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (size_t i = 1; i + 1 < args.size(); ++i)
        if (args[i] == "-platform" || args[i] == "--platform")
            platform = QString::fromStdString(args[i + 1]);
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platform.isEmpty()) return x11 || wayland;
    if (platform.startsWith("xcb")) return x11;
    if (platform.startsWith("wayland")) return wayland;
    return true;
}

// The name the single-instance channel is known by: the version block's
// internal name, else the program file's name.
std::string ChannelInternalName() {
    std::string name = TExeVersion().InternalName();
    if (name.empty())
        name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    return name;
}

// The terminal gets the English line (scripts read it), the box the
// user's language.
void Notice(const std::string& message, const QString& shown, const std::string& caption) {
    std::fprintf(stderr, "pagewren: %s\n", message.c_str());
    BoxQuestions box;
    box.Ask(shown.toStdString(), caption, BoxStyle{Buttons::Ok, BoxIcon::Exclamation});
}

// Ends every dialog that runs its own event loop: the program ends from
// wherever it waits, the first-start wizard among them.
void EndOpenDialogs() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible()) dialog->done(QDialog::Rejected);
    }
}

}  // namespace

// SIGTERM and SIGINT end the program as a normal close does: the window
// saves its settings and stops its processors on the way out. The handler
// only writes a byte; the work happens in the event loop, which also runs
// in every modal dialog. `onEnd` tells the window.
void EndOnSignals(QObject* owner, std::function<void()> onEnd) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalPipe) != 0) {
        LogLineTo(std::string("SIGTERM cannot end the window: ") + std::strerror(errno), kLogError,
                  PW_HERE);
        return;
    }
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [onEnd = std::move(onEnd)] {
        char bytes[16];
        while (::read(gSignalPipe[0], bytes, sizeof bytes) > 0) {
        }
        gEnding = true;
        if (onEnd) onEnd();
        EndOpenDialogs();
        // Leaves every running event loop, the nested ones of the dialogs
        // too, and makes each one started later return at once.
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool EndSignalled() {
    return gEnding;
}

namespace {

// The desktop hands files over as file: addresses.
std::string LocalPathOf(const std::string& argument) {
    if (ToLowerAscii(argument.substr(0, 7)) != "file://") return argument;
    const QUrl url(QString::fromStdString(argument));
    return url.isLocalFile() ? url.toLocalFile().toStdString() : argument;
}

}  // namespace

std::vector<std::string> WithAbsoluteImportPaths(std::vector<std::string> args) {
    std::vector<std::string> out;
    if (!args.empty()) out.push_back(args[0]);
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string lowered = ToLowerAscii(args[i]);
        if ((lowered == "/i" || lowered == "-i") && i + 1 < args.size()) {
            std::string path = LocalPathOf(args[++i]);
            if (!path.empty() && !IsFeedAddress(path))
                path = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
            out.insert(out.end(), {args[i - 1], path});
            continue;
        }
        if (lowered == "--home" || lowered == "--today" || lowered == "-platform" ||
            lowered == "--platform") {
            out.push_back(args[i]);
            if (i + 1 < args.size()) out.push_back(args[++i]);
            continue;
        }
        // What a browser hands over: a feed: address, or a downloaded feed
        // file, travels as an import, which the window opens in Add RSS Feed.
        const std::string arg = LocalPathOf(args[i]);
        const QFileInfo file(QString::fromStdString(arg));
        if (IsFeedAddress(arg)) {
            out.insert(out.end(), {"/i", arg});
        } else if (file.isFile() && FeedHandOverOf(arg)) {
            out.insert(out.end(), {"/i", file.absoluteFilePath().toStdString()});
        } else {
            out.push_back(args[i]);
        }
    }
    return out;
}

int RunProgram(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    if (const int code = AnswerInfoOptions(args); code >= 0) return code;
    if (!HasDisplay(args)) {
        std::fputs(kNoDisplayText, stderr);
        return 1;
    }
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
    // The user's language, by LANGUAGE and LANG; English needs nothing.
    InstallTranslations(app);
    QApplication::setWindowIcon(ProgramIcon());
    // Screen readers get every control's caption as its name.
    new ControlNaming(&app);
    // Desktops (Wayland's app id among them) match the windows to the menu
    // entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(QString(kDesktopEntryName).remove(".desktop"));
    // The window may live in the tray; the program ends when it closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // Set while the window exists: the end signals tell it to stop its
    // downloads and to start nothing more.
    QPointer<TPWMainScreen> shownWindow;
    EndOnSignals(&app, [&shownWindow] {
        if (shownWindow) shownWindow->EndNow();
    });
    const CommandLine line = ParseCommandLine(WithAbsoluteImportPaths(args));
    if (!line.options.error.empty()) {
        std::fprintf(stderr, "pagewren: %s\n", line.options.error.c_str());
        return 2;
    }
    if (line.options.hasToday) SetClock(std::make_shared<ShiftedClock>(line.options.today));
    const std::string& home = line.home;
    const QString socketName = WindowSocketName(ChannelInternalName(), home);

    QPointer<TSplashScreen> splash = new TSplashScreen;
    splash->show();
    splash->SplashStatus(gui_text::kInitializing);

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
        if (forwarded || gEnding) return 0;
        // The home is locked (a pagewren-cli download, or a window still
        // starting or ending) but nothing takes the request.
        constexpr const char* kNotAnswering = QT_TRANSLATE_NOOP(
            "gui_text",
            "Pagewren is already at work on %1 but does not answer. If pagewren-cli is "
            "downloading there, try again when it has finished.");
        Notice(QString(kNotAnswering).arg(QString::fromStdString(home)).toStdString(),
               gui_text::Tr(kNotAnswering).arg(QString::fromStdString(home)),
               gui_text::kNotAnsweringCaption);
        return 1;
    }

    if (gEnding) {
        delete splash;
        TheStartup().InstanceMutex.reset();
        return 0;
    }
    InstanceServer server(socketName);
    const bool listening = server.Listen();
    int result = 0;
    try {
        MainScreenOptions windowOptions;
        windowOptions.splash = splash;
        TPWMainScreen window(windowOptions);
        shownWindow = &window;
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
        // A signal may come while the window is made or asks its first
        // questions; the loop then is not entered at all (it would clear
        // the request to end).
        if (!gEnding) window.FormCreate();
        if (!gEnding) {
            window.show();
            // The kept requests open boxes with loops of their own: they run
            // inside the main loop, so that a signal there ends it too. Run
            // before it, a box took the signal and the loop started after
            // it never ended. Nothing between the check and exec() runs
            // events.
            QTimer::singleShot(0, &window, [&server, &window] {
                server.Deliver();
                if (!gEnding) window.FirstIdle();
            });
            result = QApplication::exec();
        }
    } catch (const std::exception& e) {
        delete splash;
        QMessageBox::critical(nullptr, gui_text::kCaption, QString::fromStdString(e.what()));
        result = 1;
    }
    TheStartup().InstanceMutex.reset();
    return result;
}

}  // namespace pw
