// The window's feed features: OPML through the File menu, the List tab's
// search box and the desktop notification of a run's new items. The suite
// runs on a session bus of its own (dbus-run-session), where a listener of
// the test owns the notification service.
#include <unistd.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/exchange/feed_bookmark.h"
#include "core/exchange/opml.h"
#include "core/run/download_run.h"
#include "gui/authoring/export_dialog.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/views/content_views.h"
#include "gui/views/item_list_model.h"
#include "gui/views/viewer_schemes.h"
#include "gui/window/desktop_notifier.h"
#include "input_helpers.h"
#include "support/local_http_server.h"
#include "window_fixture.h"

namespace pw {

using test::kToday;
using test::WindowHome;

// Exercises OPML import and export, the title search and the notifications of the window against
// written files, chooser hooks, a local server and a listener on the session bus. main() first
// starts the program again under dbus-run-session, with this variable set so that the second
// process knows it has a bus of its own; without the variable the notification test is skipped. In
// that test the listener claims the service name before the window opens, and the two talk over
// separate bus connections.
constexpr const char* kOwnBusMark = "PAGEWREN_TEST_OWN_BUS";

namespace {

constexpr int kBound = 60000;
// (No raw string here: moc would lose the slots after it.)
constexpr const char* kTwoFeeds =
    "<opml version=\"2.0\"><body>\n"
    "<outline text=\"Comics\"><outline text=\"Strip\" xmlUrl=\"http://127.0.0.1:1/s.xml\"/>"
    "</outline>\n"
    "<outline text=\"News\" xmlUrl=\"http://127.0.0.1:1/n.xml\"/></body></opml>";

QAction* ActionOf(TPWMainScreen& w, const char* name) {
    return w.findChild<QAction*>(name);
}

// The id is read after SaveContent(), which fills it in.
int32_t AddFeed(TPWMainScreen& w, const std::string& title, const std::string& url) {
    Content_Info info = NewFeedBookmark(title, url, kToday);
    w.Dm().SaveContent(info);
    return info.id;
}

}  // namespace

// Stands in for the desktop's notification service and records its calls.
class NotificationListener : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    struct Call {
        QString app, summary, body;
        // Keys and labels in turn: "default" is the key a click sends back, "Show" the label that
        // goes with it.
        QStringList actions;
    };
    std::vector<Call> calls;

  public slots:
    // D-Bus calls reach a slot by its name and argument types, so the unnamed parameters have to
    // stay although their values are dropped.
    uint Notify(const QString& app, uint, const QString&, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap&, int) {
        calls.push_back({app, summary, body, actions});
        // The call is stored first, so the first id handed out is 101. The test sends that number
        // back as a click.
        return 100 + static_cast<uint>(calls.size());
    }
    // Answers after every call sent before it on the same connection.
    uint Ping() { return static_cast<uint>(calls.size()); }
};

class FeedsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void opmlMenuImportsAndExportsTheTickedFeeds() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(ActionOf(w, "ImportOPML")->isEnabled());
        QVERIFY(ActionOf(w, "ExportOPML")->isEnabled());

        test::WriteFile(home.home / "in.opml", kTwoFeeds);
        test::WriteFile(home.home / "bad.opml", "<opml><body>");
        struct Case {
            std::string file;
            size_t bookmarks;
            std::string asked;
        };
        // The cases share one store and depend on their order: the first import adds two feeds,
        // the same file then adds none, and the broken file leaves the two in place.
        const std::vector<Case> cases = {
            {"in.opml", 2, "Import RSS OPML: 2 feeds added, 0 already present."},
            {"in.opml", 2, "Import RSS OPML: 0 feeds added, 2 already present."},
            {"bad.opml", 2, "Import RSS OPML: The OPML file could not be imported:\n"},
        };
        for (const Case& c : cases) {
            home.answers.asked.clear();
            home.answers.waitedFor.clear();
            // Takes the place of the file chooser. It refers to the loop's c, so the import has to
            // happen within this pass, as the trigger below does.
            w.ChooseImportFile = [&] { return QString::fromStdString(home.home / c.file); };
            ActionOf(w, "ImportOPML")->trigger();
            QCOMPARE(w.Dm().AllContent().size(), c.bookmarks);
            QCOMPARE(home.answers.asked.size(), size_t(1));
            // The summary waits for the user.
            QCOMPARE(home.answers.waitedFor.size(), size_t(c.file == "in.opml" ? 1 : 0));
            // rfind() from position 0 can match only at the start, so this compares a prefix; what
            // follows the line break in the failure message is left open.
            QVERIFY2(home.answers.asked[0].rfind(c.asked, 0) == 0, home.answers.asked[0].c_str());
        }
        // The tree shows the new group with its feed.
        int32_t strip = 0;
        for (const Content_Info& c : w.Dm().AllContent())
            if (c.Title == "Strip") strip = c.id;
        QTreeWidgetItem* entry = w.Subscriptions().ItemFor({TreeNodeKind::Bookmark, strip});
        QVERIFY(entry && entry->parent());
        QCOMPARE(entry->parent()->text(0), QString("Comics"));

        const std::string out = home.home / "out.opml";
        w.ChooseExportFile = [&] { return QString::fromStdString(out); };
        std::vector<int32_t> ticked;
        // Set up before the trigger, because the export dialog is modal and the trigger returns
        // only once it has closed. The handler runs meanwhile and fills ticked by reference.
        test::WhenModal<ExportDialog>([&](ExportDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Export RSS OPML"));
            QTreeWidget* tree = d->SubTree();
            tree->setFocus();
            // "Strip" lies under the "Comics" group, hence the recursive search; Space then ticks
            // the current entry.
            tree->setCurrentItem(tree->findItems("Strip", Qt::MatchRecursive).first());
            QTest::keyClick(tree, Qt::Key_Space);
            ticked = d->CheckedIds();
            QTest::mouseClick(d->ExportButton(), Qt::LeftButton);
        });
        ActionOf(w, "ExportOPML")->trigger();
        QCOMPARE(ticked, std::vector<int32_t>{strip});
        QCOMPARE(test::ReadFile(out), OpmlText(w.Dm(), {strip}));
    }

    void searchBoxFiltersTheListOfNewItemsByTitle() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int32_t news = AddFeed(w, "Daily News", "http://127.0.0.1:1/n.xml");
        const int32_t comic = AddFeed(w, "Comic Strip", "http://127.0.0.1:1/c.xml");
        // The rows are written straight into the store, without a run. The first argument is the
        // item id that kItemIdRole gives back, which is how item 2 is recognised further down.
        w.Dm().AddToRetrievedList(1, news, kToday, "Daily News", 0, "n1.htm", 0);
        w.Dm().AddToRetrievedList(2, comic, kToday, "Comic Strip", 0, "c.htm", 0);
        w.Dm().AddToRetrievedList(3, news, kToday - 1, "Daily News", 0, "n2.htm", 0);
        w.BoxControl()->setCurrentWidget(w.Views().ListTab());
        auto* search = w.findChild<QLineEdit*>("ListSearch");
        auto* list = w.findChild<QAbstractItemView*>("RetrievedListBox");
        QVERIFY(search && list);
        QCOMPARE(search->placeholderText(), QString("Find in titles"));

        auto shown = [&] {
            QStringList rows;
            for (int i = 0; i < list->model()->rowCount(); ++i)
                rows << list->model()->index(i, 0).data().toString().section(" (", 0, 0);
            return rows;
        };
        struct Case {
            QString typed;
            QStringList rows;
        };
        // Matching ignores case, so "news" finds "Daily News" and "STRIP" finds "Comic Strip". The
        // empty text comes last to show that the three rows return.
        const std::vector<Case> cases = {
            {"news", {"Daily News", "Daily News"}},
            {"STRIP", {"Comic Strip"}},
            {"weather", {}},
            {"", {"Comic Strip", "Daily News", "Daily News"}},
        };
        for (const Case& c : cases) {
            test::Type(search, c.typed);
            QCOMPARE(shown(), c.rows);
        }
        // A click on a filtered row shows that item; clearing keeps it chosen.
        test::Type(search, "strip");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        // Only item 2 matches "strip", so the first filtered row has to lead to id 2, whatever its
        // place in the full list.
        QCOMPARE(list->currentIndex().data(kItemIdRole).toInt(), 2);
        test::Type(search, "");
        QCOMPARE(list->currentIndex().data(kItemIdRole).toInt(), 2);
        // New items arriving while filtered keep the filter.
        test::Type(search, "news");
        // The new title does not match "news": two rows stay, where a lost filter would show four.
        w.Dm().AddToRetrievedList(4, comic, kToday - 2, "Comic Strip", 0, "c2.htm", 0);
        QCOMPARE(shown(), (QStringList{"Daily News", "Daily News"}));

        const QString shot = QCoreApplication::applicationDirPath() + "/list_tab_search.png";
        QVERIFY(w.grab().save(shot));
    }

    void aRunWithNewItemsSendsOneNotificationAndItsClickShowsTheList() {
        if (!qEnvironmentVariableIsSet(kOwnBusMark))
            QSKIP("dbus-run-session is not installed: no session bus of the test's own");
        // A named connection makes the listener a bus client separate from sessionBus(), which the
        // window's side uses.
        QDBusConnection listenerBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "listener");
        QVERIFY(listenerBus.isConnected());
        NotificationListener listener;
        // The object is registered before the name is claimed, so whoever sees the service appear
        // can already call it. registerService() returns false if another client owns the name.
        QVERIFY(listenerBus.registerObject(DesktopNotifier::kPath, &listener,
                                           QDBusConnection::ExportAllSlots));
        QVERIFY(listenerBus.registerService(DesktopNotifier::kService));

        test::LocalHttpServer server;
        // The channel has no items, yet a newly fetched feed counts as one new item: two feeds
        // give "2 new items" below.
        const std::string feed = "<rss version=\"2.0\"><channel><title>T</title></channel></rss>";
        for (const char* path : {"/a.xml", "/b.xml", "/c.xml"})
            server.Serve(path, feed, "text/xml");
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        GlobalSettings& s = w.Dm().Settings();
        s.IgnoreOnlineTest = true;
        s.LastUpdate = kToday;
        AddFeed(w, "Feed <A> & Co", server.Url("/a.xml"));
        AddFeed(w, "Feed B", server.Url("/b.xml"));

        w.GoClick();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
        QTRY_COMPARE_WITH_TIMEOUT(listener.calls.size(), size_t(1), kBound);
        const NotificationListener::Call& call = listener.calls[0];
        QCOMPARE(call.app, QString("Pagewren"));
        QCOMPARE(call.summary, QString("2 new items"));
        QCOMPARE(call.body, QString("Feed &lt;A&gt; &amp; Co\nFeed B"));
        QCOMPARE(call.actions, (QStringList{"default", "Show"}));

        // Clicking it brings the window back on the List tab.
        w.BoxControl()->setCurrentIndex(0);
        // The window is now hidden and was moved to its first tab, so both its return and the List
        // tab have to come from the click.
        w.hide();
        QDBusMessage click = QDBusMessage::createSignal(
            DesktopNotifier::kPath, DesktopNotifier::kInterface, "ActionInvoked");
        // The id is the one returned for the first Notify (100 + 1); the cast to uint gives the
        // argument its unsigned D-Bus type.
        click << uint(101) << QString("default");
        QVERIFY(listenerBus.send(click));
        QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), kBound);
        QCOMPARE(w.BoxControl()->currentWidget(), w.Views().ListTab());

        // Turned off: a run with a new item sends nothing.
        s.NotifyNewItems = false;
        // One more feed gives the second run one new item. The downloaded count of 1 shows that
        // the silence comes from the setting and not from an empty run.
        AddFeed(w, "Feed C", server.Url("/c.xml"));
        w.GoClick();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
        QCOMPARE(w.Run().DownloadedCount(), 1);
        // A ping on the window's connection is answered after anything it sent before.
        QDBusMessage ping = QDBusMessage::createMethodCall(
            DesktopNotifier::kService, DesktopNotifier::kPath, DesktopNotifier::kInterface, "Ping");
        // Asynchronous because the listener answers on this same thread: a blocking call would
        // hold up the event loop that has to deliver it.
        QDBusPendingCallWatcher pong(QDBusConnection::sessionBus().asyncCall(ping));
        QTRY_VERIFY_WITH_TIMEOUT(pong.isFinished(), kBound);
        QVERIFY(!pong.isError());
        QCOMPARE(listener.calls.size(), size_t(1));

        listenerBus.unregisterService(DesktopNotifier::kService);
        QDBusConnection::disconnectFromBus("listener");
    }
};

}  // namespace pw

int main(int argc, char** argv) {
    // The suite brings its own session bus, so no desktop's notification
    // service sees its calls.
    if (!qEnvironmentVariableIsSet(pw::kOwnBusMark)) {
        // Set before the exec so that the new process inherits it and goes on to the tests;
        // otherwise it would start itself again and again.
        setenv(pw::kOwnBusMark, "1", 1);
        std::vector<char*> args = {const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
        // argv[0] goes along, so the same program runs with the same arguments; execvp() needs the
        // null pointer that follows as the end of the list.
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("dbus-run-session", args.data());
        unsetenv(pw::kOwnBusMark);  // not installed: on without a bus
    }
    pw::RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    pw::FeedsWindowTest test;
    // qExec() returns the number of failed tests, so the exit code is zero only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "feeds_window_test.moc"
