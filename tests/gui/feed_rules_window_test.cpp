// SPDX-License-Identifier: GPL-3.0-or-later
// Rules per feed in the window: made in Edit Feature and from a group's menu
// by real input, a bad expression refused as it is typed, the tree's details
// telling them, and a run against a local server hiding what they match.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "core/exchange/feed_bookmark.h"
#include "core/run/download_run.h"
#include "gui/authoring/article_list_model.h"
#include "gui/authoring/article_pane.h"
#include "gui/authoring/edit_feature_dialog.h"
#include "gui/authoring/feed_rules_editor.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/views/viewer_schemes.h"
#include "input_helpers.h"
#include "support/bookmarks.h"
#include "support/local_http_server.h"
#include "window_fixture.h"

namespace pw {

using test::kToday;
using test::SubscribedBookmark;
using test::WindowHome;

namespace {

// Drives the main window with synthetic clicks and key presses and compares what its article list
// and rules caption show afterwards. FeedWindow.Open() comes first in a test: it serves two feeds,
// stores one inside a group and one outside, and keeps their ids for ClickEntry(). Rules pass from
// the rule dialog into the editor's list, reach the store on Save or OK, and show their effect in
// Titles() and the caption. One test stores rules and then downloads; the other downloads first
// and lets a new rule reach the stored articles.
constexpr int kBound = 60000;

std::string Rss(const std::vector<std::string>& items) {
    std::string xml =
        "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Feed</title>"
        "<link>http://example.org/</link>";
    for (const std::string& item : items) xml += item;
    return xml + "</channel></rss>";
}

// The key serves as link path and guid, which tells the articles of a feed apart, so keys must
// differ within one feed. Nothing is escaped here: markup meant for the description has to arrive
// with its angle brackets written as entities, as in the casino article.
std::string Item(const std::string& key, const std::string& title, const std::string& text = "") {
    return "<item><title>" + title + "</title><link>https://example.org/" + key + "</link><guid>" +
           key + "</guid><pubDate>Sat, 19 Dec 2026 09:00:00 GMT</pubDate>" + "<description>" +
           text + "</description></item>";
}

// A picture to look at when PAGEWREN_SHOTS names a folder (the whole screen).
void Shot(const QString& name) {
    const QString folder = qEnvironmentVariable("PAGEWREN_SHOTS");
    if (folder.isEmpty()) return;
    QTest::qWait(1500);
    QProcess::execute("import", {"-window", "root", folder + "/" + name});
}

// The settings are changed before GoClick(), which only starts the run; the wait keeps the event
// loop turning until the run has ended.
void RunNow(TPWMainScreen& w) {
    GlobalSettings& s = w.Dm().Settings();
    s.IgnoreOnlineTest = true;
    s.LastUpdate = kToday;
    w.GoClick();
    QTRY_VERIFY_WITH_TIMEOUT(!w.Run().RunInProgress(), kBound);
}

void ClickEntry(SubscriptionTreeView& tree, NodeRef ref) {
    // Climbs to the nearest tab widget and, if the tree is hidden, clicks the subscription tab;
    // tab widgets further out are left alone.
    for (QWidget* p = tree.parentWidget(); p != nullptr; p = p->parentWidget()) {
        auto* tabs = qobject_cast<QTabWidget*>(p);
        if (!tabs) continue;
        if (!tree.isVisible())
            test::ClickTab(tabs, tabs->indexOf(tabs->findChild<QWidget*>("SubscriptionTab")));
        break;
    }
    QVERIFY(tree.isVisible());
    QTreeWidgetItem* item = tree.ItemFor(ref);
    QVERIFY(item);
    QTreeWidget* t = tree.Tree();
    // Scrolling comes first because visualItemRect() gives viewport coordinates, and an entry out
    // of view would have its centre outside the area that takes the click.
    t->scrollToItem(item);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
}

// Moves a box that has the focus to entry `index` with the arrow keys.
void Choose(QComboBox* box, int index) {
    box->setFocus();
    // Home gives a known start, so `index` presses of Down from entry 0 land on entry `index`.
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentIndex(), index);
}

// A trailing star marks an unread article, so one comparison covers titles, order and read state:
// "Harbour news*" is listed and still unread.
QStringList Titles(ArticlePane& pane) {
    QStringList titles;
    for (const ArticleSummary& row : pane.Model()->Rows())
        titles << QString::fromStdString(row.Title) + (row.Read ? "" : "*");
    return titles;
}

QStringList Rows(QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

// Adds a rule through the editor's Add button and the rule dialog.
void AddRule(FeedRulesEditor* editor, int field, int match, const QString& pattern, int action) {
    QTest::mouseClick(editor->AddButton(), Qt::LeftButton);
    FeedRuleDialog* d = nullptr;
    // The dialog may take a moment to appear, so the condition fetches the pointer again at each
    // try and leaves it in d.
    QTRY_VERIFY((d = editor->RuleDialog()) != nullptr && d->isVisible());
    // The arguments are entry positions. By the rule texts the tests expect, field 0 is the title
    // and 2 the text, match 0 is words and 1 an expression, action 0 hides and 1 marks read.
    Choose(d->FieldBox(), field);
    Choose(d->MatchBox(), match);
    test::Type(d->PatternEdit(), pattern);
    Choose(d->ActionBox(), action);
    QVERIFY(d->OkButton()->isEnabled());
    QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    // Waiting for null keeps a following AddRule() from picking up the dialog that is just
    // closing.
    QTRY_VERIFY(!editor->RuleDialog());
}

// Members are destroyed in reverse order, so the home goes before the server it downloads from.
// The pointer and the ids mean nothing until Open() has run.
struct FeedWindow {
    test::LocalHttpServer server;
    WindowHome home;
    TPWMainScreen* w = nullptr;
    int32_t group = 0, feed = 0, other = 0;

    void Open(const QSize& size) {
        // Three articles for the rules to tell apart: the first can match by its title, the third
        // only by its text, the second by neither.
        server.Serve("/f.xml",
                     Rss({Item("1", "Sponsored: buy now"), Item("2", "Harbour news"),
                          Item("3", "Games", "Play at the &lt;b&gt;casino&lt;/b&gt;")}),
                     "text/xml");
        server.Serve("/o.xml", Rss({Item("1", "Sponsored: other")}), "text/xml");
        w = &home.Open();
        w->setGeometry(0, 0, size.width(), size.height());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        group = w->Dm().AddGroup("News");
        Content_Info info = NewFeedBookmark("Harbour", server.Url("/f.xml"), kToday);
        // The group is set before saving, and the id is read only afterwards, since SaveContent()
        // fills it in.
        info.Group = group;
        w->Dm().SaveContent(info);
        feed = info.id;
        Content_Info second = NewFeedBookmark("Other", server.Url("/o.xml"), kToday);
        w->Dm().SaveContent(second);
        other = second.id;
        // Filled after the store is written, and expanded because an entry inside a closed group
        // has no rectangle to click.
        w->FillSubscriptionTree();
        w->Subscriptions().Tree()->expandAll();
    }
};

}  // namespace

class FeedRulesWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void rulesMadeInEditFeatureHideArticlesOfTheNextRun() {
        FeedWindow f;
        f.Open(QSize(1280, 800));
        TPWMainScreen& w = *f.w;
        SubscriptionTreeView& tree = w.Subscriptions();
        ClickEntry(tree, {TreeNodeKind::Bookmark, f.feed});
        QVERIFY(!tree.RulesCaption()->isVisible());
        QTest::mouseClick(tree.findChild<QToolButton*>("EditSubscriptionSpeedButton"),
                          Qt::LeftButton);
        EditFeatureDialog* edit = nullptr;
        QTRY_VERIFY((edit = tree.EditDialog()) != nullptr && edit->isVisible());
        FeedRulesEditor* rules = edit->RulesEditor();
        QVERIFY(rules->isVisible());
        QCOMPARE(rules->List()->count(), 0);

