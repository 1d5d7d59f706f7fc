// SPDX-License-Identifier: GPL-3.0-or-later
// The Subscriptions tab and its dialogs on a real database, driven with
// clicks and keys.
#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "core/exchange/bookmark_import.h"
#include "core/exchange/bookmark_writer.h"
#include "gui/authoring/add_rss_dialog.h"
#include "gui/authoring/edit_feature_dialog.h"
#include "gui/authoring/export_dialog.h"
#include "gui/authoring/subscription_tree_view.h"
#include "input_helpers.h"
#include "support/bookmarks.h"
#include "support/local_http_server.h"
#include "window_fixture.h"

namespace pw {

using test::kToday;
using test::WhenModal;

namespace {

// Drives the subscription tree, its edit dialog and the feed and export dialogs with synthetic
// input, then checks the result in the database, in the tree's text and in the list of questions
// asked. A test builds a Tab, stores groups and bookmarks, fills the tree and acts on items looked
// up by kind and id. Message boxes go to scripted answers, which are set before the action; the
// input boxes are real and modal, so their helper is also armed first. Tab changes global startup
// state and the clock, so two must not live at once. The bound is in milliseconds and limits the
// waits for a closed edit dialog to go away.
constexpr int kBound = 10000;

// The widget tree as one line: groups "name(...)", bookmarks "title[x]" when
// ticked, "title[ ]" when not.
QString Render(const QTreeWidgetItem* item) {
    QString out = item->text(0);
    // The kind decides, not the number of children, so an empty group still prints its brackets,
    // as in "General()".
    if (RefOf(item).kind == TreeNodeKind::Bookmark)
        return out + (item->checkState(0) == Qt::Checked ? "[x]" : "[ ]");
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i) children << Render(item->child(i));
    return out + "(" + children.join(", ") + ")";
}

// Top-level items are joined in tree order, so comparing this text also checks the sorting.
QString Render(const QTreeWidget* tree) {
    QStringList top;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) top << Render(tree->topLevelItem(i));
    return top.join(", ");
}

// Types the answer into the input box and presses Enter.
void AnswerInputBox(const QString& answer, QString* caption = nullptr, QString* shown = nullptr) {
    // Call this before the action that opens the box: the box is modal and holds up the caller
    // until it closes. The lambda copies the pointers, so the strings behind them must outlive the
    // box.
    WhenModal<QInputDialog>([=](QInputDialog* box) {
        if (caption) *caption = box->windowTitle() + "|" + box->labelText();
        // Read before typing, so this is the text the box offered by itself.
        if (shown) *shown = box->textValue();
        auto* edit = box->findChild<QLineEdit*>();
        // Typing replaces the selection. An empty answer types nothing, so Enter then accepts the
        // text the box already holds.
        edit->selectAll();
        QTest::keyClicks(edit, answer);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

// Clicks the indicator itself, since a click on the item's text would select the item without
// toggling it. The item's groups must be expanded, because a hidden item has no rectangle to aim
// at.
void ClickCheckBox(QTreeWidget* tree, QTreeWidgetItem* item) {
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.rect = tree->visualItemRect(item);
    // Without this flag the style lays the item out with no check box, and the rectangle asked for
    // below would be empty.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the tree.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
}

// A drag of `dragged` over the tree and its drop at `at`, as the window
// system delivers them.
void DragAndDrop(SubTreeWidget* tree, QTreeWidgetItem* dragged, QPoint at) {
    QMimeData mime;
    // The model hands over a new object that the caller owns, hence the unique_ptr.
    const std::unique_ptr<QMimeData> payload(
        tree->model()->mimeData({tree->indexFromItem(dragged)}));
    // Just the tree's own format is carried over, so the drop can't fall back on Qt's standard
    // item data.
    mime.setData(kTreeEntryMime, payload->data(kTreeEntryMime));
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &move);
    // A real drag delivers no drop where the last move was refused, so the helper stops here too.
    if (!move.isAccepted()) return;
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &drop);
}

// The centre keeps the drop clear of the item's edges, so it lands on the item and not between two
// rows.
QPoint CentreOf(QTreeWidget* tree, QTreeWidgetItem* item) {
    return tree->visualItemRect(item).center();
}

// A database, the tab on it and the questions it asks.
struct Tab {
    // The members are built before this body runs, so the database and the view exist before the
    // startup values are set.
    explicit Tab(bool developer = false) {
        TheStartup().Developer = developer;
        TheStartup().AppFolder = home.Path();
        // A fixed day and hour make the due dates in the tests independent of the real time.
        SetClock(std::make_shared<FixedClock>(DateTime{kToday, test::kTenOClock}));
        // The height leaves empty space below the few rows, which a test uses as a drop target.
        view.resize(260, 420);
        view.show();
        // From here on a newly saved bookmark appears in the tree without another fill.
        view.ListenForNewContent();
    }
    // These values are global and would leak into the next test. The application folder needs no
    // reset, as the next Tab sets its own.
    ~Tab() {
        TheStartup().Developer = false;
        SetClock(nullptr);
    }

    int32_t Group(const std::string& name, int32_t parent = 0) {
        const int32_t id = dm.AddGroup(name);
        // Parent 0 means top level, which a new group already has.
        if (parent) dm.SetGroupParent(id, parent);
        return id;
    }
    int32_t Bookmark(const std::string& title, int32_t group = 1, int32_t id = 0) {
        Content_Info info = test::SubscribedBookmark(title, "download() {}");
        info.Group = group;
        // Id 0 asks for a new id, which SaveContent writes back into the record; any other id is
        // stored as given, as the tests with a distributed id need.
        info.id = id;
        info.Author = "Ann";
        dm.SaveContent(info);
        return info.id;
    }
    // Groups and bookmarks are numbered separately, so the kind is part of the key. The result is
    // null when the tree has no such item.
    QTreeWidgetItem* Item(TreeNodeKind kind, int32_t id) { return view.ItemFor({kind, id}); }
    QTreeWidgetItem* ItemB(int32_t id) { return Item(TreeNodeKind::Bookmark, id); }
    QTreeWidgetItem* ItemG(int32_t id) { return Item(TreeNodeKind::Group, id); }
    // Both are needed: the menu commands and keys act on the current item, and the tree must hold
    // the keyboard focus.
    void Focus(QTreeWidgetItem* item) {
        view.Tree()->setFocus();
        view.Tree()->setCurrentItem(item);
    }
    // A missing row comes back as a default record, so comparing its id with the one asked for
    // tells whether the row exists.
    Content_Info Row(int32_t id) { return dm.LoadContent(id).value_or(Content_Info{}); }

    // The order of these members matters: the database needs the folder and the settings, and the
    // view needs the database and the answers. Destruction runs backwards, so the folder goes
    // last.
    test::TempHome home;
    GlobalSettings settings;
    TDM dm{home.Path() + "Data/", settings};
    test::ScriptedAnswers answers;
    SubscriptionTreeView view{dm, answers};
};

}  // namespace

