// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "gui/widgets/auto_kill_box.h"

// Runs TAutoKillBox through real ShowAutoClose calls and checks the answer it returns when it is
// left alone, when a key or button is pressed, and when its countdown has no button to press. The
// call blocks until the box is answered, so a test that must look at or press something on the
// open box queues a timer first and compares results afterwards. SetTickInterval shortens the
// countdown, or stretches it so far that it cannot interfere. BoxStyle and Answer are declared as
// metatypes because they travel through QTest data columns.
Q_DECLARE_METATYPE(pw::BoxStyle)
Q_DECLARE_METATYPE(pw::Answer)

namespace pw {

class AutoKillBoxTest : public QObject {
    Q_OBJECT
  private slots:
    // Captions fill the three slots from the right: Ok sits alone in slot 2 and a two-button box
    // leaves slot 0 empty. The default button is counted from the first visible one, so Second in
    // YesNo gives No, Third in YesNoCancel gives Cancel, and a style that names no default gives
    // the first.
    void buttonsAndTheAnswerWhenLeftAlone_data() {
        QTest::addColumn<BoxStyle>("style");
        QTest::addColumn<QStringList>("captions");  // left, middle, right ("" hidden)
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("icon");
        QTest::newRow("yes/no exclamation second default")
            << BoxStyle{Buttons::YesNo, BoxIcon::Exclamation, DefaultButton::Second}
            << QStringList{"", "&Yes", "&No"} << Answer::No << true;
        QTest::newRow("yes/no question") << BoxStyle{Buttons::YesNo, BoxIcon::Question}
                                         << QStringList{"", "&Yes", "&No"} << Answer::Yes << true;
        QTest::newRow("ok") << BoxStyle{Buttons::Ok} << QStringList{"", "", "&Ok"} << Answer::Ok
                            << false;
        QTest::newRow("yes/no/cancel")
            << BoxStyle{Buttons::YesNoCancel} << QStringList{"&Yes", "&No", "&Cancel"}
            << Answer::Yes << false;
        QTest::newRow("abort/retry/ignore")
            << BoxStyle{Buttons::AbortRetryIgnore} << QStringList{"&Abort", "&Retry", "&Ignore"}
            << Answer::Abort << false;
        QTest::newRow("retry/cancel")
            << BoxStyle{Buttons::RetryCancel} << QStringList{"", "&Retry", "&Cancel"}
            << Answer::Retry << false;
        QTest::newRow("ok/cancel second default")
            << BoxStyle{Buttons::OkCancel, BoxIcon::None, DefaultButton::Second}
            << QStringList{"", "&Ok", "&Cancel"} << Answer::Cancel << false;
        QTest::newRow("yes/no/cancel third default")
            << BoxStyle{Buttons::YesNoCancel, BoxIcon::None, DefaultButton::Third}
            << QStringList{"&Yes", "&No", "&Cancel"} << Answer::Cancel << false;
        QTest::newRow("information") << BoxStyle{Buttons::Ok, BoxIcon::Information}
                                     << QStringList{"", "", "&Ok"} << Answer::Ok << true;
    }

    void buttonsAndTheAnswerWhenLeftAlone() {
        QFETCH(BoxStyle, style);
        QFETCH(QStringList, captions);
        QFETCH(Answer, answer);
        QFETCH(bool, icon);
        TAutoKillBox box;
        box.SetTickInterval(5);
        QStringList seen;
        bool iconShown = false;
        // The zero timer fires inside the event loop of ShowAutoClose, when the box is already on
        // screen. After the call returns, isVisible would be false for every button.
        QTimer::singleShot(0, &box, [&] {
            for (int i = 0; i < 3; ++i)
                seen << (box.Button(i)->isVisible() ? box.Button(i)->text() : QString());
            iconShown = box.Image()->isVisible();
        });
        QCOMPARE(box.ShowAutoClose("Question?", "Caption", style), answer);
        QCOMPARE(seen, captions);
        QCOMPARE(iconShown, icon);
    }

