// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Find: Ctrl+F, a text typed and Return, the hits listed with
// their feed or bookmark, date and snippet, and a chosen hit shown (real key
// presses throughout).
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
        rows << row->text(0) + " | " + row->text(1) + " | " + row->text(3);
    }
    return rows;
}

void Search(FindDialog& find, const QString& text) {
    QLineEdit* box = find.TextBox();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Goes down from the box to the `row`th hit and chooses it with Return.
void Choose(FindDialog& find, int row) {
    QTest::keyClick(find.TextBox(), Qt::Key_Down);
    QVERIFY(find.Hits()->hasFocus());
    for (int i = 0; i < row; ++i) QTest::keyClick(find.Hits(), Qt::Key_Down);
    QTest::keyClick(find.Hits(), Qt::Key_Return);
}

}  // namespace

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
        const int32_t feedItem =
            dm.WriteRetrieved("h.RSS", feed.id, kToday, 0, "h", "", viewed, replaced);
        ParsedFeed parsed;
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
        const int32_t cut =
            dm.WriteRetrieved("t.htm", page.id, kToday - 3, 0, "t",
                              "<div>The old <b>lantern</b> shop</div>", viewed, replaced);
        w.FillSubscriptionTree();

        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        FindDialog* find = w.Find();
        QVERIFY(find && find->isVisible());
        QTRY_VERIFY(find->TextBox()->hasFocus());

        Search(*find, "LANTERN");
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
        Choose(*find, 1);
        QTRY_COMPARE(dm.RetrievedById(cut)->Viewed, 1);

        // A bookmark's title: the bookmark chosen in the Subscriptions tree.
        find->TextBox()->setFocus();
        Search(*find, "town");
        QCOMPARE(Rows(find->Hits()).first(), QString("Town Notes | Bookmark | Town Notes"));
        Choose(*find, 0);
        QCOMPARE(RefOf(w.Subscriptions().Tree()->currentItem()).id, page.id);
        QVERIFY(w.Subscriptions().isVisible());

        // Nothing found says so, and a text of query syntax is plain words.
        find->TextBox()->setFocus();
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
        QCOMPARE(find->TextBox()->selectedText(), find->TextBox()->text());
    }
};

}  // namespace pw

int main(int argc, char** argv) {
    pw::RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    pw::FindWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "find_window_test.moc"
