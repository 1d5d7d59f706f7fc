// Marks over many items (a day, a bookmark, the whole list) from the Items
// menu's keys, and the item lists' context menu: open, mark seen or new,
// show the bookmark in the tree.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <string>

#include "core/storage/tdm.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/views/content_views.h"
#include "gui/views/item_list_model.h"
#include "gui/window/main_screen.h"
#include "support/bookmarks.h"
#include "window_fixture.h"

namespace pw {

namespace {

// Upper limit in milliseconds for the popup wait in MenuFor. The plain QTRY_COMPARE waits below
// use Qt Test's own default instead.
constexpr int kBound = 10000;

// The popup menu that is open now.
QMenu* OpenMenu() {
    // The cast gives null both when no popup is open and when the open one is not a QMenu, so
    // MenuFor can poll this until a menu is there.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Clicks a menu entry found by object name, so a changed caption, as between "Mark &Seen" and
// "Mark &New", does not matter.
void Choose(QMenu* menu, const char* actionName) {
    QAction* action = menu->findChild<QAction*>(actionName);
    if (!action) {
        // findChild sees only actions the menu owns. An action owned by another object and merely
        // added to the menu shows up in actions() alone.
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(actionName)) action = a;
    }
    // A failure here leaves only Choose. The calling test goes on and then fails at its own wait
    // for the result.
    QVERIFY2(action, actionName);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

}  // namespace

// Each test builds its own Home, so marks made in one cannot reach the other. Checks on Seen()
// compare all four items at once and so also catch a mark that lands on the wrong item.
class ItemMarksTest : public QObject {
    Q_OBJECT

    // Bookmarks A and B, each with an item today and yesterday, all
    // downloaded today and so in the list of new items.
    struct Home {
        // The members declared at the end of the struct exist before this body runs, so wh.home is
        // ready here. The items are written before Open, so that the window finds them when it
        // starts.
        Home() {
            GlobalSettings settings;
            TDM dm(wh.home.Path() + "Data/", settings);
            for (const char* title : {"A", "B"}) {
                Content_Info info = test::SubscribedBookmark(title, "download() {}");
                dm.SaveContent(info);
                bookmark[title] = info.id;
                for (DayNumber day : {test::kToday - 1, test::kToday}) {
                    int32_t viewed = 0;
                    bool replaced = false;
                    // The file name joins title and day number, which keeps the four files apart.
                    // The returned id is the key that the lookups below go by.
                    items[{title, day}] = dm.WriteRetrieved(
                        std::string(title) + std::to_string(day) + ".htm", info.id, day, 0, title,
                        "<p>" + std::string(title) + "</p>", viewed, replaced);
                }
            }
            w = &wh.Open();
            w->show();
            w->activateWindow();
        }
        // Reads the state from the window's store, not from the screen. Only stored pairs may be
        // asked for, as operator[] would add an unknown one with id 0.
        int32_t Viewed(const char* title, DayNumber day) {
            return w->Dm().RetrievedById(items[{title, day}])->Viewed;
        }
        // The state of all items as one string. Yesterday becomes 0 (-1 + 1) and today 1, so "A0=0
        // A1=0 B0=1 B1=0 " says that only B's item of yesterday is viewed. The map sorts by title,
        // then day, so the order is fixed; the trailing space belongs to the expected text.
        std::string Seen() {
            std::string out;
            for (const auto& [key, id] : items)
                out += key.first + std::to_string(key.second - test::kToday + 1) + "=" +
                       std::to_string(w->Dm().RetrievedById(id)->Viewed) + " ";
            return out;
        }
        QListView* List() { return w->findChild<QListView*>("RetrievedListBox"); }
        // Finds the row by item id, so the list's sort order does not matter. An item that is not
        // listed gives an invalid index.
        QModelIndex RowOf(const char* title, DayNumber day) {
            QAbstractItemModel* m = List()->model();
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->index(r, 0).data(kItemIdRole).toInt() == items[{title, day}])
                    return m->index(r, 0);
            return {};
        }
        // The list's context menu for an entry, asked for with the mouse on
        // it (which chooses nothing).
        QMenu* MenuFor(const char* title, DayNumber day) {
            // visualRect answers in viewport coordinates, so the event goes to the viewport and
            // the global position is mapped from there.
            const QPoint at = List()->visualRect(RowOf(title, day)).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                    List()->viewport()->mapToGlobal(at));
            // sendEvent returns only after the handler has: a menu run with exec() would block
            // here until it closed.
            QApplication::sendEvent(List()->viewport(), &event);
            QMenu* menu = nullptr;
            // QTRY_VERIFY returns without a value on failure, which does not compile in a function
            // returning a pointer; the lambda takes that return. After a timeout the menu is null,
            // which callers check.
            [&] { QTRY_VERIFY_WITH_TIMEOUT((menu = OpenMenu()) != nullptr, kBound); }();
            return menu;
        }
        test::WindowHome wh;
        std::map<std::string, int32_t> bookmark;
        std::map<std::pair<std::string, DayNumber>, int32_t> items;
        TPWMainScreen* w = nullptr;
    };