    void captionCountsDownFromFiveToZero() {
        TAutoKillBox box;
        box.SetTickInterval(5);
        QStringList titles;
        // windowTitleChanged is emitted only for a real change, so the first tick, which writes
        // the same 5 seconds again, adds no entry.
        connect(&box, &QWidget::windowTitleChanged, this, [&](const QString& t) { titles << t; });
        QCOMPARE(box.ShowAutoClose("Delete it?", "Delete Group",
                                   BoxStyle{Buttons::YesNo, BoxIcon::Question}),
                 Answer::Yes);
        QStringList expected;
        expected
            << "Delete Group (Auto-Close in 5 seconds)";  // shown, then the first tick keeps it
        // The first entry plus n = 4 down to 0 makes six titles.
        for (int n = 4; n >= 0; --n)
            expected << QString("Delete Group (Auto-Close in %1 seconds)").arg(n);
        QCOMPARE(titles, expected);
    }

    void escapePressesTheCancelButtonWhereThereIsOne_data() {
        QTest::addColumn<BoxStyle>("style");
        QTest::addColumn<Answer>("answer");
        // Left alone, the yes/no and yes/no/cancel boxes would answer Yes, so No and Cancel can
        // only come from the key.
        QTest::newRow("ok") << BoxStyle{Buttons::Ok} << Answer::Ok;
        QTest::newRow("yes/no") << BoxStyle{Buttons::YesNo} << Answer::No;
        QTest::newRow("yes/no/cancel") << BoxStyle{Buttons::YesNoCancel} << Answer::Cancel;
        QTest::newRow("abort/retry/ignore ignores Escape")
            << BoxStyle{Buttons::AbortRetryIgnore} << Answer::Abort;  // left alone: Abort
    }

    void escapePressesTheCancelButtonWhereThereIsOne() {
        QFETCH(BoxStyle, style);
        QFETCH(Answer, answer);
        // Keys just after the last box answered itself go nowhere.
        QTest::qWait(50);
        TAutoKillBox box;
        box.SetTickInterval(20);
        QTimer::singleShot(0, &box, [&] { QTest::keyClick(&box, Qt::Key_Escape); });
        QCOMPARE(box.ShowAutoClose("Text", "Caption", style), answer);
    }

    void aPressedButtonAnswersAtOnce() {
        TAutoKillBox box;
        // At a minute a tick the countdown cannot answer before the click does.
        box.SetTickInterval(60000);
        QTimer::singleShot(0, &box, [&] { box.Button(0)->click(); });
        QCOMPARE(box.ShowAutoClose("Text", "Caption", BoxStyle{Buttons::AbortRetryIgnore}),
                 Answer::Abort);
        // Abort is also what the countdown would have chosen. A count still at 6, its value before
        // any tick, shows that the click gave the answer.
        QCOMPARE(box.Countdown(), 6);
    }

    void withoutADefaultTheBoxWaitsForTheUser() {
        TAutoKillBox box;
        box.SetTickInterval(5);
        // An Ok box has no second button, so the countdown ends with nothing to press. Seven ticks
        // of 5 ms take about 35 ms; at 200 ms the box must still be open, and its title returns to
        // the bare caption.
        QTimer::singleShot(200, &box, [&] {
            QVERIFY(box.isVisible());
            // The count runs out after seven ticks, however slowly they come.
            QTRY_COMPARE_WITH_TIMEOUT(box.windowTitle(), QString("Caption"), 10000);
            QVERIFY(box.isEnabled());
            box.Button(2)->click();
        });
        QCOMPARE(box.ShowAutoClose("Text", "Caption",
                                   BoxStyle{Buttons::Ok, BoxIcon::None, DefaultButton::Second}),
                 Answer::Ok);
    }