        // A bad expression is refused as it is typed, with the place.
        QTest::mouseClick(rules->AddButton(), Qt::LeftButton);
        FeedRuleDialog* d = nullptr;
        QTRY_VERIFY((d = rules->RuleDialog()) != nullptr && d->isVisible());
        QVERIFY(!d->OkButton()->isEnabled());  // nothing typed yet
        // Only the match kind is changed; field and action keep their initial choices, which is
        // why the rule later reads "hide when title matches".
        Choose(d->MatchBox(), 1);
        // Eleven characters with a group left open, so the problem is placed at the end of the
        // text: character 11 in the message below.
        test::Type(d->PatternEdit(), "^(sponsored");
        QVERIFY(!d->OkButton()->isEnabled());
        QVERIFY(d->PatternProblem()->isVisible());
        QCOMPARE(d->PatternProblem()->text(),
                 QString("missing closing parenthesis (at character 11)"));
        Shot("feed_rule_refused.png");
        QTest::keyClick(d->PatternEdit(), Qt::Key_Return);  // OK is off: stays
        QVERIFY(rules->RuleDialog());
        QTest::keyClicks(d->PatternEdit(), ")");
        QVERIFY(d->OkButton()->isEnabled());
        QVERIFY(!d->PatternProblem()->isVisible());
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        QTRY_VERIFY(!rules->RuleDialog());
        // A words rule on the text that only marks read.
        AddRule(rules, 2, 0, "Casino", 1);
        QCOMPARE(Rows(rules->List()), (QStringList{"hide when title matches /^(sponsored)/",
                                                   "mark read when text has “Casino”"}));
        // Edit the second one to hide instead; then Remove offers itself.
        rules->List()->setFocus();
        QTest::keyClick(rules->List(), Qt::Key_Down);
        QTest::mouseClick(rules->EditButton(), Qt::LeftButton);
        QTRY_VERIFY((d = rules->RuleDialog()) != nullptr && d->isVisible());
        QCOMPARE(d->PatternEdit()->text(), QString("Casino"));
        Choose(d->ActionBox(), 0);
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        QTRY_VERIFY(!rules->RuleDialog());
        QCOMPARE(rules->List()->item(1)->text(), QString("hide when text has “Casino”"));
        // Delete on the list takes the rule in hand away.
        AddRule(rules, 1, 0, "passing", 0);
        QCOMPARE(rules->List()->count(), 3);
        rules->List()->setFocus();
        QTest::keyClick(rules->List(), Qt::Key_Delete);
        // Only the count is checked here. The caption after Save lists the two earlier rules, so
        // it was the newest one, "passing", that went.
        QCOMPARE(rules->List()->count(), 2);
        Shot("feed_rules_in_edit_feature.png");
        // Nothing is stored before Save.
        QVERIFY(w.Dm().LoadFeedRules({RuleOwnerKind::Bookmark, f.feed}).empty());
        QTest::mouseClick(edit->SaveButton(), Qt::LeftButton);
        QTRY_VERIFY(!tree.EditDialog());
        QCOMPARE(w.Dm().LoadFeedRules({RuleOwnerKind::Bookmark, f.feed}).size(), 2U);
        QVERIFY(tree.RulesCaption()->isVisible());
        QCOMPARE(tree.RulesCaption()->text(),
                 QString("hide when title matches /^(sponsored)/; hide when text has “Casino”"));

