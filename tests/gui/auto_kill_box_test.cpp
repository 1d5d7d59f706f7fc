#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "gui/widgets/auto_kill_box.h"

namespace pw {

class AutoKillBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void buttonsAndTheAnswerWhenLeftAlone_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("captions");  // left, middle, right ("" hidden)
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("icon");
        QTest::newRow("308 yes/no exclamation second default")
            << 308 << QStringList{"", "&Yes", "&No"} << 7 << true;
        QTest::newRow("36 yes/no question") << 36 << QStringList{"", "&Yes", "&No"} << 6 << true;
        QTest::newRow("0 ok") << 0 << QStringList{"", "", "&Ok"} << 1 << false;
        QTest::newRow("3 yes/no/cancel")
            << 3 << QStringList{"&Yes", "&No", "&Cancel"} << 6 << false;
        QTest::newRow("2 abort/retry/ignore")
            << 2 << QStringList{"&Abort", "&Retry", "&Ignore"} << 3 << false;
        QTest::newRow("5 retry/cancel") << 5 << QStringList{"", "&Retry", "&Cancel"} << 4 << false;
        QTest::newRow("1 ok/cancel second default")
            << (1 | 256) << QStringList{"", "&Ok", "&Cancel"} << 2 << false;
        QTest::newRow("3 third default")
            << (3 | 512) << QStringList{"&Yes", "&No", "&Cancel"} << 2 << false;
        QTest::newRow("64 information") << 64 << QStringList{"", "", "&Ok"} << 1 << true;
    }

    void buttonsAndTheAnswerWhenLeftAlone() {
        QFETCH(int, flags);
        QFETCH(QStringList, captions);
        QFETCH(int, answer);
        QFETCH(bool, icon);
        TAutoKillBox box;
        box.SetTickInterval(5);
        QStringList seen;
        bool iconShown = false;
        QTimer::singleShot(0, &box, [&] {
            for (int i = 0; i < 3; ++i)
                seen << (box.Button(i)->isVisible() ? box.Button(i)->text() : QString());
            iconShown = box.Image()->isVisible();
        });
        QCOMPARE(box.ShowAutoClose("Question?", "Caption", flags), answer);
        QCOMPARE(seen, captions);
        QCOMPARE(iconShown, icon);
    }

    void captionCountsDownFromFiveToZero() {
        TAutoKillBox box;
        box.SetTickInterval(5);
        QStringList titles;
        connect(&box, &QWidget::windowTitleChanged, this, [&](const QString& t) { titles << t; });
        QCOMPARE(box.ShowAutoClose("Delete it?", "Delete Group", 36), 6);
        QStringList expected;
        expected
            << "Delete Group (Auto-Close in 5 seconds)";  // shown, then the first tick keeps it
        for (int n = 4; n >= 0; --n)
            expected << QString("Delete Group (Auto-Close in %1 seconds)").arg(n);
        QCOMPARE(titles, expected);
    }

    void escapePressesTheCancelButtonWhereThereIsOne_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("answer");
        QTest::newRow("ok") << 0 << 1;
        QTest::newRow("yes/no") << 4 << 7;
        QTest::newRow("yes/no/cancel") << 3 << 2;
        QTest::newRow("abort/retry/ignore ignores Escape") << 2 << 3;  // left alone: Abort
    }

    void escapePressesTheCancelButtonWhereThereIsOne() {
        QFETCH(int, flags);
        QFETCH(int, answer);
        TAutoKillBox box;
        box.SetTickInterval(20);
        QTimer::singleShot(0, &box, [&] { QTest::keyClick(&box, Qt::Key_Escape); });
        QCOMPARE(box.ShowAutoClose("Text", "Caption", flags), answer);
    }

    void aPressedButtonAnswersAtOnce() {
        TAutoKillBox box;
        box.SetTickInterval(60000);
        QTimer::singleShot(0, &box, [&] { box.Button(0)->click(); });
        QCOMPARE(box.ShowAutoClose("Text", "Caption", 2), 3);
        QCOMPARE(box.Countdown(), 6);
    }

    void withoutADefaultTheBoxWaitsForTheUser() {
        TAutoKillBox box;
        box.SetTickInterval(5);
        QTimer::singleShot(200, &box, [&] {
            QVERIFY(box.isVisible());
            // The count runs out after seven ticks, however slowly they come.
            QTRY_COMPARE_WITH_TIMEOUT(box.windowTitle(), QString("Caption"), 10000);
            QVERIFY(box.isEnabled());
            box.Button(2)->click();
        });
        QCOMPARE(box.ShowAutoClose("Text", "Caption", 256), 1);
    }
};

}  // namespace pw

QTEST_MAIN(pw::AutoKillBoxTest)
#include "auto_kill_box_test.moc"