  private slots:
    void theContextMenuOpensMarksAndShowsTheBookmark() {
        Home h;
        const DayNumber today = test::kToday;
        // The List tab has to be the current page, since the menu is asked for at the position of
        // a laid-out row.
        h.w->BoxControl()->setCurrentWidget(h.w->Views().ListTab());
        QVERIFY(h.RowOf("A", today).isValid());

        QMenu* menu = h.MenuFor("B", today - 1);
        QVERIFY(menu);
        QStringList captions;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) captions << a->text();
        QCOMPARE(captions,
                 (QStringList{"&Open", "Mark &Seen", "Show Bookmark in &Tree", "Mark &Day Seen",
                              "Mark &Bookmark Seen", "Mark &All Seen"}));
        menu->grab().save(QCoreApplication::applicationDirPath() + "/item_list_menu.png");
        h.w->grab().save(QCoreApplication::applicationDirPath() + "/item_list_menu_window.png");
        // The access letter marks the entry seen; nothing else changes.
        QTest::keyClick(menu, Qt::Key_S);
        QTRY_COMPARE(h.Viewed("B", today - 1), 1);
        QCOMPARE(h.Seen(), std::string("A0=0 A1=0 B0=1 B1=0 "));

        // The menu is opened afresh because its second entry depends on the item's state: B's item
        // of yesterday is viewed now, so the entry offers the way back.
        menu = h.MenuFor("B", today - 1);
        QVERIFY(menu);
        QCOMPARE(menu->actions()[1]->text(), QString("Mark &New"));
        Choose(menu, "ItemMark");
        QTRY_COMPARE(h.Viewed("B", today - 1), 0);

        // Open shows the entry, which marks it seen.
        menu = h.MenuFor("A", today);
        Choose(menu, "ItemOpen");
        QTRY_COMPARE(h.Viewed("A", today), 1);

        menu = h.MenuFor("B", today);
        Choose(menu, "ItemShowBookmark");
        QTRY_COMPARE(h.w->BoxControl()->currentWidget(),
                     h.w->findChild<QWidget*>("SubscriptionTab"));
        QTreeWidgetItem* current = h.w->Subscriptions().Tree()->currentItem();
        QVERIFY(current);
        QCOMPARE(current, h.w->Subscriptions().ItemFor({TreeNodeKind::Bookmark, h.bookmark["B"]}));
        // focusWidget() names the window's focus child even when the window is not active. The
        // cast is there because QCOMPARE wants the same type on both sides.
        QCOMPARE(h.w->focusWidget(), static_cast<QWidget*>(h.w->Subscriptions().Tree()));
    }

    void theItemsMenuKeysMarkADayABookmarkAndTheWholeList() {
        Home h;
        const DayNumber today = test::kToday;
        // Shortcuts fire only in the active window, so the keys below must not be sent earlier.
        QVERIFY(QTest::qWaitForWindowActive(h.w));
        QMenu* items = h.w->menuBar()->findChild<QMenu*>("Items1");
        QVERIFY(items);
        QCOMPARE(items->title(), QString("&Items"));

        // The calendar's chosen day is today.
        h.w->BoxControl()->setCurrentWidget(h.w->Views().CalendarTab());
        // The three keys build on each other: the day marks A1 and B1, the bookmark adds B0, and
        // the whole list adds A0, the last one left.
        QTest::keyClick(h.w, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(h.Seen(), std::string("A0=0 A1=1 B0=0 B1=1 "));

        // The bookmark of the List tab's chosen entry.
        h.w->BoxControl()->setCurrentWidget(h.w->Views().ListTab());
        // ClearAndSelect makes the row both current and the only selected one.
        h.List()->selectionModel()->setCurrentIndex(h.RowOf("B", today - 1),
                                                    QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(h.w, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(h.Seen(), std::string("A0=0 A1=1 B0=1 B1=1 "));

        QTest::keyClick(h.w, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(h.Seen(), std::string("A0=1 A1=1 B0=1 B1=1 "));
        // The list shows them seen too.
        for (const RetrievedListRow& r : h.w->Dm().RetrievedItems().SortedRows())
            QCOMPARE(r.Viewed, 1);
    }
};

}  // namespace pw

QTEST_MAIN(pw::ItemMarksTest)
#include "item_marks_test.moc"
