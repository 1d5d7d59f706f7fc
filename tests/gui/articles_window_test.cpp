// Reading feeds article by article in the window: the Subscriptions tree's
// unread counts after a run, the article pane's list and its reading keys
// (real key presses on the list and on the viewer), the article page and
// the enclosures' download from a local server.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/exchange/feed_bookmark.h"
#include "core/run/download_run.h"
#include "core/views/article_reading.h"
#include "gui/authoring/article_list_model.h"
#include "gui/authoring/article_pane.h"
#include "gui/authoring/feed_options_dialog.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/authoring/unread_counts.h"
#include "gui/views/content_views.h"
#include "gui/views/viewer_schemes.h"
#include "input_helpers.h"
#include "support/local_http_server.h"
#include "window_fixture.h"

namespace pw {

using test::kToday;
using test::WindowHome;

namespace {

// Milliseconds, the longest a single wait may take. It covers whole download runs and page loads
// in the web view, and a wait ends early when its condition is met.
constexpr int kBound = 60000;

// The items are put in as ready XML and in the given order. Title and items are not escaped, so
// the callers must pass well-formed text.
std::string Rss(const std::string& title, const std::vector<std::string>& items) {
    std::string xml = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + title +
                      "</title><link>http://example.org/</link>";
    for (const std::string& item : items) xml += item;
    return xml + "</channel></rss>";
}

std::string Item(const std::string& title, const std::string& date, const std::string& extra = "") {
    return "<item><title>" + title + "</title><link>https://example.org/" + title +
           "</link><guid>" + title + "</guid><pubDate>" + date + "</pubDate>" + extra + "</item>";
}

// Group 1 is the top level of the tree, where Gamma ends up below. The bookmark goes straight into
// the store, so the tree shows it only after FillSubscriptionTree().
int32_t AddFeed(TPWMainScreen& w, const std::string& title, const std::string& url,
                int32_t group = 1) {
    Content_Info info = NewFeedBookmark(title, url, kToday);
    info.Group = group;
    w.Dm().SaveContent(info);
    return info.id;
}

// A picture of the window to look at: the whole screen (web view included)
// when PAGEWREN_SHOTS names a folder and ImageMagick's import is there, else
// the widgets' own picture beside the suite.
void Shot(QWidget& w, const QString& name) {
    const QString folder = qEnvironmentVariable("PAGEWREN_SHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(4000);  // the web view paints in its own time
        QProcess::execute("import", {"-window", "root", folder + "/" + name});
        return;
    }
    // A QVERIFY that fails in a helper marks the test as failed but returns from the helper alone;
    // the calling test goes on. The same holds for the other helpers here that check something.
    QVERIFY(w.grab().save(QCoreApplication::applicationDirPath() + "/" + name));
}

// Many escaped paragraphs: a page far taller than the viewer.
std::string LongText() {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "&lt;p&gt;Line " + std::to_string(i) + "&lt;/p&gt;";
    return text;
}

// Starts a run as the Go button does and returns once it is over. The online test is skipped
// first, because these feeds come from this machine and must not depend on a connection to the
// outside.
void RunNow(TPWMainScreen& w) {
    GlobalSettings& s = w.Dm().Settings();
    s.IgnoreOnlineTest = true;
    s.LastUpdate = kToday;
    w.GoClick();
    QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
}

// What a tree entry shows: its text with the count, and whether bold.
QString Shown(SubscriptionTreeView& tree, NodeRef ref) {
    // An entry that is not in the tree gives a readable text, so the comparison fails with a clear
    // message and no null item is used.
    QTreeWidgetItem* item = tree.ItemFor(ref);
    if (!item) return "(missing)";
    // An entry without a stored count reads as 0. Both the number and the " bold" mark are worked
    // out from this value: 3 gives "News (3) bold" and 0 gives plain "News".
    const qlonglong unread = item->data(0, kNodeUnreadRole).toLongLong();
    return CountedText(item->text(0), unread) + (unread > 0 ? " bold" : "");
}

// Lists the titles in the order of the model, with a star after those that are unread, so one
// comparison checks order, content and read state together.
QStringList Titles(ArticlePane& pane) {
    QStringList titles;
    for (const ArticleSummary& row : pane.Model()->Rows())
        titles << QString::fromStdString(row.Title) + (row.Read ? "" : "*");
    return titles;
}

// Clicks a tree entry, bringing the Subscriptions tab up first.
void ClickEntry(SubscriptionTreeView& tree, NodeRef ref) {
    // Climbs from the tree to the nearest tab widget around it. The tab is clicked only if the
    // tree is hidden, and the search stops there, so a tab widget further out is left alone.
    for (QWidget* w = tree.parentWidget(); w != nullptr; w = w->parentWidget()) {
        auto* tabs = qobject_cast<QTabWidget*>(w);
        if (!tabs) continue;
        if (!tree.isVisible())
            test::ClickTab(tabs, tabs->indexOf(tabs->findChild<QWidget*>("SubscriptionTab")));
        break;
    }
    QVERIFY(tree.isVisible());
    QTreeWidgetItem* item = tree.ItemFor(ref);
    QVERIFY(item);
    QTreeWidget* t = tree.Tree();
    // The click position is relative to the viewport, so the entry has to be scrolled into view
    // before its rectangle is asked for; otherwise the click could fall outside the visible part.
    t->scrollToItem(item);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
}

// Id 0 means that no article is on show. An id the store cannot find gives an empty title as well,
// so both cases fail a comparison without throwing.
std::string ShownTitle(TPWMainScreen& w) {
    const int64_t id = w.Articles().ShownArticle();
    if (id == 0) return "";
    return w.Dm().ReadArticle(id).value_or(Article{}).Title;
}

// A window with two feeds in the group "News" and one at the top, after a
// run against a local server.
struct ThreeFeeds {
    // The server is declared before the window's home and so outlives it on destruction. The
    // window pointer comes from home.Open() and is not owned here.
    test::LocalHttpServer server;
    WindowHome home;
    TPWMainScreen* w = nullptr;
    int32_t news = 0, alpha = 0, beta = 0, gamma = 0;

