// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <thread>

#include "core/app/error_log.h"
#include "gui/shell/qt_main_thread.h"
#include "gui/window/error_logger.h"

namespace pw {

// Feeds lines to an ErrorLog and checks what the listening TErrorLogger shows, first with direct
// calls on the GUI thread, then with a line posted from a worker while the GUI thread pumps
// events. Each test builds its own log and window, so line counts and colours start fresh.
class ErrorLoggerTest : public QObject {
    Q_OBJECT
  private slots:
    void linesAppearInTheirColoursAndEscapeHides() {
        ErrorLog log("");
        TErrorLogger window;
        log.AddListener(&window);
        log.AddLine("first", kLogError, "T (1)");
        log.AddLine("second", kLogError, "T (2)");
        log.AddLine("note", kLogDebug, "T (3)");
        QTextDocument* doc = window.DebugText()->document();
        QCOMPARE(doc->blockCount(), 3);
        // Reads the colour of a block's first text fragment only, so block 0 stands for the line
        // "first".
        auto colourOf = [&](int block) {
            return doc->findBlockByNumber(block)
                .begin()
                .fragment()
                .charFormat()
                .foreground()
                .color();
        };
        QCOMPARE(doc->findBlockByNumber(0).text(), QString("first"));
        QCOMPARE(colourOf(0), QColor(255, 0, 0));
        // The second error in a row is expected in a darker red than the first, 128 against 255.
        QCOMPARE(colourOf(1), QColor(128, 0, 0));
        QCOMPARE(colourOf(2), QColor(0, 0, 128));

        window.ShowLog();
        // The key press needs a window that is really on screen, so exposure comes first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QString("Error Log"));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(doc->blockCount(), 3);  // hiding keeps the lines
        // The window is destroyed before the log, which was given its address, so it is
        // unregistered here.
        log.RemoveListener(&window);
    }

    void linesPostedFromAThreadArriveThroughTheEventLoop() {
        QtMainThread main;
        ErrorLog log("");
        log.SetMainThread(&main);
        TErrorLogger window;
        log.AddListener(&window);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            log.PostLine("from a worker", kLogError, "W (1)");
            done = true;
        });
        // Joining straight away would block this thread and keep its events from running; the wait
        // pumps them for up to 10000 ms.
        QVERIFY(WaitPumping([&] { return done.load(); }, 10000));
        worker.join();
        QCOMPARE(window.DebugText()->toPlainText(), QString("from a worker"));
        QCOMPARE(log.ErrorCount(), 1);
        log.RemoveListener(&window);
    }
};

}  // namespace pw

QTEST_MAIN(pw::ErrorLoggerTest)
#include "error_logger_test.moc"
