// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Find: Ctrl+F, a text typed and Return, the hits listed with
// their feed or bookmark, date and snippet, and a chosen hit shown (real key
// presses throughout).
#include <sqlite3.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <string>

#include "core/exchange/feed_bookmark.h"
#include "gui/authoring/article_pane.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/views/find_dialog.h"
#include "gui/views/viewer_schemes.h"
#include "support/bookmarks.h"
#include "window_fixture.h"

namespace pw {

using test::kToday;
using test::WindowHome;

namespace {

// The whole screen when PAGEWREN_SHOTS names a folder, else the dialog's
// own picture beside the suite.
void Shot(QWidget& w, const QString& name) {
    const QString folder = qEnvironmentVariable("PAGEWREN_SHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(3000);
        QProcess::execute("import", {"-window", "root", folder + "/" + name});
        return;
    }
    QVERIFY(w.grab().save(QCoreApplication::applicationDirPath() + "/" + name));
}

QStringList Rows(QTreeWidget* hits) {
    QStringList rows;
    for (int i = 0; i < hits->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = hits->topLevelItem(i);
        // Column 2, the date, is left out of the text; the test looks at it separately and asks
        // only that it is not empty.
        rows << row->text(0) + " | " + row->text(1) + " | " + row->text(3);
    }
    return rows;
}

void Search(FindDialog& find, const QString& text) {
    QLineEdit* box = find.TextBox();
    // The box may still hold an earlier search, so it is emptied first. The hits are complete when
    // the Return key press comes back: callers compare them without waiting.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Goes down from the box to the `row`th hit and chooses it with Return.
void Choose(FindDialog& find, int row) {
    // Down in the box moves the focus to the hits and counts as reaching row 0; row 1 takes one
    // more press in the list.
    QTest::keyClick(find.TextBox(), Qt::Key_Down);
    QVERIFY(find.Hits()->hasFocus());
    for (int i = 0; i < row; ++i) QTest::keyClick(find.Hits(), Qt::Key_Down);
    QTest::keyClick(find.Hits(), Qt::Key_Return);
}

}  // namespace

// The first test searches one small store and follows each kind of hit to the place that shows it;
// the second removes the index from a filled store and watches it being built again.
class FindWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void ctrlFFindsArticlesItemsAndBookmarksAndShowsTheChosenHit() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.setGeometry(0, 0, 1280, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TDM& dm = w.Dm();
        Content_Info feed = NewFeedBookmark("Harbour News", "http://example.org/f", kToday);
        dm.SaveContent(feed);
        int32_t viewed = 0;
        bool replaced = false;
        // The article is stored under this item of its feed. The item has no text of its own, and
        // the search below lists the article, not the item.
        const int32_t feedItem =
            dm.WriteRetrieved("h.RSS", feed.id, kToday, 0, "h", "", viewed, replaced);
        ParsedFeed parsed;
        // Midday of kToday in seconds since 1970: whole days times 86400 plus twelve hours
        // (43200). The cast comes first so that the product is computed in 64 bits.
        const int64_t noon = (static_cast<int64_t>(kToday) - kDayOf1Jan1970) * 86400 + 43200;
        parsed.Articles.push_back(ParsedArticle{"l1",
                                                "Lantern festival",
                                                "http://example.org/l1",
                                                "",
                                                noon,
                                                "<p>Boats with lanterns</p>",
                                                "",
                                                "",
                                                {}});
        dm.StoreArticles(feed.id, feedItem, parsed);
        Content_Info page = test::SubscribedBookmark("Town Notes", "download() {}");
        dm.SaveContent(page);
        // The word stands inside bold markup, while the snippet is expected as plain text: "The
        // old lantern shop".
        const int32_t cut =
            dm.WriteRetrieved("t.htm", page.id, kToday - 3, 0, "t",
                              "<div>The old <b>lantern</b> shop</div>", viewed, replaced);
        w.FillSubscriptionTree();

        // The shortcut and the keyboard focus need an active window, so activation is awaited
        // before Ctrl+F is pressed.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        FindDialog* find = w.Find();
        QVERIFY(find && find->isVisible());
        QTRY_VERIFY(find->TextBox()->hasFocus());

        Search(*find, "LANTERN");
        // The query is in capitals, so case does not count. An article names its feed in the
        // second column; a downloaded item shows its bookmark's title in both.
        QCOMPARE(Rows(find->Hits()),
                 (QStringList{"Lantern festival | Harbour News | Boats with lanterns",
                              "Town Notes | Town Notes | The old lantern shop"}));
        QVERIFY(!find->Hits()->topLevelItem(1)->text(2).isEmpty());  // a date
        QCOMPARE(find->Status()->text(), QString("2 matches"));
        Shot(*find, "find_1280.png");

        // The article is shown in the article pane (and so marked read).
        Choose(*find, 0);
        QTRY_COMPARE(w.Articles().ShownArticle(), dm.ListArticles({})[0].id);
        QVERIFY(dm.ListArticles({})[0].Read);
        // The item is shown in the viewer and marked seen.
        find->TextBox()->setFocus();
        // Choose() starts from the text box, which is why it was given the focus again. Row 1 is
        // the item `cut`, whose Viewed goes from 0 to 1.
        Choose(*find, 1);
        QTRY_COMPARE(dm.RetrievedById(cut)->Viewed, 1);

        // A bookmark's title: the bookmark chosen in the Subscriptions tree.
        find->TextBox()->setFocus();
        Search(*find, "town");
        // "Bookmark" in the second column marks a hit on the bookmark itself. Only the first row
        // is compared, so further hits are allowed.
        QCOMPARE(Rows(find->Hits()).first(), QString("Town Notes | Bookmark | Town Notes"));
        Choose(*find, 0);
        QCOMPARE(RefOf(w.Subscriptions().Tree()->currentItem()).id, page.id);
        QVERIFY(w.Subscriptions().isVisible());

        // Nothing found says so, and a text of query syntax is plain words.
        find->TextBox()->setFocus();
        // Read as query syntax, OR would let the lantern hits through. As plain words the text
        // also asks for "zebra", which nothing stored contains, so no hit is left.
        Search(*find, "lantern OR \"zebra");
        QCOMPARE(find->Hits()->topLevelItemCount(), 0);
        QCOMPARE(find->Status()->text(), QString("No matches for \u201clantern OR \"zebra\u201d"));

        // Escape closes it; Ctrl+F brings it back with the text to type over.
        QTest::keyClick(find->TextBox(), Qt::Key_Escape);
        QVERIFY(!find->isVisible());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(find->isVisible());
        QTRY_VERIFY(find->TextBox()->hasFocus());
        // The whole text is selected, so the next key typed replaces it.
        QCOMPARE(find->TextBox()->selectedText(), find->TextBox()->text());
    }