    void theBoxGrowsToItsTitleAndItsText() {
        const QString caption = "Import RSS OPML";
        const QString line = "Imported 120 feeds from the file, 4 of them already present";
        TAutoKillBox box;
        box.SetTickInterval(60000);
        int width = 0;
        int textWidth = 0;
        // Sizes are read while the box is open, after showing it has laid it out. Return on the Ok
        // button then ends the blocking call.
        QTimer::singleShot(0, &box, [&] {
            width = box.width();
            textWidth = box.TextBox()->width();
            const QString folder = PAGEWREN_BINARY_DIR "/test-output/auto_kill_box";
            QDir().mkpath(folder);
            box.grab().save(folder + "/grown.png");
            QTest::keyClick(box.Button(2), Qt::Key_Return);
        });
        box.ShowAutoClose(line, caption, BoxStyle{Buttons::Ok});
        QVERIFY(width >= box.fontMetrics().horizontalAdvance(box.windowTitle()) + 100);
        QVERIFY(textWidth >= box.TextBox()->fontMetrics().horizontalAdvance(line));
    }

    // The long text is 24 characters repeated 8 times, 192 in all. Length or three lines make a
    // plain or information Ok box wait; a question or an exclamation counts down however long its
    // text is.
    void aLongReportWaitsAndAQuestionDoesNot_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<BoxStyle>("style");
        QTest::addColumn<bool>("waits");
        const QString longText = QString("A new version is ready. ").repeated(8);
        QTest::newRow("long report") << longText << BoxStyle{Buttons::Ok} << true;
        QTest::newRow("three lines") << "one\ntwo\nthree" << BoxStyle{Buttons::Ok} << true;
        QTest::newRow("short report") << "Done." << BoxStyle{Buttons::Ok} << false;
        QTest::newRow("long summary")
            << longText << BoxStyle{Buttons::Ok, BoxIcon::Information} << true;
        QTest::newRow("long question") << longText << BoxStyle{Buttons::YesNo} << false;
        QTest::newRow("long warning")
            << longText << BoxStyle{Buttons::Ok, BoxIcon::Exclamation} << false;
    }

    void aLongReportWaitsAndAQuestionDoesNot() {
        QFETCH(QString, text);
        QFETCH(BoxStyle, style);
        QFETCH(bool, waits);
        QCOMPARE(TellsSomethingLong(text.toStdString(), style), waits);
        BoxQuestions questions(nullptr, 5);
        QString title;
        QObject context;  // no late look at the next row's box
        // After 300 ms a box that counts down has answered itself and no modal widget is left, so
        // the title stays empty. A waiting box is still there under its bare caption and has to be
        // closed here, or Ask would never return.
        QTimer::singleShot(300, &context, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return;  // answered itself
            title = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Escape);
            // Escape may leave the box open; the click on the right-hand button then closes it.
            if (QApplication::activeModalWidget() == box)
                QTest::mouseClick(box->findChild<QPushButton*>("Button3"), Qt::LeftButton);
        });
        questions.Ask(text.toStdString(), "Caption", style);
        QCOMPARE(title == "Caption", waits);
    }

    // Once the box has answered itself, keys are swallowed for a short while, so that typing meant
    // for the box does not land in the window below. A is sent at once and vanishes; B, 150 ms
    // later, arrives.
    void aKeyJustAfterTheBoxAnsweredItselfGoesNowhere() {
        QLineEdit below;
        below.show();
        below.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&below));
        TAutoKillBox box;
        box.SetTickInterval(100);
        QCOMPARE(box.ShowAutoClose("Text", "Caption", BoxStyle{Buttons::Ok}), Answer::Ok);
        // The swallowing is tied to the box closing by itself, so this is checked before the keys
        // are sent.
        QVERIFY(box.ClosedItself());
        QTest::keyClick(&below, Qt::Key_A);
        QCOMPARE(below.text(), QString());
        QTest::qWait(150);
        QTest::keyClick(&below, Qt::Key_B);
        QCOMPARE(below.text(), QString("b"));
    }
};

}  // namespace pw

QTEST_MAIN(pw::AutoKillBoxTest)
#include "auto_kill_box_test.moc"
