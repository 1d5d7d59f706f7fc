// SPDX-License-Identifier: GPL-3.0-or-later
// The add-bookmark wizard driven by clicks and keys: the manual path to a
// stored bookmark whose script runs, the page flow, Cancel, the Test button
// and a capture's source download.
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidgetItem>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/authoring/capture_result.h"
#include "core/authoring/wizard_script.h"
#include "core/library/codes_help.h"
#include "core/library/script_calls.h"
#include "core/storage/tdm.h"
#include "gui/authoring/add_bookmark_wizard.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/views/viewer_schemes.h"
#include "modal_helper.h"
#include "support/child_process.h"
#include "support/local_http_server.h"
#include "window_fixture.h"

namespace pw {

namespace {

using test::kToday;

// A real picture of 3 by 2 pixels, as PNG.
std::string Picture() {
    // The size matters: testShowsTheFetchedPictureAndStoresNothing expects exactly 3 by 2 back.
    // The fill gives every pixel a defined value, since a new QImage starts uninitialised.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs a device open for writing. The buffer writes straight into bytes, so
    // bytes is declared first and outlives it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Looks a control up by object name and type, at any depth below w. A missing name and a wrong
// type both end the run through qFatal, so callers use the result without a null check.
template <typename T>
T* Child(QWidget& w, const char* name) {
    T* child = w.findChild<T*>(name);
    if (!child) qFatal("no control %s", name);
    return child;
}

}  // namespace

// Drives one wizard per test function through its named controls, as a user would. Qt Test calls
// init() before and cleanup() after each private slot and each data row, so no entry, bookmark or
// served page carries over from one test to the next.
class AddBookmarkWizardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowHome> home_;
    // Declared between home_ and wizard_, so even without cleanup() the members would go in the
    // order wizard, server, home.
    std::unique_ptr<test::LocalHttpServer> server_;
    std::unique_ptr<TAddFeature> wizard_;

