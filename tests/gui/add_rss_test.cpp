// Add RSS Feed looking at what the user typed (a feed, a page with one or
// several feeds, one with none, an address that does not answer) against
// loopback sites, and a browser's feed: address or downloaded feed reaching
// the running window from a second start.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "core/app/exe_version.h"
#include "core/app/global_startup.h"
#include "core/app/instance_lock.h"
#include "core/exchange/opml.h"
#include "core/storage/tdm.h"
#include "gui/authoring/add_rss_dialog.h"
#include "gui/shell/instance_channel.h"
#include "gui/window/main_screen.h"
#include "input_helpers.h"
#include "support/child_process.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"
#include "window_fixture.h"

namespace pw {

namespace {

// PAGEWREN_BINARY_DIR has to be a string literal, because the two parts are joined by the
// compiler. The last test both reads the version data of this program and starts it, so it must be
// built before the suite runs.
const std::string kProgram = PAGEWREN_BINARY_DIR "/src/gui/pagewren";
// Milliseconds a wait may last before the test fails. Waits end as soon as the awaited thing
// happens, so a high bound costs a passing run nothing.
constexpr int kBound = 20000;

// The title goes in unescaped, so callers must pass text that is valid inside XML. An empty title
// is allowed and is used below for a feed that does not name itself.
std::string Rss(const std::string& title) {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + title +
           "</title></channel></rss>";
}

std::string Page(const std::string& links) {
    return "<html><head><title>Site</title>" + links + "</head><body>Hi</body></html>";
}

// With an empty title the attribute is left out altogether instead of being written as title="".
// The tests pass hrefs such as "/posts.rss", which the dialog has to resolve against the page's
// address.
std::string Link(const std::string& href, const std::string& title = "") {
    return "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"" + href + "\"" +
           (title.empty() ? "" : " title=\"" + title + "\"") + ">";
}

// The pictures land beside the test binary. The result of save() is not looked at, so a picture
// that cannot be written does not fail a test.
void Shot(QWidget* w, const char* name) {
    w->grab().save(QCoreApplication::applicationDirPath() + "/add_rss_" + name + ".png");
}

}  // namespace

// Each test but the last builds its own Dialog, which brings a fresh home folder, store and
// dialog, so nothing stored by one test is seen by the next. The last one works on a whole window
// and a real second process instead.
class AddRssTest : public QObject {
    Q_OBJECT

    struct Dialog {
        // The members are already built when this body runs: the store and the dialog exist before
        // the application folder and the fixed clock are set.
        Dialog() {
            TheStartup().AppFolder = home.Path();
            SetClock(std::make_shared<FixedClock>(DateTime{test::kToday, test::kTenOClock}));
            d.show();
            d.activateWindow();
        }
        // The clock is set through a free function and would outlive this object, so it is taken
        // back here and the next test does not inherit the fixed time.
        ~Dialog() { SetClock(nullptr); }
        void TypeAddress(const std::string& url) {
            test::Type(d.Url(), QString::fromStdString(url));
        }
        void PressAdd() { QTest::mouseClick(d.AddButton(), Qt::LeftButton); }
        // The spy is made after Add was pressed, so it sees a LookFinished that arrives through
        // the event loop but would miss one emitted during the press itself. It gives false when
        // kBound passes without the signal.
        bool WaitForLook() {
            QSignalSpy spy(&d, &AddRssDialog::LookFinished);
            return spy.wait(kBound);
        }
        // Reads back title and feed address pairs from the store, not from the dialog, so a test
        // compares what was really kept. The address is taken out of the item's script text.
        std::vector<std::pair<std::string, std::string>> Stored() {
            std::vector<std::pair<std::string, std::string>> rows;
            for (const Content_Info& c : dm.AllContent())
                rows.emplace_back(c.Title, FeedAddressOf(c.Scripts));
            return rows;
        }
        // The order of these members matters: dm takes its path from home and refers to settings,
        // and d works on dm. They are destroyed in reverse, so the dialog goes before its store
        // and the folder goes last.
        test::TempHome home;
        GlobalSettings settings;
        TDM dm{home.Path() + "Data/", settings};
        AddRssDialog d{dm};
    };