    void Open() {
        // The dates are chosen so that the two feeds in the group interleave: A1 on the 19th at
        // 09:00, B1 the same day at 08:00, A2 on the 18th. A list sorted by feed would give
        // another order than one sorted by date.
        server.Serve("/a.xml",
                     Rss("Alpha", {Item("A1", "Sat, 19 Dec 2026 09:00:00 GMT"),
                                   Item("A2", "Fri, 18 Dec 2026 09:00:00 GMT")}),
                     "text/xml");
        server.Serve("/b.xml", Rss("Beta", {Item("B1", "Sat, 19 Dec 2026 08:00:00 GMT")}),
                     "text/xml");
        server.Serve("/c.xml",
                     Rss("Gamma", {Item("C1", "Thu, 17 Dec 2026 08:00:00 GMT"),
                                   Item("C2", "Wed, 16 Dec 2026 08:00:00 GMT")}),
                     "text/xml");
        w = &home.Open();
        w->setGeometry(0, 0, 1280, 800);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        news = w->Dm().AddGroup("News");
        alpha = AddFeed(*w, "Alpha", server.Url("/a.xml"), news);
        beta = AddFeed(*w, "Beta", server.Url("/b.xml"), news);
        gamma = AddFeed(*w, "Gamma", server.Url("/c.xml"));
        // The feeds were added to the store directly, so the tree has to be filled again. Opening
        // the group then gives its feeds a visible row that can be clicked.
        w->FillSubscriptionTree();
        w->Subscriptions().Tree()->expandAll();
    }
};

// Receives what the viewer hands to the desktop's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // The addresses in the order they arrived. QDesktopServices finds the slot below by its name
    // as a string, so renaming it would still compile but the addresses would no longer get here.
    QList<QUrl> urls;
  public slots:
    void Open(const QUrl& url) { urls.append(url); }
};

}  // namespace