class SubscriptionsTest : public QObject {
    Q_OBJECT
  private slots:
    void treeShowsAnImportedFilesGroupsAndBookmarks() {
        Tab t;
        t.view.FillSubscriptionTree();
        // A group stored before its parent, and a bookmark whose id equals a group's id.
        const int32_t daily = t.Group("Daily");
        const int32_t older = t.Group("Older");
        const int32_t strips = t.Group("Strips");
        t.dm.SetGroupParent(older, strips);
        t.dm.SetGroupParent(strips, daily);
        const std::string file = t.home / "in.pwb";
        std::string text = "<PWB VERSION=1>";
        // Each entry is a title and a group name. The order is deliberately unsorted, so that the
        // order of arrival and the sorted order differ.
        for (const char* r : {"zeta|Strips", "Alpha|Daily", "beta|Strips", "Gone|Nowhere"}) {
            const QStringList parts = QString(r).split('|');
            Content_Info info;
            info.Title = parts[0].toStdString();
            info.Scripts = "download() {}";
            // 0x3E sets bits 1 to 5, which the panel shows as Monday to Friday.
            info.FeaturesDays = 0x3E;
            info.Author = "Bea";
            text += BookmarkRecord(info, parts[1].toStdString());
        }
        test::WriteFile(file, text + "</PWB>");
        // Must be set before the import. With it on, the file's unknown group "Nowhere" is
        // created.
        t.settings.ImportGroupNames = true;
        // The tree was filled before the groups were added and has no items for them, so the new
        // bookmarks land at the top level until the next fill.
        ImportBookmarkFile(t.dm, file, &t.answers);
        // The listener shows each new bookmark at once, last in its group.
        QCOMPARE(Render(t.view.Tree()), QString("General(), zeta[ ], Alpha[ ], beta[ ], "
                                                "Gone[ ]"));

        t.view.FillSubscriptionTree();
        t.view.Tree()->expandAll();
        // The fill sorts groups and bookmarks together and without regard to case: "beta",
        // "Older", "zeta" in Strips, where a plain byte order would put "Older" first.
        QCOMPARE(Render(t.view.Tree()),
                 QString("Daily(Alpha[ ], Strips(beta[ ], Older(), zeta[ ])), General(), "
                         "Nowhere(Gone[ ])"));

        // The details panel follows the focus.
        t.Focus(t.view.Tree()->findItems("beta", Qt::MatchRecursive).first());
        QCOMPARE(t.view.AuthorCaption()->text(), QString("Bea"));
        QCOMPARE(t.view.FeatureCaption()->text(), QString("Mo Tu We Th Fr "));
        // A group has no author or days, so the panel must be cleared and not keep the values of
        // "beta".
        t.Focus(t.ItemG(daily));
        QCOMPARE(t.view.AuthorCaption()->text(), QString());
        QCOMPARE(t.view.FeatureCaption()->text(), QString());

        // The picture is for people to look at; the test checks just that it was saved.
        const QString shot = QCoreApplication::applicationDirPath() + "/subscriptions_tab.png";
        QVERIFY(t.view.grab().save(shot));
    }