  private slots:
    void addIsOpenWithAnAddressAlone() {
        Dialog t;
        QVERIFY(!t.d.AddButton()->isEnabled());
        QTest::keyClicks(t.d.TitleEdit(), "News");
        QVERIFY(!t.d.AddButton()->isEnabled());
        // One letter is enough to open Add; whether the text is a usable address only shows once
        // the look has run.
        QTest::keyClicks(t.d.Url(), "x");
        QVERIFY(t.d.AddButton()->isEnabled());
        QVERIFY(!t.d.StatusLabel()->isVisible() && !t.d.FeedChoice()->isVisible());
        Shot(&t.d, "empty");
    }

    void aFeedIsStoredAtOnceUnderItsOwnTitle() {
        test::LocalHttpServer server;
        server.Serve("/news.xml", Rss("Daily News"), "application/rss+xml");
        Dialog t;
        t.TypeAddress(server.Url("/news.xml"));
        t.PressAdd();
        QVERIFY(t.WaitForLook());
        QCOMPARE(t.d.result(), int(QDialog::Accepted));
        QCOMPARE(t.Stored(), (std::vector<std::pair<std::string, std::string>>{
                                 {"Daily News", server.Url("/news.xml")}}));
        // Indexing the first entry is sound because the QCOMPARE above leaves the test unless
        // exactly one item is stored.
        QCOMPARE(t.d.AddedId(), t.dm.AllContent()[0].id);
    }

    void aPageWithOneFeedFillsTheFieldsAndTheNextAddStoresIt() {
        test::LocalHttpServer server;
        server.Serve("/", Page(Link("/posts.rss")));
        server.Serve("/posts.rss", Rss("Posts"), "application/rss+xml");
        Dialog t;
        t.TypeAddress(server.Url("/"));
        // Enter is Add.
        QTest::keyClick(t.d.Url(), Qt::Key_Return);
        // No event loop runs between the key press and this check, so the look must have begun
        // inside the key's handler and must end in a later event.
        QVERIFY(t.d.Looking());
        QVERIFY(t.d.Progress()->isVisible());
        QVERIFY(!t.d.AddButton()->isEnabled());
        QVERIFY(t.WaitForLook());
        QVERIFY(t.d.isVisible());
        QVERIFY(!t.d.Progress()->isVisible());
        QCOMPARE(t.d.Url()->text(), QString::fromStdString(server.Url("/posts.rss")));
        // The feed's title is shown as a placeholder, not as text. The field itself stays empty,
        // so a title the user types can still take precedence.
        QCOMPARE(t.d.TitleEdit()->placeholderText(), QString("Posts"));
        QCOMPARE(t.d.StatusLabel()->text(),
                 QString("The page names one feed: \"Posts\". Press Add to add it."));
        QVERIFY(t.Stored().empty());
        Shot(&t.d, "one");
        // This Add is checked without waiting: the address now in the field was already looked at,
        // and it is stored during the key press.
        QTest::keyClick(t.d.Url(), Qt::Key_Return);
        QCOMPARE(t.d.result(), int(QDialog::Accepted));
        QCOMPARE(t.Stored(), (std::vector<std::pair<std::string, std::string>>{
                                 {"Posts", server.Url("/posts.rss")}}));
    }