// Each test opens a window of its own with its own store and drives it with key presses and mouse
// clicks. What happened is then checked on several sides: in the pane, in the tree's counts, in
// the store and in the page file written for the viewer.
class ArticlesWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void aRunFillsTheCountsAndTheKeysReadAcrossFeeds() {
        ThreeFeeds f;
        f.Open();
        TPWMainScreen& w = *f.w;
        SubscriptionTreeView& tree = w.Subscriptions();
        ArticlePane& pane = w.Articles();
        QCOMPARE(Shown(tree, {TreeNodeKind::Group, f.news}), QString("News"));

        RunNow(w);
        // The counts follow the run by themselves: bold with the count,
        // a group with the sum of its feeds.
        QTRY_COMPARE_WITH_TIMEOUT(Shown(tree, {TreeNodeKind::Group, f.news}),
                                  QString("News (3) bold"), kBound);
        QCOMPARE(Shown(tree, {TreeNodeKind::Bookmark, f.alpha}), QString("Alpha (2) bold"));
        QCOMPARE(Shown(tree, {TreeNodeKind::Bookmark, f.beta}), QString("Beta (1) bold"));
        QCOMPARE(Shown(tree, {TreeNodeKind::Bookmark, f.gamma}), QString("Gamma (2) bold"));

        // The group's list: both feeds, newest first, all unread.
        ClickEntry(tree, {TreeNodeKind::Group, f.news});
        QCOMPARE(pane.ScopeCaption()->text(), QString("News"));
        // Newest first across both feeds: A1 (19th, 09:00), B1 (19th, 08:00), A2 (18th).
        QCOMPARE(Titles(pane), (QStringList{"A1*", "B1*", "A2*"}));
        // One feed's list.
        ClickEntry(tree, {TreeNodeKind::Bookmark, f.alpha});
        QCOMPARE(Titles(pane), (QStringList{"A1*", "A2*"}));
        QCOMPARE(pane.Model()->index(0, ArticleListModel::FeedColumn).data().toString(),
                 QString("Alpha"));
        QVERIFY(pane.Model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());