    void checkBoxStoresTheSubscriptionAtOnce() {
        Tab t;
        const int32_t id = t.Bookmark("Comic");
        t.view.FillSubscriptionTree();
        // Bookmarks sit inside groups, and a collapsed group would leave no check box to click.
        t.view.Tree()->expandAll();
        QTreeWidgetItem* item = t.ItemB(id);
        QCOMPARE(item->checkState(0), Qt::Checked);

        ClickCheckBox(t.view.Tree(), item);
        QCOMPARE(item->checkState(0), Qt::Unchecked);
        // Read back from the database with no save step in between: the click alone has to store
        // the change.
        QCOMPARE(t.Row(id).Subscribed, 0);

        t.Focus(item);
        // The keyboard takes the same route as the mouse, back to ticked and stored.
        QTest::keyClick(t.view.Tree(), Qt::Key_Space);
        QCOMPARE(item->checkState(0), Qt::Checked);
        QCOMPARE(t.Row(id).Subscribed, 1);
        // Only subscribed bookmarks are due.
        t.dm.OpenSubscribedTable(kToday + 1, kToday + 1, 0);
        const std::optional<Content_Info> due = t.dm.NextDueContent();
        QVERIFY(due);
        QCOMPARE(due->id, id);
    }

    void dropsMoveAndStoreOrAreRefused() {
        Tab t;
        const int32_t top = t.Group("Top");
        const int32_t child = t.Group("Child", top);
        const int32_t comic = t.Bookmark("Comic", child);
        const int32_t other = t.Bookmark("Other", 1);
        t.view.FillSubscriptionTree();
        t.view.Tree()->expandAll();
        SubTreeWidget* tree = t.view.Tree();

        // A group dropped on its own child: the message, nothing stored.
        DragAndDrop(tree, t.ItemG(top), CentreOf(tree, t.ItemG(child)));
        QCOMPARE(t.answers.asked,
                 std::vector<std::string>{"Pagewren: Can't move Item to one of its subitems."});
        // Indexing by id minus one works because the ids here run from 1 without gaps: General 1,
        // Top 2, Child 3.
        QCOMPARE(t.dm.AllGroups()[top - 1].Parent, 0);
        QVERIFY(t.ItemG(top)->parent() == nullptr);

        // Onto a bookmark: refused while hovering, nothing stored.
        DragAndDrop(tree, t.ItemB(comic), CentreOf(tree, t.ItemB(other)));
        QCOMPARE(t.Row(comic).Group, child);

        // A bookmark onto a group, then onto empty space.
        DragAndDrop(tree, t.ItemB(comic), CentreOf(tree, t.ItemG(top)));
        QCOMPARE(t.Row(comic).Group, top);
        QCOMPARE(t.ItemB(comic)->parent(), t.ItemG(top));
        // Five pixels above the bottom edge lies below the last row. A drop there means no group,
        // stored as 0.
        DragAndDrop(tree, t.ItemB(comic), QPoint(20, tree->viewport()->height() - 5));
        QCOMPARE(t.Row(comic).Group, 0);
        QVERIFY(t.ItemB(comic)->parent() == nullptr);

        // A group under another group.
        DragAndDrop(tree, t.ItemG(child), CentreOf(tree, t.ItemG(1)));
        QCOMPARE(t.dm.AllGroups()[child - 1].Parent, 1);
        // Still the one message from the first drop, so neither the refused hover nor the good
        // moves asked anything.
        QCOMPARE(t.answers.asked.size(), size_t(1));

        // After a fill the bookmark without a group shows under group 1.
        t.view.FillSubscriptionTree();
        t.view.Tree()->expandAll();
        // Comic is stored with group 0 yet shows under General, and Child is empty since Comic was
        // moved out of it.
        QCOMPARE(Render(tree), QString("General(Child(), Comic[x], Other[x]), Top()"));
    }