    void severalFeedsAreOfferedByTitleAndTheChosenOneIsStored() {
        test::LocalHttpServer server;
        server.Serve("/", Page(Link("/a.xml") + Link("/b.xml", "Link B") + Link("/c.xml")));
        server.Serve("/a.xml", Rss("Articles"), "application/rss+xml");
        // The empty title makes the choice fall back to the title on the page's link, which is why
        // the list shows "Link B" for this feed.
        server.Serve("/b.xml", Rss(""), "application/rss+xml");
        server.Serve("/c.xml", Rss("Comments"), "application/rss+xml");
        Dialog t;
        QTest::keyClicks(t.d.TitleEdit(), "My pick");
        t.TypeAddress(server.Url("/"));
        t.PressAdd();
        QVERIFY(t.WaitForLook());
        QVERIFY(t.d.FeedChoice()->isVisible());
        QStringList titles;
        // An entry may have more lines below its title, so only the part before the first line
        // break is compared.
        for (int i = 0; i < t.d.FeedChoice()->count(); ++i)
            titles << t.d.FeedChoice()->item(i)->text().section('\n', 0, 0);
        QCOMPARE(titles, (QStringList{"Articles", "Link B", "Comments"}));
        QCOMPARE(t.d.StatusLabel()->text(), QString("The page names 3 feeds; choose one."));
        QVERIFY(t.d.FeedChoice()->hasFocus());
        Shot(&t.d, "several");
        // Two steps down from the first row reach the third one, /c.xml, and Return on the list
        // accepts it like Add.
        QTest::keyClick(t.d.FeedChoice(), Qt::Key_Down);
        QTest::keyClick(t.d.FeedChoice(), Qt::Key_Down);
        QTest::keyClick(t.d.FeedChoice(), Qt::Key_Return);
        QCOMPARE(t.d.result(), int(QDialog::Accepted));
        // The typed title wins over the feed's own.
        QCOMPARE(
            t.Stored(),
            (std::vector<std::pair<std::string, std::string>>{{"My pick", server.Url("/c.xml")}}));
    }

    void whatIsNoFeedIsRefusedAndAnUnreachableOneKeptOnASecondAdd() {
        test::LocalHttpServer server;
        server.Serve("/", Page(""));
        Dialog t;
        t.TypeAddress(server.Url("/"));
        t.PressAdd();
        QVERIFY(t.WaitForLook());
        QVERIFY(t.d.isVisible());
        QCOMPARE(t.d.StatusLabel()->text(),
                 QString::fromStdString("No feed found: " + server.Url("/") +
                                        " is neither a feed nor a page that names one."));
        Shot(&t.d, "none");
        // Add again looks again, and still stores nothing.
        t.PressAdd();
        QVERIFY(t.WaitForLook());
        QVERIFY(t.d.isVisible());
        QVERIFY(t.Stored().empty());
        // One hit for each press of Add shows that the second one fetched the page again and did
        // not reuse the first verdict.
        QCOMPARE(server.Hits("/"), 2);

        const std::string away =
            "http://127.0.0.1:" + std::to_string(test::UnusedLocalPort()) + "/feed.xml";
        t.TypeAddress(away);
        t.PressAdd();
        QVERIFY(t.WaitForLook());
        QVERIFY(
            t.d.StatusLabel()->text().endsWith("Press Add again to keep the address as it is."));
        QVERIFY(t.d.isVisible());
        Shot(&t.d, "unreachable");
        // The second Add for the same unreachable address stores at once, with no new look to wait
        // for. As no title was typed or found, the address serves as title too.
        t.PressAdd();
        QCOMPARE(t.d.result(), int(QDialog::Accepted));
        QCOMPARE(t.Stored(), (std::vector<std::pair<std::string, std::string>>{{away, away}}));
    }

    void cancelWhileLookingEndsTheLookAndStoresNothing() {
        test::LocalHttpServer server;
        server.ServeStalled("/slow", "<html>");
        Dialog t;
        t.TypeAddress(server.Url("/slow"));
        t.PressAdd();
        QVERIFY(t.d.Looking());
        QCOMPARE(t.d.StatusLabel()->text(),
                 QString::fromStdString("Looking for a feed at " + server.Url("/slow") + "..."));
        QVERIFY(t.d.Url()->isReadOnly());
        Shot(&t.d, "looking");
        QElapsedTimer timer;
        timer.start();
        // Escape has to close the dialog without waiting for the stalled answer to complete, hence
        // the time limit around it.
        QTest::keyClick(&t.d, Qt::Key_Escape);
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(t.d.result(), int(QDialog::Rejected));
        QVERIFY(!t.d.Looking());
        // The held answer is let go and the event loop gets 50 ms, so that a late reply still
        // being listened to would have its chance to store something before the check.
        server.Release();
        QTest::qWait(50);
        QVERIFY(t.Stored().empty());
    }

