/*
 * Takes the program from its arguments to its exit code. GlobalStartup gets two hooks, one for
 * message boxes and one that passes import paths over a local socket. A positive result leads on
 * to the error log, main window and event loop; anything else ends the run with code 0. Both ways
 * out after GlobalStartup reset the instance mutex.
 */
#include "gui/startup.h"

#include <QApplication>
#include <QLocalSocket>
#include <QMessageBox>

#include <memory>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/base/clock.h"
#include "gui/main_screen.h"

namespace pw {

bool ForwardToRunningInstance(const QString& socketName, const QStringList& importPaths) {
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(2000)) return false;
    // One command per line: the path a.pwb sends "restore", then "import a.pwb".
    QByteArray request = "restore\n";
    for (const QString& path : importPaths) request += "import " + path.toUtf8() + "\n";
    socket.write(request);
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    return true;
}

int RunProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pagewren");
    std::vector<std::string> args(argv, argv + argc);

    const ProgramOptions options = ParseProgramOptions(args);
    if (!options.error.empty()) {
        std::fprintf(stderr, "pagewren: %s\n", options.error.c_str());
        return 2;
    }
    // Set before GlobalStartup, so clock reads from there on get the chosen day.
    if (options.hasToday) SetClock(std::make_shared<ShiftedClock>(options.today));

    StartupHooks hooks;
    hooks.message = [](const std::string& text, const std::string& caption) {
        QMessageBox::warning(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
    };
    hooks.forward = [](const std::vector<std::string>& paths) {
        QStringList list;
        for (const auto& p : paths) list << QString::fromStdString(p);
        // InternalName is read when the hook runs, not when it is assigned.
        return ForwardToRunningInstance(QString::fromStdString(InstanceSocketName(TheStartup().InternalName)), list);
    };
    const int started = GlobalStartup(args, hooks, true);
    if (started <= 0) {
        TheStartup().InstanceMutex.reset();
        return 0;
    }

    ErrorLog log(TheStartup().AppFolder + "Pagewren.ERR");
    SetTheErrorLog(&log);
    int result = 0;
    {
        // The inner scope destroys the window while the log is still registered.
        TPWMainScreen window;
        window.show();
        result = QApplication::exec();
        log.SetTerminating(true);
    }
    // The log is a local, so its pointer must be cleared before return.
    SetTheErrorLog(nullptr);
    TheStartup().InstanceMutex.reset();
    return result;
}

}  // namespace pw
