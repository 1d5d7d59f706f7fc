// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "core/app/exe_version.h"
#include "core/app/global_startup.h"
#include "core/app/instance_lock.h"
#include "core/exchange/bookmark_writer.h"
#include "core/exchange/feed_bookmark.h"
#include "core/storage/settings_store.h"
#include "core/storage/tdm.h"
#include "gui/app/startup.h"
#include "gui/shell/instance_channel.h"
#include "support/child_process.h"
#include "support/fixed_day.h"
#include "support/temp_home.h"

namespace pw {

namespace {

const std::string kProgram = PAGEWREN_BINARY_DIR "/src/gui/pagewren";
using test::kToday;

// Waits (up to `boundMs`) until the window of `home` takes connections.
bool WaitForWindow(const QString& socketName, int boundMs) {
    QDeadlineTimer deadline(boundMs);
    while (!deadline.hasExpired()) {
        QLocalSocket probe;
        probe.connectToServer(socketName);
        if (probe.waitForConnected(200)) return true;
        QThread::msleep(50);
    }
    return false;
}

std::vector<std::string> Titles(const std::string& home) {
    GlobalSettings settings;
    TDM dm(home + "Data/", settings, TDM::Options{.busyTimeoutMs = 5000, .readOnly = true});
    std::vector<std::string> titles;
    for (const auto& info : dm.AllContent()) titles.push_back(info.Title);
    return titles;
}

// A home whose first start is done, so the window opens without the wizard
// or a download.
void PrepareHome(const test::TempHome& home) {
    GlobalSettings settings;
    TDM dm(home.Path() + "Data/", settings);
    WindowPlacement placement;
    LoadSettings(dm, placement);
    settings.AutoStartDownload = false;
    settings.RanWizard = true;
    SaveSettings(dm, placement);
}

// Writes a bookmark file with one feed titled `title`.
bool WriteFeedFile(const test::TempHome& scratch, const std::string& path,
                   const std::string& title) {
    GlobalSettings settings;
    TDM dm(scratch.Path() + "Data-" + title + "/", settings);
    Content_Info info = NewFeedBookmark(title, "http://127.0.0.1:1/" + title + ".xml", kToday);
    dm.SaveContent(info);
    return test::WriteFile(path, BookmarkFileText(dm, {info.id}));
}

std::vector<std::string> WaitForTitles(const std::string& home, size_t count) {
    QDeadlineTimer deadline(60000);
    std::vector<std::string> titles;
    while (!deadline.hasExpired()) {
        titles = Titles(home);
        if (titles.size() >= count) break;
        QThread::msleep(50);
    }
    std::sort(titles.begin(), titles.end());
    return titles;
}

}  // namespace

class InstanceChannelTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // For the program under test: the toolkit's exit is not leak-clean,
        // and its web engine trips the delete-size check when a page goes.
        setenv("ASAN_OPTIONS", "detect_leaks=0:new_delete_type_mismatch=0", 1);
    }

    void requestsSurviveTheTripWhole() {
        const QStringList paths = {"/tmp/a.pwb", "/tmp/with space/b.pwb", "/tmp/back\\slash.pwb",
                                   "/tmp/line\nbreak.pwb", "/tmp/import restore.pwb"};
        QByteArray wire = EncodeInstanceRequests(paths);
        // Arriving in two pieces, the cut inside a line.
        QByteArray buffer = wire.left(20);
        std::vector<InstanceRequest> got = TakeInstanceRequests(buffer);
        buffer += wire.mid(20);
        for (const auto& r : TakeInstanceRequests(buffer)) got.push_back(r);
        QVERIFY(buffer.isEmpty());
        QCOMPARE(got.size(), size_t(paths.size() + 1));
        QCOMPARE(int(got[0].kind), int(InstanceRequest::Restore));
        for (int i = 0; i < paths.size(); ++i) {
            QCOMPARE(int(got[i + 1].kind), int(InstanceRequest::Import));
            QCOMPARE(got[i + 1].path, paths[i]);
        }
    }

    void unknownAndEmptyLinesAreSkipped() {
        QByteArray buffer = "hello\nimport \n\nrestore\r\nimport /x.pwb\nimport /partial";
        const std::vector<InstanceRequest> got = TakeInstanceRequests(buffer);
        QCOMPARE(got.size(), size_t(2));
        QCOMPARE(int(got[0].kind), int(InstanceRequest::Restore));
        QCOMPARE(got[1].path, QString("/x.pwb"));
        QCOMPARE(buffer, QByteArray("import /partial"));
    }

    void socketNamesDifferByHome() {
        const QString a = WindowSocketName("Pagewren", "/home/a/pw/");
        QCOMPARE(a, WindowSocketName("Pagewren", "/home/a/pw/"));
        QVERIFY(a != WindowSocketName("Pagewren", "/home/b/pw/"));
        QVERIFY(a.startsWith(QString::fromStdString(InstanceSocketName("Pagewren")) + "-"));
    }

    void aServerKeepsRequestsUntilTheWindowIsReady() {
        test::TempHome home;
        const QString name = WindowSocketName("PagewrenTest", home.Path());
        InstanceServer server(name);
        QVERIFY(server.Listen());
        QStringList imported;
        int restored = 0;
        connect(&server, &InstanceServer::ImportRequested, this,
                [&](const QString& p) { imported << p; });
        connect(&server, &InstanceServer::RestoreRequested, this, [&] { ++restored; });
        QVERIFY(ForwardToRunningInstance(name, {"/a.pwb", "/b.pwb"}));
        QTRY_COMPARE_WITH_TIMEOUT(server.KeptCount(), size_t(3), 10000);
        QCOMPARE(restored, 0);
        QVERIFY(imported.isEmpty());
        server.Deliver();
        QCOMPARE(restored, 1);
        QCOMPARE(imported, (QStringList{"/a.pwb", "/b.pwb"}));
        // Later requests are handed over as they come.
        QVERIFY(ForwardToRunningInstance(name, {"/c.pwb"}));
        QTRY_COMPARE_WITH_TIMEOUT(imported.size(), 3, 10000);
        QCOMPARE(restored, 2);
    }

    void aStaleSocketFileDoesNotStopTheWindow() {
        test::TempHome home;
        const QString name = WindowSocketName("PagewrenTest", home.Path());
        // A socket file left by a window that ended without removing it.
        const QByteArray path = (QDir::tempPath() + "/" + name).toUtf8();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(QString::fromUtf8(path)));
        QVERIFY(!ForwardToRunningInstance(name, {}, 300));

        InstanceServer server(name);
        QVERIFY(server.Listen());
        QVERIFY(ForwardToRunningInstance(name, {}, 5000));
    }

    void relativeImportPathsBecomeAbsolute() {
        const std::string cwd = QDir::currentPath().toStdString();
        const std::vector<std::string> args =
            WithAbsoluteImportPaths({"pagewren", "/I", "a.pwb", "-i", "/abs/b.pwb", "a.pwb", "/i"});
        const std::vector<std::string> expected = {
            "pagewren", "/I", cwd + "/a.pwb", "-i", "/abs/b.pwb", "a.pwb", "/i"};
        QCOMPARE(args, expected);
    }

    void aSecondStartHandsItsImportToTheRunningWindow() {
        test::TempHome home;
        test::TempHome elsewhere;
        PrepareHome(home);
        QVERIFY(WriteFeedFile(elsewhere, elsewhere / "forwarded.pwb", "Forwarded Feed"));
        const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                              "XDG_DATA_HOME=" + (home / "xdg"),
                                              "XDG_DATA_DIRS=" + (home / "system")};
        test::ChildProcess first(
            {kProgram, "--home", home.Path(), "--today", "2003-12-05", "/-AUTOUPDATE"}, "", env);
        std::string internal = TExeVersion(kProgram).InternalName();
        if (internal.empty()) internal = "pagewren";
        QVERIFY2(WaitForWindow(WindowSocketName(internal, ResolveHomeFolder(home.Path())), 60000),
                 first.Stderr().c_str());

        // The second start names the file relative to its own folder.
        const QString oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QString::fromStdString(elsewhere.Path())));
        const test::ProcessResult second =
            test::RunProcess({kProgram, "--home", home.Path(), "/i", "forwarded.pwb"}, "", env);
        QDir::setCurrent(oldCwd);
        QVERIFY2(second.exitCode == 0, second.err.c_str());
        QCOMPARE(WaitForTitles(home.Path(), 1), std::vector<std::string>{"Forwarded Feed"});

        first.Signal(SIGTERM);
        const int code = first.Wait();
        if (code != 0) qWarning("%s", first.Stderr().c_str());
        QCOMPARE(code, 0);
        // With no system entry for it, the desktop learns the bookmark file
        // type from the window.
        QVERIFY(QFileInfo::exists(
            QString::fromStdString(home / "xdg/applications/org.pagewren.Pagewren.desktop")));
        QVERIFY(QFileInfo::exists(QString::fromStdString(home / "xdg/mime/packages/pagewren.xml")));
    }

    // The window answers a damaged file with a box of its own, whose event
    // loop once deleted the connection under the channel's feet.
    void theWindowOutlivesDamagedMissingAndManyStarts() {
        test::TempHome home;
        test::TempHome elsewhere;
        PrepareHome(home);
        QVERIFY(WriteFeedFile(elsewhere, elsewhere / "one.pwb", "One"));
        QVERIFY(WriteFeedFile(elsewhere, elsewhere / "two.pwb", "Two"));
        QVERIFY(test::WriteFile(elsewhere / "damaged.pwb", "\x01\x02 not a bookmark file <<<"));
        const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                              "XDG_DATA_HOME=" + (home / "xdg")};
        test::ChildProcess first(
            {kProgram, "--home", home.Path(), "--today", "2003-12-05", "/-AUTOUPDATE"}, "", env);
        std::string internal = TExeVersion(kProgram).InternalName();
        if (internal.empty()) internal = "pagewren";
        const QString socketName = WindowSocketName(internal, ResolveHomeFolder(home.Path()));
        QVERIFY2(WaitForWindow(socketName, 60000), first.Stderr().c_str());

        {
            // A start whose request comes after the connection, and which
            // leaves while the window's box is up.
            QLocalSocket slow;
            slow.connectToServer(socketName);
            QVERIFY(slow.waitForConnected(5000));
            QThread::msleep(300);
            slow.write(EncodeInstanceRequests({QString::fromStdString(elsewhere / "damaged.pwb")}));
            QVERIFY(slow.waitForBytesWritten(2000));
            slow.disconnectFromServer();
        }
        QThread::msleep(500);
        const test::ProcessResult several = test::RunProcess(
            {kProgram, "--home", home.Path(), "/i", elsewhere / "damaged.pwb", "/i",
             elsewhere / "missing.pwb", "/i", elsewhere / "one.pwb", "/i", elsewhere / "two.pwb"},
            "", env);
        QVERIFY2(several.exitCode == 0, several.err.c_str());
        for (int i = 0; i < 20; ++i) {
            const test::ProcessResult again = test::RunProcess(
                {kProgram, "--home", home.Path(), "/i", elsewhere / "one.pwb"}, "", env);
            QVERIFY2(again.exitCode == 0, (std::to_string(i) + ": " + again.err).c_str());
        }
        // The first good file arrives; its summary waits for the user, and the
        // requests behind it wait their turn (nobody answers here).
        QCOMPARE(WaitForTitles(home.Path(), 1), (std::vector<std::string>{"One"}));
        QVERIFY2(WaitForWindow(socketName, 5000), first.Stderr().c_str());

        // The waiting box does not keep the window from ending.
        first.Signal(SIGTERM);
        const int code = first.Wait();
        QVERIFY2(code == 0, first.Stderr().c_str());
    }

    // A request kept while the window is made is handed over as the window
    // starts; the box it opens must end on the signal as one opened later
    // does (it once ran before the main loop, which then never ended).
    void aHandOverBoxEndsOnTheSignal_data() {
        QTest::addColumn<bool>("whileMade");
        QTest::newRow("kept while the window is made") << true;
        QTest::newRow("handed to the running window") << false;
    }

    void aHandOverBoxEndsOnTheSignal() {
        QFETCH(bool, whileMade);
        test::TempHome home;
        test::TempHome elsewhere;
        PrepareHome(home);
        QVERIFY(WriteFeedFile(elsewhere, elsewhere / "one.pwb", "One"));
        const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                              "XDG_DATA_HOME=" + (home / "xdg")};
        test::ChildProcess first(
            {kProgram, "--home", home.Path(), "--today", "2003-12-05", "/-AUTOUPDATE"}, "", env);
        std::string internal = TExeVersion(kProgram).InternalName();
        if (internal.empty()) internal = "pagewren";
        const QString socketName = WindowSocketName(internal, ResolveHomeFolder(home.Path()));
        const QStringList paths = {QString::fromStdString(elsewhere / "one.pwb")};
        // The channel listens before the window is made: a request sent at
        // once is read and kept while the window is still being built.
        if (whileMade) {
            QVERIFY2(ForwardToRunningInstance(socketName, paths, 60000), first.Stderr().c_str());
        } else {
            QVERIFY2(WaitForWindow(socketName, 60000), first.Stderr().c_str());
            // Time for the window to be made and its loop to run.
            QThread::msleep(3000);
            QVERIFY2(ForwardToRunningInstance(socketName, paths, 5000), first.Stderr().c_str());
        }
        // The import is saved; a moment later its summary box is up and
        // waits for the user.
        QCOMPARE(WaitForTitles(home.Path(), 1), (std::vector<std::string>{"One"}));
        QThread::msleep(300);
        first.Signal(SIGTERM);
        const int code = first.Wait(std::chrono::seconds(20));
        QVERIFY2(code == 0, (std::to_string(code) + ": " + first.Stderr()).c_str());
    }

    // Without a display the toolkit would abort; the information options
    // need none, and a start says why it cannot open the window.
    void withoutADisplay() {
        test::TempHome home;
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        const QByteArray display = qgetenv("DISPLAY");
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        qunsetenv("QT_QPA_PLATFORM");
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        const test::ProcessResult help = test::RunProcess({kProgram, "--help"});
        const test::ProcessResult version = test::RunProcess({kProgram, "--version"});
        const test::ProcessResult start =
            test::RunProcess({kProgram, "--home", home.Path(), "/-AUTOUPDATE"});
        qputenv("QT_QPA_PLATFORM", "xcb");
        const test::ProcessResult chosen =
            test::RunProcess({kProgram, "--home", home.Path(), "/-AUTOUPDATE"});
        qputenv("QT_QPA_PLATFORM", platform);
        if (!display.isEmpty()) qputenv("DISPLAY", display);
        if (!wayland.isEmpty()) qputenv("WAYLAND_DISPLAY", wayland);

        QVERIFY2(help.exitCode == 0, help.err.c_str());
        QVERIFY2(help.out.find("Usage: pagewren") != std::string::npos, help.out.c_str());
        QVERIFY2(help.out.find("/i FILE") != std::string::npos, help.out.c_str());
        QVERIFY2(version.exitCode == 0, version.err.c_str());
        const TExeVersion block(kProgram);
        QCOMPARE(version.out, block.ProductName() + " " + block.FileVersion() + "\n");
        QCOMPARE(start.exitCode, 1);
        QVERIFY2(start.err.find("no display") != std::string::npos, start.err.c_str());
        QCOMPARE(chosen.exitCode, 1);
        QVERIFY2(chosen.err.find("no display") != std::string::npos, chosen.err.c_str());
        // Nothing was started on the home.
        QVERIFY(!QFileInfo::exists(QString::fromStdString(home / "Data")));
    }

    void aLockedHomeThatDoesNotAnswerIsReported() {
        test::TempHome home;
        InstanceLock lock;  // as a pagewren-cli download holds it
        QVERIFY(lock.TryAcquire(ResolveHomeFolder(home.Path())));
        const test::ProcessResult result =
            test::RunProcess({kProgram, "--home", home.Path(), "/-AUTOUPDATE"}, "",
                             {"QT_QPA_PLATFORM=offscreen", "XDG_DATA_HOME=" + (home / "xdg")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.find("does not answer") != std::string::npos, result.err.c_str());
        QVERIFY(!QFileInfo::exists(QString::fromStdString(home / "Data")));
    }
};

}  // namespace pw

QTEST_MAIN(pw::InstanceChannelTest)
#include "instance_channel_test.moc"