    // The test process holds the window; a second start of the program
    // hands its feed over through the single-instance channel.
    void aSecondStartWithAFeedOpensAddRssFilledIn() {
        test::WindowHome wh;
        InstanceLock lock;
        QVERIFY(lock.TryAcquire(wh.home.Path()));
        TPWMainScreen& w = wh.Open();
        // Hand-overs wait for the window's first idle moment.
        w.FirstIdle();
        // Both processes must arrive at the same socket name, so it is built from the program's
        // own internal name and the resolved home folder. An empty internal name falls back to
        // "pagewren".
        std::string internal = TExeVersion(kProgram).InternalName();
        if (internal.empty()) internal = "pagewren";
        InstanceServer server(WindowSocketName(internal, ResolveHomeFolder(wh.home.Path())));
        QVERIFY(server.Listen());
        // Connected before Deliver(), so that a request handed out from then on finds the window
        // as its receiver.
        connect(&server, &InstanceServer::ImportRequested, &w, &TPWMainScreen::ForwardedImport);
        server.Deliver();
        test::WriteFile(wh.home / "download.rss",
                        "<?xml version=\"1.0\"?><rss xmlns:atom=\"http://www.w3.org/2005/Atom\">"
                        "<channel><title>Saved Feed</title><atom:link rel=\"self\" "
                        "href=\"https://news.example/rss\"/></channel></rss>");
        struct Case {
            std::vector<std::string> args;
            QString url;
            QString title;
        };
        const Case cases[] = {
            {{"feed://news.example/x"}, "http://news.example/x", ""},
            {{"feed:https://news.example/a?b=1"}, "https://news.example/a?b=1", ""},
            {{"/i", "feed:https://news.example/i"}, "https://news.example/i", ""},
            {{"file://" + (wh.home / "download.rss")}, "https://news.example/rss", "Saved Feed"},
            {{"/i", wh.home / "download.rss"}, "https://news.example/rss", "Saved Feed"},
        };
        for (const Case& c : cases) {
            QString url, title, status;
            bool shown = false;
            QTimer poll;
            poll.setInterval(20);
            // The timer runs in whatever event loop is active, so the dialog is found, read and
            // cancelled even while a modal loop keeps the test function from going on.
            connect(&poll, &QTimer::timeout, [&] {
                auto* d = qobject_cast<AddRssDialog*>(QApplication::activeModalWidget());
                if (!d) return;
                // Stopped before the click, so the handler does not run again for a dialog that is
                // already closing.
                poll.stop();
                shown = true;
                url = d->Url()->text();
                title = d->TitleEdit()->text();
                status = d->StatusLabel()->text();
                if (c.args.size() == 1 && c.title.isEmpty()) Shot(d, "handed_over");
                QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
            });
            poll.start();
            std::vector<std::string> argv = {kProgram, "--home", wh.home.Path()};
            argv.insert(argv.end(), c.args.begin(), c.args.end());
            // The child gets Qt's offscreen platform, so it needs no display of its own. Exit code
            // 0 tells that it ended normally; that the feed arrived is proved by the dialog
            // appearing here.
            const test::ProcessResult second =
                test::RunProcess(argv, "", {"QT_QPA_PLATFORM=offscreen"});
            QVERIFY2(second.exitCode == 0, second.err.c_str());
            QTRY_VERIFY_WITH_TIMEOUT(shown, kBound);
            QCOMPARE(url, c.url);
            QCOMPARE(title, c.title);
            QVERIFY(!status.isEmpty());
        }
        // Nothing is stored until the user adds it.
        QVERIFY(w.Dm().AllContent().empty());
    }
};

}  // namespace pw

QTEST_MAIN(pw::AddRssTest)
#include "add_rss_test.moc"