        RunNow(w);
        ClickEntry(tree, {TreeNodeKind::Bookmark, f.feed});
        // Both rules ignore case: the lowercase expression hides "Sponsored: buy now", and
        // "Casino" finds "casino" inside bold markup. Of three articles one remains, hence "(2
        // hidden)" in the caption.
        QTRY_COMPARE(Titles(w.Articles()), QStringList{"Harbour news*"});
        QTRY_COMPARE(tree.RulesCaption()->text(),
                     QString("hide when title matches /^(sponsored)/; hide when text has “Casino”"
                             " (2 hidden)"));
        Shot("feed_rules_in_the_details.png");
        // The other feed, outside the rules, keeps its article.
        ClickEntry(tree, {TreeNodeKind::Bookmark, f.other});
        QTRY_COMPARE(Titles(w.Articles()), QStringList{"Sponsored: other*"});
        QVERIFY(!tree.RulesCaption()->isVisible());
    }

    void aGroupsRulesFromTheMenuApplyToItsStoredArticles() {
        FeedWindow f;
        f.Open(QSize(1280, 800));
        TPWMainScreen& w = *f.w;
        // This run happens before any rule exists, so the feed's three articles are stored
        // unfiltered.
        RunNow(w);
        SubscriptionTreeView& tree = w.Subscriptions();
        ClickEntry(tree, {TreeNodeKind::Bookmark, f.feed});
        QTRY_COMPARE(Titles(w.Articles()).size(), 3);

        ClickEntry(tree, {TreeNodeKind::Group, f.group});
        QMenu* menu = tree.Menu();
        QTreeWidget* t = tree.Tree();
        menu->popup(t->viewport()->mapToGlobal(
            t->visualItemRect(tree.ItemFor({TreeNodeKind::Group, f.group})).center()));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(tree.RulesAction()->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(tree.RulesAction()).center());
        FeedRulesDialog* d = nullptr;
        QTRY_VERIFY((d = w.findChild<FeedRulesDialog*>()) != nullptr && d->isVisible());
        AddRule(d->Editor(), 0, 0, "sponsored", 0);
        // No second run follows, so it is this tick that makes the new rule reach articles already
        // stored.
        test::Tick(d->Editor()->ApplyToStoredBox());
        Shot("feed_rules_of_a_group.png");
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        QTRY_VERIFY(!w.findChild<FeedRulesDialog*>());
        QCOMPARE(tree.RulesCaption()->text(), QString("hide when title has “sponsored”"));

        ClickEntry(tree, {TreeNodeKind::Bookmark, f.feed});
        QTRY_COMPARE(Titles(w.Articles()), (QStringList{"Games*", "Harbour news*"}));
        // The feed has no rules of its own; its caption shows the group's rule with the feed's own
        // count: 3 stored, 2 shown, 1 hidden.
        QTRY_COMPARE(tree.RulesCaption()->text(),
                     QString("hide when title has “sponsored” (1 hidden)"));
        // Outside the group nothing changed.
        ClickEntry(tree, {TreeNodeKind::Bookmark, f.other});
        QTRY_COMPARE(Titles(w.Articles()), QStringList{"Sponsored: other*"});

        // A bookmark that is not a feed is not offered rules.
        Content_Info page = SubscribedBookmark("Comic", "download() { Download_Comic(); }");
        w.Dm().SaveContent(page);
        w.FillSubscriptionTree();
        w.Subscriptions().Tree()->expandAll();
        ClickEntry(tree, {TreeNodeKind::Bookmark, page.id});
        menu->popup(t->viewport()->mapToGlobal(QPoint(4, 4)));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!tree.RulesAction()->isEnabled());
        QTest::keyClick(menu, Qt::Key_Escape);
    }
};

}  // namespace pw

int main(int argc, char** argv) {
    pw::RegisterViewerSchemes();
    // Qt wants this attribute set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    pw::FeedRulesWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "feed_rules_window_test.moc"