    void deleteFollowsProtectionKindAndAnswer() {
        struct Case {
            const char* name;
            bool developer;
            bool group;  // else a bookmark
            // 0 gives the bookmark a new local id; kFirstDistributedId makes it a protected one.
            int32_t bookmarkId;
            Answer answer;
            const char* asked;  // empty: no question
            bool gone;
        };
        const std::vector<Case> cases = {
            {"protected", false, false, kFirstDistributedId, Answer::Yes, "", false},
            {"protected, developer", true, false, kFirstDistributedId, Answer::Yes,
             "Delete Content Item: Are you sure you really want to delete this content?", true},
            {"local, No", false, false, 0, Answer::No,
             "Delete Content Item: Are you sure you really want to delete this content?", false},
            {"local, Yes", false, false, 0, Answer::Yes,
             "Delete Content Item: Are you sure you really want to delete this content?", true},
            {"empty group", false, true, 0, Answer::Yes,
             "Delete Group: Are you sure you really want to delete this group?", true},
        };
        for (const Case& c : cases) {
            // A new Tab for each case gives an empty database and an empty list of questions, and
            // sets the developer mode that the case needs.
            Tab t(c.developer);
            const int32_t group = t.Group("Spare");
            const int32_t id = t.Bookmark("Item", 1, c.bookmarkId);
            t.view.FillSubscriptionTree();
            // Set before the key press, because the question is asked and answered while the key
            // is handled.
            t.answers.answers = {c.answer};
            // Both the group and the bookmark exist in each case; this picks which of them is
            // deleted.
            const NodeRef ref =
                c.group ? NodeRef{TreeNodeKind::Group, group} : NodeRef{TreeNodeKind::Bookmark, id};
            t.Focus(t.view.ItemFor(ref));
            QTest::keyClick(t.view.Tree(), Qt::Key_Delete);
            // An empty text stands for no question at all, so it must become an empty list and not
            // a list with one empty string.
            const std::vector<std::string> asked =
                *c.asked ? std::vector<std::string>{c.asked} : std::vector<std::string>{};
            QCOMPARE(t.answers.asked, asked);
            // A deleted group is recognised by its empty name, a deleted bookmark by the default
            // record whose id doesn't match.
            const bool stored = c.group ? !t.dm.GroupName(group).empty() : t.Row(id).id == id;
            QVERIFY2(stored == !c.gone, c.name);
            // The tree must agree with the database: the item goes when the row goes, and stays
            // when it stays.
            QVERIFY2((t.view.ItemFor(ref) == nullptr) == c.gone, c.name);
        }

        // The built-in group and a group with content stay, with their notices.
        Tab t;
        const int32_t parent = t.Group("Parent");
        t.Group("Sub", parent);
        t.view.FillSubscriptionTree();
        t.Focus(t.ItemG(1));
        // This deletion goes through the tool button and the next through the Delete key, so both
        // ways in are covered.
        QTest::mouseClick(t.view.findChild<QToolButton*>("DeleteSubscriptionButton"),
                          Qt::LeftButton);
        t.Focus(t.ItemG(parent));
        QTest::keyClick(t.view.Tree(), Qt::Key_Delete);
        QCOMPARE(t.answers.asked,
                 (std::vector<std::string>{"Not Allowed!: Unable to delete this built in group!",
                                           "Unable to delete Content!: Unable to delete group "
                                           "with content."}));
        QVERIFY(t.ItemG(1) && t.ItemG(parent));
        // General, Parent and Sub are all still stored.
        QCOMPARE(t.dm.AllGroups().size(), size_t(3));
    }

    void groupsAreAddedAndRenamedThroughTheInputBox() {
        Tab t;
        t.view.FillSubscriptionTree();
        QString asked;
        // Armed before the click, which doesn't return until the box is closed.
        AnswerInputBox("Comics", &asked);
        QTest::mouseClick(t.view.findChild<QToolButton*>("AddSubscriptionSpeedButton"),
                          Qt::LeftButton);
        QCOMPARE(asked, QString("Add a New Group|Type the new Group Name:"));
        const int32_t id = t.dm.GroupIdByName("Comics");
        // Id 1 belongs to the built-in group, so a new group must get a higher one.
        QVERIFY(id > 1);
        QVERIFY(t.ItemG(id));

        // An empty answer adds nothing.
        AnswerInputBox("");
        t.view.AddGroupClick();
        // General and Comics; the empty name made no third group.
        QCOMPARE(t.dm.AllGroups().size(), size_t(2));

        // F2 on the group renames it; the box shows the current name.
        QString shown;
        t.Focus(t.ItemG(id));
        AnswerInputBox("Strips", &asked, &shown);
        QTest::keyClick(t.view.Tree(), Qt::Key_F2);
        QCOMPARE(asked, QString("New Group Name|Rename Group"));
        QCOMPARE(shown, QString("Comics"));
        QCOMPARE(t.dm.GroupName(id), std::string("Strips"));
        QCOMPARE(t.ItemG(id)->text(0), QString("Strips"));
        // No search by typing: the focus stays.
        QTest::keyClick(t.view.Tree(), Qt::Key_G);
        QCOMPARE(t.view.Tree()->currentItem(), t.ItemG(id));

        // The pop-up menu offers the tree's commands.
        QStringList items;
        for (QAction* a : t.view.Menu()->actions())
            if (!a->isSeparator()) items << a->text();
        QCOMPARE(items, (QStringList{"Add Group", "Edit", "Delete", "Rules..."}));
    }

