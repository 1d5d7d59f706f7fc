#include <QSignalSpy>
#include <QTest>

#include "gui/main_screen.h"

namespace pw {

class MainScreenTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithItsTitleAndClosesCleanly() {
        auto* window = new TPWMainScreen;
        window->setAttribute(Qt::WA_DeleteOnClose);
        QSignalSpy destroyed(window, &QObject::destroyed);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QString("Pagewren"));
        QVERIFY(window->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(destroyed.count(), 1);
    }
};

}  // namespace pw

QTEST_MAIN(pw::MainScreenTest)
#include "main_screen_test.moc"