    // Valid only between init() and cleanup(); outside them wizard_ is null.
    TAddFeature& W() { return *wizard_; }
    QPushButton* Button(const char* name) { return Child<QPushButton>(W(), name); }
    QLineEdit* Edit(const char* name) { return Child<QLineEdit>(W(), name); }
    // Checks first that a user could press the button, because a disabled button would swallow the
    // click without a word. A failed QVERIFY2 returns from this helper only: the test is marked as
    // failed, but the calling function runs on.
    void Click(const char* name) {
        QPushButton* b = Button(name);
        QVERIFY2(b->isEnabled() && b->isVisible(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Replaces the whole text: everything is selected and deleted, then the new text arrives key
    // by key, so the wizard reacts to each change as it does to real typing.
    void Type(const char* name, const QString& text) {
        QLineEdit* edit = Edit(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Chooses an entry of a list with the arrow keys.
    void Choose(const char* name, int index) {
        // The index has to be an entry the arrow keys can reach, since the loops below stop only
        // once the current index gets there. At most one of them does any work, depending on which
        // side of the target the list starts.
        auto* box = Child<QComboBox>(W(), name);
        box->setFocus();
        while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
    }
    std::string Url(const std::string& path) const { return server_->Url(path); }

    // Start -> Image -> Title & Author -> Dates -> Counters -> Script.
    void WalkImagePath(const std::string& address, const QString& title) {
        // Entry 1 of the list leads to the Image page. Every step compares CurrentPage(), so a
        // wrong turn is reported where it happens and not as a missing control later.
        Choose("ContentType", 1);
        Click("NextButton");
        QCOMPARE(W().CurrentPage(), WizardPage::Image);
        // Next has to be off while the address is empty. The referrer typed below is not needed
        // for it: onlyTheWizardChangesPages moves on with the address alone.
        QVERIFY(!Button("NextFromImage")->isEnabled());
        Type("ImageURLEdit", QString::fromStdString(address));
        Type("ImageReferrerEdit", QString::fromStdString(Url("/comics")));
        Click("NextFromImage");
        QCOMPARE(W().CurrentPage(), WizardPage::TitleAuthor);
        QVERIFY(!Button("TitleNext")->isEnabled());
        Type("TitleEdit", title);
        Type("AuthorNameEdit", "Joe");
        Click("TitleNext");
        QCOMPARE(W().CurrentPage(), WizardPage::Dates);
        // Dates and Counters are left at their defaults, and Next is enabled on both without any
        // entry.
        Click("NextFromDate");
        QCOMPARE(W().CurrentPage(), WizardPage::Counters);
        Click("CounterNext");
        QCOMPARE(W().CurrentPage(), WizardPage::Script);
    }

  private slots:
    // The window comes first, because the wizard is built from its Dm() and Log().
    void init() {
        home_ = std::make_unique<test::WindowHome>();
        home_->Open();
        server_ = std::make_unique<test::LocalHttpServer>();
        wizard_ = std::make_unique<TAddFeature>(home_->window->Dm(), home_->window->Log());
        wizard_->show();
        wizard_->activateWindow();
        // The key tests depend on focus, which needs an active window. If this check fails, Qt
        // Test skips the test function and reports the failure here.
        QVERIFY(QTest::qWaitForWindowActive(wizard_.get()));
    }
    // Takes things down in the reverse order of init(): the wizard goes before the window whose
    // data manager and log it was given.
    void cleanup() {
        wizard_.reset();
        server_.reset();
        home_.reset();
    }

    void opensOnTheStartPageWithTheManualPathAndTheHelperUnavailable() {
        auto* tabs = Child<QTabWidget>(W(), "PageControl");
        // Tab 0 is the start page and the only one visible; the loop therefore starts at 1.
        for (int i = 1; i < tabs->count(); ++i) QVERIFY(!tabs->isTabVisible(i));
        // The doubled ampersand is how Qt writes a literal one in a tab label; tabText returns it
        // as set, while the screen shows a single one.
        QCOMPARE(tabs->tabText(1), QString("Text && HTML"));
        auto* helper = Child<QComboBox>(W(), "HelperBox");
        QCOMPARE(helper->currentText(), QString("No, I want to do it manually."));
        // Whether a single entry is enabled is not offered by QComboBox itself, so the test goes
        // to the model behind the list.
        auto* model = qobject_cast<QStandardItemModel*>(helper->model());
        QVERIFY(!model->item(0)->isEnabled());
        QVERIFY(model->item(0)->toolTip().contains("not available yet"));
        QVERIFY(!Child<QCheckBox>(W(), "ProcessURL")->isChecked());
        QVERIFY(!Child<QCheckBox>(W(), "ProcessURL")->isEnabled());
        QVERIFY(!Child<QDateEdit>(W(), "ProcessDate")->isEnabled());
        QCOMPARE(Child<QDateEdit>(W(), "ProcessDate")->date(), QDate(2003, 12, 5));
        // "Auto Detect with Helper" leads nowhere on the manual path.
        QCOMPARE(Child<QComboBox>(W(), "ContentType")->currentIndex(), 0);
        QVERIFY(!Button("NextButton")->isEnabled());
        QVERIFY(!Child<QWidget>(W(), "SourcePanel")->isVisible());
        // A concrete content type is what enables Next here. Entry 6 leads to the ParsedImage
        // page.
        Choose("ContentType", 6);
        QVERIFY(Button("NextButton")->isEnabled());
        Click("NextButton");
        QCOMPARE(W().CurrentPage(), WizardPage::ParsedImage);
        // Next wants the address and the image match.
        Type("ParsedImageURLEdit", "http://example.test/page");
        // One of the two required fields is not enough; only the match typed next enables the
        // button.
        QVERIFY(!Button("NextFromParsedImage")->isEnabled());
        Type("ImageMatch", "strip.gif");
        QVERIFY(Button("NextFromParsedImage")->isEnabled());
    }

    // Follows a bookmark all the way: typed into the pages, stored in the data manager, shown in
    // the window's tree, and finally run by the command line program against the same local
    // server.
    void theManualPathStoresAnImageBookmarkWhoseScriptRunsForTwoDays() {
        const std::string picture = Picture();
        server_->Serve("/strip20031204.png", picture, "image/png");
        server_->Serve("/strip20031205.png", picture, "image/png");
        // The date codes expand per day: for 2003-12-04 the address becomes /strip20031204.png,
        // the first of the two files served above.
        const std::string address = Url("/strip%YYYY%%MM%%DD%.png");
        WalkImagePath(address, "Daily Strip");
        // The editor text goes through ScriptFromEditor before the comparison, so the check is on
        // the script and not on how the editor lays it out.
        QCOMPARE(ScriptFromEditor(
                     Child<QPlainTextEdit>(W(), "OutputScript")->toPlainText().toStdString()),
                 BuildDownloadImageCall(address, Url("/comics"), 0));
        // Back skips Counters; what was typed there stays.
        Click("ScriptBack");
        QCOMPARE(W().CurrentPage(), WizardPage::Dates);
        QVERIFY(!W().PageVisible(WizardPage::Script));
        // Takes Saturday out of the download days; the effect is checked below in FeaturesDays.
        QTest::mouseClick(Child<QCheckBox>(W(), "SaturdayCheckbox"), Qt::LeftButton);
        Click("NextFromDate");
        Type("CounterStartEdit", "5");
        Click("CounterNext");
        // The access key of "&Save" (the button answers with an animated click).
        QTest::keyClick(W().windowHandle(), Qt::Key_S, Qt::AltModifier);
        // The animated click finishes only after the event loop has run for a moment, so the
        // result is polled and not read once.
        QTRY_COMPARE(W().result(), int(QDialog::Accepted));

        const std::vector<Content_Info> all = home_->window->Dm().AllContent();
        QCOMPARE(all.size(), size_t{1});
        const Content_Info& row = all[0];
        QCOMPARE(row.id, W().SavedId());
        QCOMPARE(row.Title, std::string("Daily Strip"));
        QCOMPARE(row.Author, std::string("Joe"));
        // The same call as before going back: neither the weekday nor the counter start became
        // part of the script.
        QCOMPARE(row.Scripts, BuildDownloadImageCall(address, Url("/comics"), 0));
        QCOMPARE(row.Group, 1);
        QCOMPARE(row.Subscribed, 1);
        // The typed start of 5 is stored as the counter before it, 5 - 1 = 4.
        QCOMPARE(row.LastCounter, 4);
        // One bit per weekday: all seven make 127, and without Saturday's 64 that leaves 63.
        QCOMPARE(row.FeaturesDays, 63);
        QCOMPARE(row.FileType, 1);
        // The next download is set one day back, so with today at 2003-12-05 it is 2003-12-04.
        QCOMPARE(row.NextDownloadDate, kToday - 1);
        // The window's tree shows it at once.
        QTreeWidgetItem* item =
            home_->window->Subscriptions().ItemFor(NodeRef{TreeNodeKind::Bookmark, row.id});
        // Stops the test before the null pointer would be used on the next line.
        QVERIFY(item);
        QCOMPARE(item->text(0), QString("Daily Strip"));

        // The stored script works: pagewren-cli runs it for two days.
        test::TempHome cliHome;
        // A home of its own keeps these files apart from the window's. The "-" stands in the place
        // of a script file, and the script text is handed to RunProcess as its second argument.
        // The fixed --today keeps the run independent of the real clock.
        const test::ProcessResult r =
            test::RunProcess({PAGEWREN_CLI, "--home", cliHome.Path(), "--today",
                              "2003-12-05T10:00:00", "script", "-", "--title", row.Title,
                              "--author", row.Author, "--date", "2003-12-04", "--to", "2003-12-05"},
                             row.Scripts);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QString::fromStdString(r.err), QString());
        // File names carry the date as month, day and two-digit year: 2003-12-04 gives 120403.
        // Comparing the bytes shows that the picture arrived whole.
        QCOMPARE(test::ReadFile(cliHome / "Content/Daily Strip/Daily Strip-120403.png"), picture);
        QCOMPARE(test::ReadFile(cliHome / "Content/Daily Strip/Daily Strip-120503.png"), picture);
    }

    // Tries the tab widget's own ways of switching pages, by mouse and by Ctrl+Tab, and expects
    // the wizard to stay put; only its Next and Back buttons may move it.
    void onlyTheWizardChangesPages() {
        Choose("ContentType", 1);
        Click("NextButton");
        auto* tabs = Child<QTabWidget>(W(), "PageControl");
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QCOMPARE(W().CurrentPage(), WizardPage::Image);
        QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(tabs, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(W().CurrentPage(), WizardPage::Image);
        // Back hides the content page; a page shown again keeps its text.
        Type("ImageURLEdit", "http://example.test/a.gif");
        // This is the Back button of the Image page.
        Click("Button3");
        QCOMPARE(W().CurrentPage(), WizardPage::Start);
        QVERIFY(!W().PageVisible(WizardPage::Image));
        Click("NextButton");
        QCOMPARE(Edit("ImageURLEdit")->text(), QString("http://example.test/a.gif"));
        Click("NextFromImage");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1 + 1).center());
        QCOMPARE(W().CurrentPage(), WizardPage::TitleAuthor);
        // Back returns to the content page the user came from, and the page just left is hidden
        // again.
        Click("TitleBack");
        QCOMPARE(W().CurrentPage(), WizardPage::Image);
        QVERIFY(!W().PageVisible(WizardPage::TitleAuthor));
    }

    // Two ways out, one expected behaviour. Each row gets a fresh wizard from init().
    void cancelAndEscapeStoreNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelAndEscapeStoreNothing() {
        QFETCH(bool, escape);
        auto leave = [&] {
            if (escape)
                QTest::keyClick(&W(), Qt::Key_Escape);
            else
                Click("CancelButton");
        };
        // Untouched, the wizard closes at once.
        leave();
        QCOMPARE(W().result(), int(QDialog::Rejected));
        QVERIFY(!W().isVisible());

        // After typed entries it asks first: No keeps them, Yes throws them away.
        W().show();
        QVERIFY(QTest::qWaitForWindowActive(&W()));
        WalkImagePath("http://example.test/a.gif", "Kept Out");
        // The order counts: No must come first, because it leaves the wizard open with its
        // entries, which the Yes round then needs in order to be asked again.
        for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            QString asked;
            // The handler is set up before leave(), since the question is modal and leave() does
            // not return until it has been answered.
            test::WhenModalShows([&](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                if (!box) return;
                asked = box->text();
                if (answer == QMessageBox::No) {
                    const QString folder = PAGEWREN_BINARY_DIR "/test-output/add_bookmark_wizard";
                    QDir().mkpath(folder);
                    // Keeps a picture of the question in the build tree for people to look at;
                    // nothing compares it.
                    box->grab().save(folder + "/discard_question.png");
                }
                QTest::mouseClick(box->button(answer), Qt::LeftButton);
            });
            leave();
            // If no question came up, asked is still empty and the comparison fails.
            QCOMPARE(asked,
                     QString("This bookmark has not been saved. Discard what was captured and "
                             "typed?"));
            QCOMPARE(W().isVisible(), answer == QMessageBox::No);
        }
        QCOMPARE(W().result(), int(QDialog::Rejected));
        QVERIFY(home_->window->Dm().AllContent().empty());
    }

    // Nothing is typed here: a capture alone has to count as unsaved work.
    void aCaptureIsNotThrownAwayByEscape() {
        CaptureResult capture;
        capture.Kind = kCaptureImage;
        capture.Day = kToday;
        capture.Address = "http://example.test/strip.gif";
        capture.PageAddress = "http://example.test/";
        capture.Title = "Strip";
        QVERIFY(W().ApplyCapture(capture));
        // Checked separately, because a wizard that simply ignored Escape would stay visible as
        // well.
        bool asked = false;
        test::WhenModalShows([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            if (!box) return;
            asked = true;
            QTest::keyClick(box, Qt::Key_Escape);  // Escape in the box is No
        });
        QTest::keyClick(&W(), Qt::Key_Escape);
        QVERIFY(asked);
        QVERIFY(W().isVisible());
        QVERIFY(W().Captured());
    }

    void codesAndViewSourceShowThePanelAndGrowTheForm() {
        Choose("ContentType", 5);
        Click("NextButton");
        QVERIFY(!Button("ViewSourceButton")->isEnabled());
        // Measured before the panel opens, so the test checks the growth of 170 and not an
        // absolute height that depends on fonts and style.
        const int height = W().height();
        Click("CodesButton");
        QTRY_COMPARE(W().height(), height + 170);
        QCOMPARE(
            ScriptFromEditor(Child<QPlainTextEdit>(W(), "SourceCode")->toPlainText().toStdString()),
            ScriptFromEditor(CodesHelpText()));
        // The button is a toggle: the second click hides the panel and gives the height back.
        Click("CodesButton");
        QTRY_COMPARE(W().height(), height);
        QVERIFY(!Child<QWidget>(W(), "SourcePanel")->isVisible());
        // Leaving a page raises its toggle and hides the panel.
        Click("CodesButton");
        Type("URLEdit", "http://example.test/");
        Click("NextFromText");
        QVERIFY(!Child<QWidget>(W(), "SourcePanel")->isVisible());
        // The toggle has to come up together with the panel, or the next click on it would only
        // switch it off.
        QVERIFY(!Button("CodesButton")->isChecked());
    }

    void testShowsTheFetchedPictureAndStoresNothing() {
        server_->Serve("/strip.png", Picture(), "image/png");
        WalkImagePath(Url("/strip.png"), "Trial Strip");
        Click("TestButton");
        // The script runs on after the click returns, so the test polls for its end, for up to 60
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!W().TestRunning(), 60000);
        auto* picture = Child<QLabel>(W(), "TestPicture");
        QVERIFY(picture->isVisible());
        // The wizard keeps the picture's dimensions in this property, so the check does not depend
        // on how large the label is drawn.
        QCOMPARE(picture->property("pictureSize").toSize(), QSize(3, 2));
        QVERIFY(!Child<QTextBrowser>(W(), "TestOutput")->toPlainText().isEmpty());
        const QString log = Child<QPlainTextEdit>(W(), "TestLog")->toPlainText();
        QVERIFY2(!log.contains("Error"), qPrintable(log));
        QVERIFY2(log.endsWith("The script fetched 1 item."), qPrintable(log));
        // One test run means exactly one request; the page is not fetched a second time for the
        // display.
        QCOMPARE(server_->Hits("/strip.png"), 1);
        TDM& dm = home_->window->Dm();
        // A trial leaves no trace: no bookmark, no retrieved item and no folder under the window's
        // home.
        QVERIFY(dm.AllContent().empty());
        QCOMPARE(dm.RetrievedItems().Size(), size_t{0});
        QVERIFY(!std::filesystem::exists(home_->home / "Content/Trial Strip"));
    }

    void testShowsTheErrorLinesOfABrokenAddress() {
        // Nothing is served under this path, so the download fails.
        WalkImagePath(Url("/gone.png"), "Broken Strip");
        Click("TestButton");
        QTRY_VERIFY_WITH_TIMEOUT(!W().TestRunning(), 60000);
        const QString log = Child<QPlainTextEdit>(W(), "TestLog")->toPlainText();
        // The date in the message is today's, 2003-12-05, as month, day and two-digit year.
        QVERIFY2(log.contains("Unable to Download Broken Strip (12-05-03)"), qPrintable(log));
        QVERIFY(log.contains("The script fetched nothing."));
        QVERIFY(Child<QLabel>(W(), "TestPicture")->pixmap().isNull());
        // After a failure the button is available again, so the user can correct the address and
        // retry.
        QVERIFY(Button("TestButton")->isEnabled());
    }

    void aTextCaptureDownloadsThePageSourceForItsMarkers() {
        const std::string page =
            "<html><head><title>The daily page</title></head><body><p>menu and other things "
            "here</p><div id='strip'>Today's joke</div><p>footer text, copyright and "
            "more</p></body></html>";
        // The handler adds the received Referer header to the page as a trailing comment. That
        // makes the referrer the wizard sent visible in PageSource() further down.
        server_->Get("/page20031205.html", [&](const httplib::Request& req,
                                               httplib::Response& res) {
            res.set_content(page + "<!-- " + req.get_header_value("Referer") + " -->", "text/html");
        });
        CaptureResult capture;
        // With this set, the captured day is looked for in the address: 20031205 turns into
        // %YYYY%%MM%%DD%, as the check of URLEdit shows.
        capture.UseDate = true;
        capture.Kind = kCaptureText;
        capture.Day = kToday;
        capture.Address = Url("/page20031205.html");
        capture.PageAddress = Url("/index.html");
        capture.ElementHtml = "<div id='strip'>Today's joke</div>";
        capture.Title = "Joke";
        capture.Author = "Ann";
        // The source is downloaded inside this call, so the checks can follow at once without
        // waiting.
        QVERIFY(W().ApplyCapture(capture));
        QVERIFY(W().Captured());
        QCOMPARE(Child<QComboBox>(W(), "ContentType")->currentText(), QString("Parsed HTML"));
        QCOMPARE(Edit("URLEdit")->text().toStdString(), Url("/page%YYYY%%MM%%DD%.html"));
        QCOMPARE(Edit("ReferrerEdit")->text().toStdString(), Url("/index.html"));
        // Only the presence of the markers is checked, so their exact length and position in the
        // page may change without breaking this test.
        QVERIFY(!Edit("IgnoreBefore")->text().isEmpty());
        QVERIFY(!Edit("IgnoreAfter")->text().isEmpty());
        QVERIFY(W().PageSource().find("<!-- " + Url("/index.html") + " -->") != std::string::npos);
        QCOMPARE(Edit("TitleEdit")->text(), QString("Joke"));
        // The captured title alone satisfies a page that has not been visited yet.
        QVERIFY(Button("TitleNext")->isEnabled());
        Click("NextButton");
        QCOMPARE(W().CurrentPage(), WizardPage::TextHtml);
        Click("ViewSourceButton");
        QCOMPARE(Child<QPlainTextEdit>(W(), "SourceCode")->toPlainText().toStdString(),
                 W().PageSource());
    }

    // The server holds the response back, so the download cannot finish by itself and only Cancel
    // ends it.
    void theSourceDownloadCanBeCancelledFromItsStatusWindow() {
        server_->ServeStalled("/slow.html", "<html>");
        CaptureResult capture;
        capture.Kind = kCaptureText;
        capture.Day = kToday;
        capture.Address = Url("/slow.html");
        capture.ElementHtml = "<p>x</p>";
        capture.Title = "Slow";
        QString shown;
        // A std::function and not auto, because the lambda has to name itself to be scheduled
        // again. The reference stays valid while ApplyCapture blocks below.
        std::function<void()> cancelWhenShown = [&] {
            auto* cancel = qApp->findChild<QPushButton*>("StatusCancelButton");
            // Top-level windows are not children of the application object, so the search has to
            // go through each of them.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (!cancel) cancel = top->findChild<QPushButton*>("StatusCancelButton");
            // Waits for the request to reach the server as well, so that Cancel hits a download
            // under way and not one about to start. Until then it looks again every 10 ms.
            if (!cancel || !cancel->isVisible() || server_->Hits("/slow.html") == 0) {
                QTimer::singleShot(10, this, cancelWhenShown);
                return;
            }
            // Read before the click, since the status window may be gone afterwards.
            shown = cancel->parentWidget()->findChild<QLabel*>("StatusLabel")->text();
            QTest::mouseClick(cancel, Qt::LeftButton);
        };
        // Scheduled first, because ApplyCapture returns only when the download has ended; the
        // timer fires in the event loop it runs meanwhile.
        QTimer::singleShot(0, this, cancelWhenShown);
        // Cancelling the download does not reject the capture: the call still succeeds, but the
        // source reads NOTFOUND and no markers are derived.
        QVERIFY(W().ApplyCapture(capture));
        QCOMPARE(shown, QString("Downloading HTML Source Code..."));
        QCOMPARE(W().PageSource(), std::string("NOTFOUND"));
        QVERIFY(Edit("IgnoreBefore")->text().isEmpty());
        // Lets go of the held response before cleanup() destroys the server.
        server_->Release();
    }

    void anAttachedHelperRunsOnNextAndOnlyACaptureMovesOn() {
        struct Call {
            DayNumber day;
            bool useDate;
            int32_t kind;
        };
        std::vector<Call> calls;
        std::optional<CaptureResult> answer;
        W().SetCaptureHelper([&](DayNumber day, bool useDate, int32_t kind) {
            calls.push_back({day, useDate, kind});
            return answer;
        });
        // Attaching the helper selects entry 0, which is disabled on the manual path, and enables
        // Next even though no content type has been chosen yet.
        QCOMPARE(Child<QComboBox>(W(), "HelperBox")->currentIndex(), 0);
        QVERIFY(Child<QCheckBox>(W(), "ProcessURL")->isChecked());
        QVERIFY(Button("NextButton")->isEnabled());
        Choose("ContentType", 1);
        Click("NextButton");
        QCOMPARE(calls.size(), size_t{1});
        QCOMPARE(calls[0].day, kToday);
        QVERIFY(calls[0].useDate);
        QCOMPARE(calls[0].kind, kCaptureImage);
        // The helper ran but gave no capture, so the wizard stays where it was, still open for
        // another try.
        QCOMPARE(W().CurrentPage(), WizardPage::Start);
        QVERIFY(W().isVisible());

        answer = CaptureResult{};
        answer->Kind = kCaptureImage;
        answer->Day = kToday;
        answer->Address = "http://example.test/strip20031205.gif";
        answer->PageAddress = "http://example.test/comics";
        answer->Title = "Captured";
        Click("NextButton");
        QCOMPARE(W().CurrentPage(), WizardPage::Image);
        QVERIFY(W().Captured());
        // "Use Date:" was off: the address stays as captured.
        QCOMPARE(Edit("ImageURLEdit")->text(), QString("http://example.test/strip20031205.gif"));
        QCOMPARE(Edit("ImageReferrerEdit")->text(), QString("http://example.test/comics"));
        QCOMPARE(Edit("TitleEdit")->text(), QString("Captured"));
        // The captured address enables Next just as a typed one would.
        QVERIFY(Button("NextFromImage")->isEnabled());
    }

    // A kind the wizard does not handle is refused before anything is copied: the title stays
    // empty although the capture has one.
    void aCaptureOfNoUsableKindChangesNothing() {
        CaptureResult capture;
        capture.Kind = 7;
        capture.Title = "Nothing";
        QVERIFY(!W().ApplyCapture(capture));
        QVERIFY(!W().Captured());
        QVERIFY(Edit("TitleEdit")->text().isEmpty());
    }
};

}  // namespace pw

// The sharing attribute takes effect only if it is set before the application object exists, and
// the schemes are registered ahead of it too. The exit code is that of qExec, which is not zero
// when a test fails.
int main(int argc, char** argv) {
    pw::RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    pw::AddBookmarkWizardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "add_bookmark_wizard_test.moc"