    void editDialogShowsSavesAndUpdatesTheEntry() {
        Tab t;
        Content_Info info = test::SubscribedBookmark("Comic", "download() {\r\n}\r\n");
        info.Author = "Ann";
        info.ArchiveDays = 30;
        info.OffsetDays = 1;
        info.LastCounter = 41;
        // Bits 0 and 7, so the first and the last of the eight boxes are ticked and the string
        // built below reads 10000001.
        info.FeaturesDays = 0x81;
        const int32_t id = test::StoreBookmark(t.dm, info);
        t.view.FillSubscriptionTree();
        t.Focus(t.ItemB(id));
        // The dialog isn't modal, so the key press returns with the dialog open and the test can
        // go on.
        QTest::keyClick(t.view.Tree(), Qt::Key_Return);
        EditFeatureDialog* d = t.view.EditDialog();
        QVERIFY(d);
        QVERIFY(d->isVisible());
        QVERIFY(!d->isModal());
        QCOMPARE(d->windowTitle(), QString("Edit Feature"));
        QCOMPARE(d->TitleEdit()->text(), QString("Comic"));
        QCOMPARE(d->AuthorNameEdit()->text(), QString("Ann"));
        QCOMPARE(d->ArchiveDaysEdit()->text(), QString("30"));
        QCOMPARE(d->OffsetDaysEdit()->text(), QString("1"));
        QCOMPARE(d->CounterEdit()->text(), QString("41"));
        // The stored script has CR LF line ends, while the text box holds plain LF.
        QCOMPARE(d->OutputScript()->toPlainText(), QString("download() {\n}\n"));
        QString days;
        for (int i = 0; i < 8; ++i) days += d->DayBox(i)->isChecked() ? "1" : "0";
        QCOMPARE(days, QString("10000001"));
        QStringList labels;
        for (QLabel* l : d->findChildren<QLabel*>()) labels << l->text();
        for (const char* caption :
             {"Title of Feature",
              "Author of this new Feature:", "The number of days the Feature is Archived:",
              "Offset Days in the Past this Feature Ran:", "Counter is set to:",
              "What days is this content available:", "Control Script:"})
            QVERIFY2(labels.contains(caption), caption);
        const QString shot = QCoreApplication::applicationDirPath() + "/edit_feature.png";
        QVERIFY(d->grab().save(shot));

        // With the dialog open, editing another bookmark opens no second one.
        const int32_t other = t.Bookmark("Other");
        t.Focus(t.ItemB(other));
        t.view.EditClick();
        QCOMPARE(t.view.EditDialog(), d);

        d->TitleEdit()->clear();
        QTest::keyClicks(d->TitleEdit(), "Comic Strip");
        d->CounterEdit()->clear();
        // Not a number: the save keeps the stored counter, 41.
        QTest::keyClicks(d->CounterEdit(), "abc");
        d->ArchiveDaysEdit()->clear();
        // Not a number either, but here the save falls back to 14 and doesn't keep the 30.
        QTest::keyClicks(d->ArchiveDaysEdit(), "x");
        for (int i = 0; i < 8; ++i)
            if (d->DayBox(i)->isChecked()) QTest::mouseClick(d->DayBox(i), Qt::LeftButton);
        QTest::mouseClick(d->SaveButton(), Qt::LeftButton);
        // The view lets go of the dialog some time after the click, so this waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(t.view.EditDialog() == nullptr, kBound);
        const Content_Info row = t.Row(id);
        QCOMPARE(row.Title, std::string("Comic Strip"));
        QCOMPARE(row.LastCounter, 41);
        QCOMPARE(row.ArchiveDays, 14);
        QCOMPARE(row.FeaturesDays, 0);
        // The CR LF line ends survive, though the text box showed LF.
        QCOMPARE(row.Scripts, std::string("download() {\r\n}\r\n"));
        QCOMPARE(t.ItemB(id)->text(0), QString("Comic Strip"));
        t.Focus(t.ItemB(id));
        // With the day boxes cleared the stored value is 0, and the panel names no day.
        QCOMPARE(t.view.FeatureCaption()->text(), QString());
    }