        QTreeView* list = pane.List();
        list->setFocus();
        // A key press and the state right after it: the title on show and the three feeds' entries
        // in the tree.
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            std::string shown;
            QString alpha, beta, gamma;
        };
        // N reads down the feed, then goes on in the next feed of the tree
        // with unread articles (Beta, then Gamma at the top level); P goes
        // back; M makes the article on show unread again.
        const std::vector<Step> steps = {
            {Qt::Key_N, {}, "A1", "Alpha (1) bold", "Beta (1) bold", "Gamma (2) bold"},
            {Qt::Key_N, {}, "A2", "Alpha", "Beta (1) bold", "Gamma (2) bold"},
            {Qt::Key_N, {}, "B1", "Alpha", "Beta", "Gamma (2) bold"},
            {Qt::Key_N, {}, "C1", "Alpha", "Beta", "Gamma (1) bold"},
            {Qt::Key_M, {}, "C1", "Alpha", "Beta", "Gamma (2) bold"},
            {Qt::Key_N, {}, "C2", "Alpha", "Beta", "Gamma (1) bold"},
            {Qt::Key_P, {}, "C1", "Alpha", "Beta", "Gamma"},
            {Qt::Key_M, {}, "C1", "Alpha", "Beta", "Gamma (1) bold"},
        };
        // The steps build on each other and cannot be reordered. Gamma shows how the count moves:
        // reading C1 takes it from 2 to 1, M puts it back to 2, N then reads C2 and leaves 1 (C1),
        // P returns to C1 and reads it for 0, and M ends at 1. That last 1 is what the checks
        // after the loop rely on.
        for (const Step& s : steps) {
            QTest::keyClick(list, s.key, s.mods);
            QCOMPARE(ShownTitle(w), s.shown);
            QCOMPARE(Shown(tree, {TreeNodeKind::Bookmark, f.alpha}), s.alpha);
            QCOMPARE(Shown(tree, {TreeNodeKind::Bookmark, f.beta}), s.beta);
            QCOMPARE(Shown(tree, {TreeNodeKind::Bookmark, f.gamma}), s.gamma);
        }
        // The tree followed to the feed being read.
        QCOMPARE(RefOf(tree.Tree()->currentItem()).id, f.gamma);
        QCOMPARE(Shown(tree, {TreeNodeKind::Group, f.news}), QString("News"));
        // The read state is the stored one.
        QCOMPARE(w.Dm().UnreadArticleCounts()[f.gamma], int64_t(1));

        // A second run of unchanged feeds keeps what was read.
        RunNow(w);
        // The feeds still serve the same guids, so the second run must recognise the articles: it
        // may neither add them again nor turn read ones back to unread.
        QCOMPARE(w.Dm().UnreadArticleCounts()[f.alpha], int64_t(0));
        QCOMPARE(Shown(tree, {TreeNodeKind::Bookmark, f.gamma}), QString("Gamma (1) bold"));
        Shot(w, "articles_1280.png");
    }

    void markingAGroupReadAsksFirstAFeedDoesNot() {
        ThreeFeeds f;
        f.Open();
        TPWMainScreen& w = *f.w;
        RunNow(w);
        ArticlePane& pane = w.Articles();
        // Waits until the pane knows the counts of the three feeds, as they can arrive after the
        // run itself has ended.
        QTRY_COMPARE_WITH_TIMEOUT(pane.Counts().size(), size_t(3), kBound);

        ClickEntry(w.Subscriptions(), {TreeNodeKind::Group, f.news});
        pane.List()->setFocus();
        QTest::keyClick(pane.List(), Qt::Key_N);
        QCOMPARE(ShownTitle(w), std::string("A1"));
        // Unread only: the article being read stays.
        test::Tick(pane.UnreadOnly());
        // A1 was just read and would fall out of the filter, but it stays because it is on show.
        // Its missing star proves that it is read.
        QCOMPARE(Titles(pane), (QStringList{"A1", "B1*", "A2*"}));
        ClickEntry(w.Subscriptions(), {TreeNodeKind::Bookmark, f.gamma});
        QCOMPARE(Titles(pane), (QStringList{"C1*", "C2*"}));
        // The second tick switches the filter off again; with it on, the group's list after the
        // Yes below would not show the read articles.
        test::Tick(pane.UnreadOnly());
        ClickEntry(w.Subscriptions(), {TreeNodeKind::Group, f.news});
        pane.List()->setFocus();
        // The replies to the next questions are laid in here, and the questions really put are
        // collected in asked, so the test needs no message box.
        f.home.answers.answers = {Answer::No};
        QTest::keyClick(pane.List(), Qt::Key_M, Qt::ShiftModifier);
        QCOMPARE(f.home.answers.asked,
                 std::vector<std::string>{
                     "Mark All Read: Mark every article of the group \"News\" as read?"});
        // Alpha had two articles and A1 was read above, so the 1 left is A2: after No nothing was
        // changed.
        QCOMPARE(w.Dm().UnreadArticleCounts()[f.alpha], int64_t(1));
        f.home.answers.answers = {Answer::Yes};
        QTest::keyClick(pane.List(), Qt::Key_M, Qt::ShiftModifier);
        QCOMPARE(Titles(pane), (QStringList{"A1", "B1", "A2"}));
        QCOMPARE(Shown(w.Subscriptions(), {TreeNodeKind::Group, f.news}), QString("News"));
        QCOMPARE(w.Dm().UnreadArticleCounts()[f.gamma], int64_t(2));  // not in the group

        // A feed: no question, through the pane's button.
        f.home.answers.asked.clear();
        // The record of questions was emptied just before, so a question put by this click would
        // be the sole entry and would fail the check.
        ClickEntry(w.Subscriptions(), {TreeNodeKind::Bookmark, f.gamma});
        QTest::mouseClick(pane.findChild<QPushButton*>("MarkAllReadButton"), Qt::LeftButton);
        QVERIFY(f.home.answers.asked.empty());
        QCOMPARE(Shown(w.Subscriptions(), {TreeNodeKind::Bookmark, f.gamma}), QString("Gamma"));
    }

    void theArticlePageIsSafeStyledAndItsLinkLeavesOnlyByTheUser() {
        test::LocalHttpServer server;
        // Each piece of this body tries something the page must not carry over: an event
        // attribute, a script, an image with an error handler and a javascript: link. Had the
        // script run, the view's title would read "owned".
        const std::string body =
            "<content:encoded><![CDATA[<p onclick=\"evil()\">Hello <b>there</b></p>"
            "<script>document.title='owned'</script><img src=\"pic.png\" onerror=\"x()\">"
            "<a href=\"javascript:alert(1)\">j</a>]]></content:encoded>";
        server.Serve("/f.xml",
                     "<rss version=\"2.0\" xmlns:content=\"http://purl.org/rss/1.0/modules/"
                     "content/\"><channel><title>F</title>" +
                         Item("Safe", "Sat, 19 Dec 2026 09:00:00 GMT", body) +
                         "<item><title>Bad link</title><link>javascript:alert(2)</link>"
                         "<guid>b</guid><pubDate>Fri, 18 Dec 2026 09:00:00 GMT</pubDate></item>" +
                         Item("Long", "Thu, 17 Dec 2026 09:00:00 GMT",
                              "<description>" + LongText() + "</description>") +
                         "</channel></rss>",
                     "text/xml");
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int32_t feed = AddFeed(w, "F", server.Url("/f.xml"));
        w.FillSubscriptionTree();
        RunNow(w);
        ArticlePane& pane = w.Articles();
        std::vector<QUrl> opened;
        // Collects what the pane itself opens, with O or Ctrl+Return. A click on a link inside the
        // page takes another way, through QDesktopServices, and is caught further down; this list
        // is still empty after it.
        pane.OpenOutside = [&](const QUrl& url) { opened.push_back(url); };
        ClickEntry(w.Subscriptions(), {TreeNodeKind::Bookmark, feed});
        QTRY_COMPARE_WITH_TIMEOUT(pane.Model()->rowCount(), 3, kBound);

        auto* view = qobject_cast<QWebEngineView*>(w.Views().Viewer());
        // Made before the click, so that the load the click starts cannot finish unseen.
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QTreeView* list = pane.List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(pane.Model()->index(0, 0)).center());
        QCOMPARE(ShownTitle(w), std::string("Safe"));
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, kBound);
        std::string page;
        // The viewer shows this file, so its text is exactly what the web view was given, before a
        // browser engine could repair or drop something.
        QVERIFY(ReadWholeFile(home.home.Path() + "PWOutput.htm", page));
        for (const char* gone : {"<script", "onclick", "onerror", "javascript:", "owned"})
            QVERIFY2(page.find(gone) == std::string::npos, gone);
        // The paragraph's text and its bold part survive although the onclick attribute is gone:
        // the cleaning takes out the active parts and keeps the plain markup.
        QVERIFY(page.find("Hello <b>there</b>") != std::string::npos);
        // The chosen template's colours (the bundled Pagewren template's style).
        std::string xsl;
        QVERIFY(ReadWholeFile(w.Views().TemplateFile(), xsl));
        QVERIFY(!xsl.empty() && page.find(TemplateStyle(xsl)) != std::string::npos);
        QVERIFY(page.find("href=\"https://example.org/Safe\"") != std::string::npos);
        QVERIFY(view->title() != "owned");

        // A click of the user on the title opens the article's address in the
        // browser; the viewer keeps the article.
        UrlCatcher browser;
        QDesktopServices::setUrlHandler("https", &browser, "Open");
        QVariant rect;
        // Asks the page for the middle of the title's link, so that a real mouse click can be
        // aimed at it. The script runs in a world apart from the page's own, and the answer comes
        // later through the callback, hence the wait for both numbers.
        view->page()->runJavaScript(
            "(function(){var r=document.querySelector('h2 a').getBoundingClientRect();"
            "return [r.left + r.width / 2, r.top + r.height / 2];})()",
            QWebEngineScript::ApplicationWorld, [&rect](const QVariant& v) { rect = v; });
        QTRY_VERIFY_WITH_TIMEOUT(rect.toList().size() == 2, kBound);
        const QPoint at(rect.toList()[0].toInt(), rect.toList()[1].toInt());
        // The web view passes its input to an inner widget, the focus proxy. Clicks and keys have
        // to be sent there to reach the page.
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, at);
        QTRY_COMPARE_WITH_TIMEOUT(browser.urls, QList<QUrl>{QUrl("https://example.org/Safe")},
                                  kBound);
        // The handler is set for the whole process while browser is a local object, so it must be
        // taken back before the test ends.
        QDesktopServices::unsetUrlHandler("https");
        QVERIFY(view->url().toString().endsWith("PWOutput.htm"));
        list->setFocus();

        // O and Ctrl+Return open the article's address; showing it opened nothing.
        QVERIFY(opened.empty());
        QTest::keyClick(list, Qt::Key_O);
        QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(opened, (std::vector<QUrl>{QUrl("https://example.org/Safe"),
                                            QUrl("https://example.org/Safe")}));
        // A feed's javascript: link never leaves.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(ShownTitle(w), std::string("Bad link"));
        QTest::keyClick(list, Qt::Key_O);
        // Still the two addresses from before: O on an article whose link is javascript: opened
        // nothing.
        QCOMPARE(opened.size(), size_t(2));

        // A long article: Space pages down first and stays on it.
        loaded.clear();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(ShownTitle(w), std::string("Long"));
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, kBound);
        // How far the page is scrolled; -1 when the view did not say.
        auto scrolled = [&] {
            int y = -1;
            view->page()->runJavaScript("window.scrollY", QWebEngineScript::ApplicationWorld,
                                        [&y](const QVariant& v) { y = v.toInt(); });
            if (!QTest::qWaitFor([&y] { return y >= 0; }, kBound)) return -1;
            return y;
        };
        QCOMPARE(scrolled(), 0);
        view->focusProxy()->setFocus();
        QTest::keyClick(view->focusProxy(), Qt::Key_Space);
        // Asked again until the page has moved, because scrolling can take effect some time after
        // the key press. The same title afterwards shows that Space did not jump to another
        // article.
        QTRY_VERIFY_WITH_TIMEOUT(scrolled() > 0, kBound);
        QCOMPARE(ShownTitle(w), std::string("Long"));
        list->setFocus();

        // Space in the viewer at the end of a short article goes to the next
        // unread one; M there works as in the list.
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_M);
        QCOMPARE(Titles(pane), (QStringList{"Safe*", "Bad link", "Long"}));
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, kBound);
        loaded.clear();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(ShownTitle(w), std::string("Bad link"));
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, kBound);
        QWidget* proxy = view->focusProxy();
        QVERIFY(proxy);
        proxy->setFocus();
        QTest::keyClick(proxy, Qt::Key_Space);
        // Bad link is short, so Space finds no more page to scroll and goes on. Long, the next
        // row, is already read, so the search comes round to Safe at the top.
        QTRY_COMPARE_WITH_TIMEOUT(ShownTitle(w), std::string("Safe"), kBound);
        QTest::keyClick(proxy, Qt::Key_M);
        // Showing Safe had marked it read, so the count of 1 comes from M pressed in the viewer.
        QCOMPARE(w.Dm().UnreadArticleCounts()[feed], int64_t(1));

        // The feed's whole page through the template is one click away.
        loaded.clear();
        // This writes the same output file anew, now as a feed page that refers to its .xsl
        // template, which tells it from an article page.
        QTest::mouseClick(pane.findChild<QPushButton*>("FeedPageButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, kBound);
        QVERIFY(ReadWholeFile(home.home.Path() + "PWOutput.htm", page));
        QVERIFY(page.find(".xsl") != std::string::npos);
        // The reading keys are the article's only: N in the feed page does nothing.
        const int64_t before = pane.ShownArticle();
        QTest::keyClick(view->focusProxy(), Qt::Key_N);
        QCOMPARE(pane.ShownArticle(), before);
    }

    void anEnclosureDownloadsIntoTheFeedsFolderAndPlays() {
        test::LocalHttpServer server;
        // 300 * 1024 = 307200 bytes, announced in the enclosure's length and shown as "300.0 KB"
        // in the list.
        const std::string sound(300 * 1024, 'S');
        // The server knows the path with a plain space while the enclosure's address spells it
        // %20. The saved file keeps the spelling of the address, "ep%201.mp3".
        server.Serve("/media/ep 1.mp3", sound, "audio/mpeg");
        const std::string enclosure = "<enclosure url=\"" + server.Url("/media/ep%201.mp3") +
                                      "\" type=\"audio/mpeg\" length=\"" +
                                      std::to_string(sound.size()) + "\"/>";
        // Nothing is served at this address, so its download must fail. It also announces no
        // length.
        const std::string missing =
            "<enclosure url=\"" + server.Url("/gone.mp3") + "\" type=\"audio/mpeg\"/>";
        server.Serve("/p.xml",
                     Rss("Cast", {Item("Ep1", "Sat, 19 Dec 2026 09:00:00 GMT", enclosure),
                                  Item("Ep0", "Fri, 18 Dec 2026 09:00:00 GMT", missing)}),
                     "text/xml");
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.setGeometry(0, 0, 1920, 1080);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The slashes and dots in the title test the folder name: the slashes are dropped and
        // "Pod..Cast" remains, a single folder inside Content, so a title cannot lead out of it.
        const int32_t feed = AddFeed(w, "Pod/../Cast", server.Url("/p.xml"));
        w.FillSubscriptionTree();
        RunNow(w);
        ArticlePane& pane = w.Articles();
        std::vector<QUrl> opened;
        pane.OpenOutside = [&](const QUrl& url) { opened.push_back(url); };
        ClickEntry(w.Subscriptions(), {TreeNodeKind::Bookmark, feed});
        QTRY_COMPARE_WITH_TIMEOUT(pane.Model()->rowCount(), 2, kBound);
        // The row's icon is what marks an article with enclosures in the list.
        QVERIFY(!pane.Model()->index(0, 0).data(Qt::DecorationRole).isNull());

        pane.List()->setFocus();
        QTest::keyClick(pane.List(), Qt::Key_N);
        QCOMPARE(ShownTitle(w), std::string("Ep1"));
        QTreeWidget* list = pane.Enclosures();
        QVERIFY(list->isVisible());
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(1), QString("audio/mpeg"));
        QCOMPARE(list->topLevelItem(0)->text(2), QString("300.0 KB"));

        // Play before a download hands the address to the desktop's player.
        auto* play = pane.findChild<QPushButton*>("PlayButton");
        auto* download = pane.findChild<QPushButton*>("DownloadButton");
        QTest::mouseClick(play, Qt::LeftButton);
        QCOMPARE(opened,
                 std::vector<QUrl>{QUrl(QString::fromStdString(server.Url("/media/ep%201.mp3")))});

        // The signal carries two values: whether the download succeeded, and then the saved file's
        // path. The second one is also printed as the reason if the first is false.
        QSignalSpy finished(&pane, &ArticlePane::DownloadFinished);
        QTest::mouseClick(download, Qt::LeftButton);
        QVERIFY(pane.Progress()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kBound);
        QVERIFY2(finished[0][0].toBool(), qPrintable(finished[0][1].toString()));
        // The feed's folder, whatever its title holds; the name is the address's.
        const std::string file = home.home.Path() + "Content/Pod..Cast/ep%201.mp3";
        QCOMPARE(finished[0][1].toString(), QString::fromStdString(file));
        std::string saved;
        QVERIFY(ReadWholeFile(file, saved));
        QVERIFY(saved == sound);
        QCOMPARE(pane.Progress()->value(), pane.Progress()->maximum());
        // The data is gathered in a file ending in .part, which must be gone once the finished
        // file stands under its real name.
        QVERIFY(!FileExists(file + ".part"));
        // Downloaded: Play plays the file.
        QTest::mouseClick(play, Qt::LeftButton);
        QCOMPARE(opened.back(), QUrl::fromLocalFile(QString::fromStdString(file)));

        // A download that fails says so and leaves nothing behind.
        QTest::keyClick(pane.List(), Qt::Key_N);
        QCOMPARE(ShownTitle(w), std::string("Ep0"));
        QTest::mouseClick(download, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kBound);
        QVERIFY(!finished[1][0].toBool());
        // Neither the file nor its .part may remain after a failure, since a leftover could later
        // be taken for a finished download.
        QVERIFY(!FileExists(home.home.Path() + "Content/Pod..Cast/gone.mp3"));
        QVERIFY(!FileExists(home.home.Path() + "Content/Pod..Cast/gone.mp3.part"));
        QCOMPARE(pane.Progress()->format(), QString("Failed"));
        // Another article: the last download's end is no longer shown.
        auto* view = qobject_cast<QWebEngineView*>(w.Views().Viewer());
        // The wait on this spy lets the article's page finish loading before the picture is taken.
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QTest::keyClick(pane.List(), Qt::Key_Up);
        QVERIFY(!pane.Progress()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, kBound);
        Shot(w, "articles_1920.png");
    }

    void theEnclosureOptionsAreStoredPerFeed() {
        WindowHome home;
        TPWMainScreen& w = home.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // No run is started in this test, so these addresses are never fetched; the feeds are
        // needed just as entries to hang options on.
        const int32_t feed = AddFeed(w, "Cast", "http://127.0.0.1:1/p.xml");
        const int32_t other = AddFeed(w, "Other", "http://127.0.0.1:1/o.xml");
        w.FillSubscriptionTree();
        ArticlePane& pane = w.Articles();
        ClickEntry(w.Subscriptions(), {TreeNodeKind::Bookmark, feed});
        struct Case {
            bool accept;
            FeedOptions stored;
        };
        // The cancelled round comes first and must leave the defaults in the store. That is also
        // why the size box is disabled again when the second round opens the dialog.
        for (const Case& c : {Case{false, FeedOptions{}}, Case{true, FeedOptions{true, 250}}}) {
            QTest::mouseClick(pane.findChild<QPushButton*>("EnclosureOptionsButton"),
                              Qt::LeftButton);
            // The click returns while the dialog is still open, so it can be driven from here. The
            // pointer turns null once the dialog has closed, and the loop waits for that before it
            // reads the store.
            FeedOptionsDialog* d = pane.OptionsDialog();
            QVERIFY(d);
            QTRY_VERIFY(d->isVisible());
            QVERIFY(!d->SizeBox()->isEnabled());
            QTest::keyClick(d->AutoBox(), Qt::Key_Space);
            QVERIFY(d->SizeBox()->isEnabled());
            d->SizeBox()->setFocus();
            // Selecting everything first makes the typed 250 replace the number in the box;
            // otherwise the digits would be added to it.
            QTest::keyClick(d->SizeBox(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d->SizeBox(), "250");
            if (!c.accept) {
                Shot(*d, "enclosure_options.png");
            }
            QTest::keyClick(d, c.accept ? Qt::Key_Return : Qt::Key_Escape);
            QTRY_VERIFY(!pane.OptionsDialog());
            QCOMPARE(w.Dm().LoadFeedOptions(feed), c.stored);
        }
        // The second feed still has the default options, so the accepted ones were stored for the
        // chosen feed alone.
        QCOMPARE(w.Dm().LoadFeedOptions(other), FeedOptions{});
    }
};

}  // namespace pw

// Written out instead of using QTEST_MAIN, because Qt wants custom URL schemes registered and
// shared OpenGL contexts requested before the application object exists. Moving either below the
// QApplication line would make it come too late for the web engine.
int main(int argc, char** argv) {
    pw::RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    pw::ArticlesWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "articles_window_test.moc"