    // A store from before the search index: the window opens without
    // building it, Find says it is still being built, and from the first
    // idle moment on it fills in pieces until every item is found.
    void anOldStoresIndexIsBuiltAfterTheStartAndFindSaysSoMeanwhile() {
        WindowHome home;
        home.PresetSettings([](GlobalSettings& s, WindowPlacement&) {
            s.AutoStartDownload = false;
            s.ShowTip = false;
        });
        const std::string data = home.home.Path() + "Data/";
        {
            GlobalSettings settings;
            // dm lives only in this block, so it is gone before the database is changed by hand
            // and opened by the window.
            TDM dm(data, settings);
            Content_Info page = test::SubscribedBookmark("Town Notes", "download() {}");
            dm.SaveContent(page);
            int32_t viewed = 0;
            bool replaced = false;
            TDM::Batch batch(dm);
            // Forty items for each of thirty days: i % 30 is the age in days, so the last one,
            // 1199, is 29 days old. The number in the text makes a single item findable.
            for (int i = 0; i < 1200; ++i)
                dm.WriteRetrieved("t" + std::to_string(i) + ".htm", page.id, kToday - i % 30, 0,
                                  "t", "<p>lantern " + std::to_string(i) + "</p>", viewed,
                                  replaced);
            batch.Commit();
        }
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open((data + TDM::kDatabaseFileName).c_str(), &db), SQLITE_OK);
        // Takes the store back to a state without an index. SQLite drops a table's own triggers
        // with it, but these sit on other tables and have to be named.
        QCOMPARE(sqlite3_exec(db,
                              "DROP TABLE SearchIndex; DROP TABLE SearchKeys; "
                              "DROP TRIGGER SearchIndex_Article_Gone; "
                              "DROP TRIGGER SearchIndex_Item_Gone; "
                              "DROP TRIGGER SearchIndex_Bookmark_Gone; "
                              "DROP TRIGGER SearchIndex_Bookmark_New; "
                              "DROP TRIGGER SearchIndex_Bookmark_Renamed;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);

        TPWMainScreen& w = home.Open();
        w.setGeometry(0, 0, 1280, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Still true with the window up, so opening it did not build the index.
        QVERIFY(w.Dm().SearchIndexBuilding());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        FindDialog* find = w.Find();
        QVERIFY(find && find->isVisible());
        QTRY_VERIFY(find->TextBox()->hasFocus());
        // The bookmark "Town Notes" is stored and would match, so the status has to tell an
        // unfinished index from a plain lack of matches.
        Search(*find, "town");
        QCOMPARE(find->Status()->text(),
                 QString("No matches for \u201ctown\u201d so far: the search index is still "
                         "being built (0%)"));
        Shot(*find, "find_building_1280.png");

        // Called directly to start the building; the wait below keeps the event loop running so
        // that the pieces can follow one another.
        w.FirstIdle();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Dm().SearchIndexBuilding(), 30000);
        QCOMPARE(w.PanelText(TPWMainScreen::kHintPanel), QString());
        Search(*find, "town");
        QCOMPARE(Rows(find->Hits()), QStringList{"Town Notes | Bookmark | Town Notes"});
        Search(*find, "lantern");
        QCOMPARE(find->Status()->text(), QString("200 matches"));  // the newest 200
        // Item 1199 is 29 days old, far outside the newest 200 (five days of forty items), so
        // finding it shows that the index reaches the old items too.
        Search(*find, "1199");
        QCOMPARE(find->Hits()->topLevelItemCount(), 1);
    }
};

}  // namespace pw

int main(int argc, char** argv) {
    pw::RegisterViewerSchemes();
    // Has to come before the QApplication is created, or Qt does not honour it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    pw::FindWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "find_window_test.moc"