    void editSaveChangesOnlyWhatTheUserChanged() {
        Tab t;
        // CR LF lines with a LF inside a string, and a title that is not UTF-8.
        Content_Info info = test::SubscribedBookmark(
            "Caf\xE9", "download() {\r\n  log_error(\"one\ntwo\");\r\n}\r\n");
        info.LastCounter = 41;
        // 0x17F is 0x100 plus 0x7F. The boxes can show bits 0 to 7, so bit 8 has to be kept by the
        // save without being seen.
        info.FeaturesDays = 0x17F;  // a bit above the eight boxes
        const int32_t id = test::StoreBookmark(t.dm, info);
        // Taken from the database, so later comparisons are with what was really stored.
        const Content_Info before = t.Row(id);
        // Each opening refills the tree first, so the item and the new dialog start from the
        // stored row.
        auto open = [&] {
            t.view.FillSubscriptionTree();
            t.Focus(t.ItemB(id));
            QTest::keyClick(t.view.Tree(), Qt::Key_Return);
            EditFeatureDialog* d = t.view.EditDialog();
            return d;
        };

        // Saved unedited, the row stays byte for byte.
        EditFeatureDialog* d = open();
        QVERIFY(d);
        QTest::mouseClick(d->SaveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(t.view.EditDialog() == nullptr, kBound);
        QCOMPARE(t.Row(id), before);

        // A run advances the counter while the dialog is open; the user
        // types the old number again and adds a line to the script.
        d = open();
        QVERIFY(d);
        // Changes the row behind the open dialog: the counter goes from 41 to 45 and the last
        // download becomes today.
        t.dm.SaveDownloadState(id, kToday, 45, 3600, 7200, kToday + 1);
        d->CounterEdit()->selectAll();
        // The number equals the one the dialog opened with. The save must go by the user having
        // edited the field, not by a changed value, or 45 would stay.
        QTest::keyClicks(d->CounterEdit(), "41");
        QPlainTextEdit* script = d->OutputScript();
        script->setFocus();
        // Moves the cursor to the end of the text, so the new line is appended to the script.
        QTest::keyClick(script, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(script, "// done");
        QTest::keyClick(script, Qt::Key_Return);
        QTest::mouseClick(d->SaveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(t.view.EditDialog() == nullptr, kBound);
        const Content_Info row = t.Row(id);
        QCOMPARE(row.LastCounter, 41);  // the user's last word
        // The added line gets CR LF like its neighbours, while the lone LF inside the string stays
        // as it was.
        QCOMPARE(row.Scripts,
                 std::string("download() {\r\n  log_error(\"one\ntwo\");\r\n}\r\n// done\r\n"));
        QCOMPARE(row.Title, before.Title);
        QCOMPARE(row.FeaturesDays, 0x17F);
        // The date set by the run survives, so the save doesn't write back fields the user left
        // alone.
        QCOMPARE(row.LastDownloaded, kToday);
        QVERIFY(t.answers.asked.empty());

        // A bookmark deleted meanwhile: the save says so in a box that waits.
        d = open();
        QVERIFY(d);
        // The row goes while the dialog still shows it, so the save finds nothing to update.
        t.dm.DeleteContent(id);
        QTest::mouseClick(d->SaveButton(), Qt::LeftButton);
        QCOMPARE(t.answers.asked,
                 std::vector<std::string>{"Edit Feature: This bookmark was deleted while it was "
                                          "being edited, so nothing was saved."});
        QCOMPARE(t.answers.waitedFor, std::vector<std::string>{"Edit Feature"});
        // The save must not bring the deleted bookmark back.
        QVERIFY(!t.dm.LoadContent(id));
    }

    void editDialogProtectionAndCancel() {
        struct Case {
            const char* name;
            bool developer;
            int32_t id;
            int32_t fileType;
            // Whether the button is shown and whether the save is carried out are separate: a
            // bookmark marked as protected shows the button to a developer, yet its row stays
            // unchanged.
            bool saveShown;
            bool saves;
        };
        const std::vector<Case> cases = {
            {"distributed", false, kFirstDistributedId, kFileTypeDaily, false, false},
            {"distributed, developer", true, kFirstDistributedId, kFileTypeDaily, true, true},
            {"marked, developer", true, 0, kFileTypeDaily | kFileTypeProtected, true, false},
        };
        for (const Case& c : cases) {
            Tab t(c.developer);
            Content_Info info = test::SubscribedBookmark("Kept", "s", c.fileType);
            info.id = c.id;
            // Stored directly because the case sets the file type; the id is written back when the
            // case leaves it 0.
            t.dm.SaveContent(info);
            t.view.FillSubscriptionTree();
            t.Focus(t.ItemB(info.id));
            QTest::keyClick(t.view.Tree(), Qt::Key_Return);
            EditFeatureDialog* d = t.view.EditDialog();
            QVERIFY2(d, c.name);
            QCOMPARE(d->SaveButton()->isVisible(), c.saveShown);
            QCOMPARE(d->SaveButton()->isEnabled(), c.saveShown);
            d->TitleEdit()->selectAll();
            QTest::keyClicks(d->TitleEdit(), "Changed");
            // Where the button is hidden, the typed title simply stays in the dialog and must
            // never reach the row.
            if (c.saveShown) QTest::mouseClick(d->SaveButton(), Qt::LeftButton);
            QCOMPARE(t.Row(info.id).Title, std::string(c.saves ? "Changed" : "Kept"));
            // Saved, the dialog closes; otherwise it stays until Cancel.
            QCOMPARE(d->isVisible(), !c.saves);
            if (!c.saves) QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(t.view.EditDialog() == nullptr, kBound);
            // Checked again after closing, so neither Cancel nor the closing itself stores the
            // title.
            QCOMPARE(t.Row(info.id).Title, std::string(c.saves ? "Changed" : "Kept"));
        }
    }

    void editFeatureGivesAFeedItsOwnRefreshInterval() {
        Tab t;
        // The general interval, which applies to a feed without a value of its own.
        t.settings.RSS_TTL = 60;
        Content_Info feed = test::SubscribedBookmark("News", "s", kFileTypeFeed);
        feed.LastDownloaded = kToday;
        t.dm.SaveContent(feed);
        // The feed's file asks for 30 minutes, a number different from the setting's 60, so the
        // two can't be mixed up.
        QVERIFY(test::WriteFile(t.home / "Content/News/News.RSS",
                                "<rss><channel><title>N</title><ttl>30</ttl></channel></rss>"));
        bool replaced = false;
        int32_t viewed = 0;
        // Records the file as the feed's latest issue, which ties its wish of 30 minutes to this
        // bookmark. The last two arguments are outputs the test doesn't use.
        t.dm.WriteRetrieved("Content/News/News.RSS", feed.id, kToday, 0, "News", "", viewed,
                            replaced);
        const int32_t daily = t.Bookmark("Strip");
        t.view.FillSubscriptionTree();

        t.Focus(t.ItemB(feed.id));
        QTest::keyClick(t.view.Tree(), Qt::Key_Return);
        EditFeatureDialog* d = t.view.EditDialog();
        QVERIFY(d);
        QVERIFY(d->IntervalEdit()->isVisible());
        // Empty means no own interval; the placeholder shows the 60 that applies meanwhile.
        QCOMPARE(d->IntervalEdit()->text(), QString());
        QCOMPARE(d->IntervalEdit()->placeholderText(), QString("60"));
        QCOMPARE(d->FeedTtlLabel()->text(),
                 QString("The feed asks for 30 minutes; a value here wins."));
        d->grab().save(QCoreApplication::applicationDirPath() + "/edit_feature_interval.png");
        // Alt+R reaches the field; letters are not taken.
        d->activateWindow();
        // Qt acts on the Alt key shortcut just in the active window, so the test waits for that.
        QVERIFY(QTest::qWaitForWindowActive(d));
        QTest::keyClick(d, Qt::Key_R, Qt::AltModifier);
        QVERIFY(d->IntervalEdit()->hasFocus());
        // The x is dropped while typing, leaving 15.
        QTest::keyClicks(d->IntervalEdit(), "1x5");
        QCOMPARE(d->IntervalEdit()->text(), QString("15"));
        QTest::mouseClick(d->SaveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(t.view.EditDialog() == nullptr, kBound);
        QCOMPARE(t.Row(feed.id).TTL, 15);

        // Cleared, the setting decides again.
        t.Focus(t.ItemB(feed.id));
        QTest::keyClick(t.view.Tree(), Qt::Key_Return);
        d = t.view.EditDialog();
        QVERIFY(d);
        QCOMPARE(d->IntervalEdit()->text(), QString("15"));
        // An empty text clears the field.
        test::Type(d->IntervalEdit(), "");
        QTest::mouseClick(d->SaveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(t.view.EditDialog() == nullptr, kBound);
        // Loading the row gives the setting's 60 again, and the next check shows that no trace of
        // the 15 is left in the row's variables.
        QCOMPARE(t.Row(feed.id).TTL, 60);
        QVERIFY(t.Row(feed.id).Variables.empty());

        // A daily bookmark has no interval to set.
        t.Focus(t.ItemB(daily));
        QTest::keyClick(t.view.Tree(), Qt::Key_Return);
        d = t.view.EditDialog();
        QVERIFY(d);
        QVERIFY(!d->IntervalEdit()->isVisible());
        QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(t.view.EditDialog() == nullptr, kBound);
    }

    void addRssMakesADueFeedThatTheTreeShows() {
        Tab t;
        t.view.FillSubscriptionTree();
        AddRssDialog d(t.dm);
        d.show();
        QCOMPARE(d.windowTitle(), QString("Add RSS Feed"));
        QVERIFY(d.findChild<QLabel*>("HintLabel")->text() ==
                "Hint: Instead of typing in the url, you can drag and drop the rss feed link "
                "onto this diaglog box.");
        QStringList labels;
        for (QLabel* l : d.findChildren<QLabel*>()) labels << l->text();
        QVERIFY(labels.contains("RSS Feed Title:") && labels.contains("RSS Feed URL:"));
        QCOMPARE(d.AddButton()->text(), QString("&Add"));
        QCOMPARE(d.CancelButton()->text(), QString("&Cancel"));
        QVERIFY(!d.AddButton()->isEnabled());
        QTest::keyClicks(d.TitleEdit(), "News");
        // The title alone is not enough; the address alone is (the feed names itself).
        QVERIFY(!d.AddButton()->isEnabled());

        // A dropped link fills the address.
        test::LocalHttpServer server;
        // The feed calls itself "Own", which lets the test show that the typed title "News" wins.
        server.Serve("/news.xml", "<rss><channel><title>Own</title></channel></rss>", "text/xml");
        QMimeData mime;
        // The quotes in the query must arrive percent-encoded, as %22, in the address field.
        mime.setUrls({QUrl(QString::fromStdString(server.Url("/news.xml")) + "?a=\"1\"")});
        const QPoint at = d.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&d, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&d, &drop);
        QCOMPARE(d.Url()->text(), QString::fromStdString(server.Url("/news.xml?a=%221%22")));
        // The drop fills the address and leaves the typed title alone.
        QCOMPARE(d.TitleEdit()->text(), QString("News"));
        QVERIFY(d.AddButton()->isEnabled());
        const QString shot = QCoreApplication::applicationDirPath() + "/add_rss.png";
        QVERIFY(d.grab().save(shot));

        QTest::mouseClick(d.AddButton(), Qt::LeftButton);
        // The dialog isn't finished when the click returns, so the result is awaited.
        QTRY_COMPARE(d.result(), int(QDialog::Accepted));
        const Content_Info row = t.Row(d.AddedId());
        QCOMPARE(row.Title, std::string("News"));
        QCOMPARE(row.FileType, kFileTypeFeed);
        QCOMPARE(row.Subscribed, 1);
        // Yesterday, so the new feed is due at once, which the query for today confirms.
        QCOMPARE(row.NextDownloadDate, kToday - 1);
        t.dm.OpenSubscribedTable(kToday, kToday, test::kTenOClock);
        const std::optional<Content_Info> due = t.dm.NextDueContent();
        QVERIFY(due);
        QCOMPARE(due->id, d.AddedId());
        // The tree wasn't filled again: the listening view put the feed into group 1.
        QCOMPARE(t.ItemB(d.AddedId())->parent(), t.ItemG(1));
    }

    void exportWritesTheCheckedBookmarksInTreeOrder() {
        Tab t;
        const int32_t comics = t.Group("Comics");
        const int32_t b = t.Bookmark("B & Co", comics);
        const int32_t a = t.Bookmark("A", 1);
        t.Bookmark("Unticked", 1);
        // A distributed bookmark, which can be ticked but must not be exported.
        t.Bookmark("Shipped", 1, kFirstDistributedId);
        t.view.FillSubscriptionTree();

        ExportDialog d(t.dm, t.answers);
        d.CopyTree(t.view.Model());
        int chosen = 0;
        const std::string path = t.home / "out.pwb";
        // Replaces the file chooser, which would block the test, and counts how often it is asked.
        d.ChooseFile = [&] {
            ++chosen;
            return QString::fromStdString(path);
        };
        d.show();
        QCOMPARE(d.windowTitle(), QString("Export Bookmarks"));
        // The copy starts with nothing ticked, although the bookmarks are subscribed and so ticked
        // in the tab.
        QCOMPARE(Render(d.SubTree()),
                 QString("Comics(B & Co[ ]), General(A[ ], Shipped[ ], Unticked[ ])"));

        // Nothing ticked: the message, no file.
        QTest::mouseClick(d.ExportButton(), Qt::LeftButton);
        QCOMPARE(t.answers.asked, std::vector<std::string>{
                                      "Select some Bookmarks: There are no bookmarks \"Checked\" "
                                      "to export"});
        // The check for ticked bookmarks comes before the question for a file.
        QCOMPARE(chosen, 0);

        // Tick A with a click, B with Space; the distributed one is never written.
        auto find = [&](const char* text) {
            return d.SubTree()->findItems(text, Qt::MatchRecursive).first();
        };
        ClickCheckBox(d.SubTree(), find("A"));
        ClickCheckBox(d.SubTree(), find("Shipped"));
        d.SubTree()->setFocus();
        d.SubTree()->setCurrentItem(find("B & Co"));
        QTest::keyClick(d.SubTree(), Qt::Key_Space);
        // Tree order, not the order of ticking: B was ticked last but comes first, because Comics
        // sorts before General. The distributed id is still in this list.
        QCOMPARE(d.CheckedIds(), (std::vector<int32_t>{b, a, kFirstDistributedId}));
        const QString shot = QCoreApplication::applicationDirPath() + "/export_dialog.png";
        QVERIFY(d.grab().save(shot));
        QTest::mouseClick(d.ExportButton(), Qt::LeftButton);
        QCOMPARE(chosen, 1);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The file has B and A in that order, so the distributed bookmark is dropped during the
        // export itself.
        QCOMPARE(test::ReadFile(path), BookmarkFileText(t.dm, {b, a}));
    }

    void exportThatCannotWriteSaysSoAndStays() {
        Tab t;
        const int32_t a = t.Bookmark("A");
        t.view.FillSubscriptionTree();
        ExportDialog d(t.dm, t.answers);
        d.CopyTree(t.view.Model());
        // This path is the database's folder, so it can't be opened as a file to write.
        d.ChooseFile = [&] { return QString::fromStdString(t.home.Path() + "Data"); };
        d.show();
        ClickCheckBox(d.SubTree(), d.SubTree()->findItems("A", Qt::MatchRecursive).first());
        QCOMPARE(d.CheckedIds(), std::vector<int32_t>{a});
        QTest::mouseClick(d.ExportButton(), Qt::LeftButton);
        QCOMPARE(t.answers.asked.size(), size_t(1));
        // Just the caption is compared, as the rest of the message isn't fixed by this test.
        QVERIFY(QString::fromStdString(t.answers.asked[0]).startsWith("Export Bookmarks: "));
        // The dialog stays open with its button enabled, so the user can pick another file.
        QVERIFY(d.isVisible());
        QVERIFY(d.ExportButton()->isEnabled());
    }
};

}  // namespace pw

// Creates the application object that widgets need and runs the test slots. The moc include below
// belongs with it, as the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(pw::SubscriptionsTest)
#include "subscriptions_test.moc"
