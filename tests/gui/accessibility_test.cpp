// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the program, walked through Qt's accessibility interface:
// each control that takes the focus has a name a screen reader can say, the
// tree, lists and calendar give their items, and Tab visits the controls in
// reading order.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "core/exchange/feed_bookmark.h"
#include "gui/authoring/capture_helper.h"
#include "gui/authoring/edit_feature_dialog.h"
#include "gui/authoring/feed_options_dialog.h"
#include "gui/maintenance/tip_window.h"
#include "gui/views/find_dialog.h"
#include "gui/widgets/accessible_names.h"
#include "gui/widgets/auto_kill_box.h"
#include "gui/window/error_logger.h"
#include "input_helpers.h"
#include "modal_helper.h"
#include "window_fixture.h"

namespace pw {

using test::kToday;

namespace {

// Opens the program's windows and checks that their focusable controls have names and that Tab
// goes through them in reading order. The checks return faults as texts instead of stopping, so
// one run lists what is wrong in all the windows walked. Walk joins both checks for a window and
// each of its tab pages, and WalkModal does the same from inside a modal dialog. The test slots
// share one main window, opened by initTestCase, which Qt Test runs first wherever it is declared.
QString NameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// The part of a compound control (a spin box's edit) is named by its owner.
bool IsPart(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    return parent && (qobject_cast<const QAbstractSpinBox*>(parent) ||
                      qobject_cast<const QComboBox*>(parent));
}

// TabFocus is one bit of the policy and is also part of StrongFocus and WheelFocus, hence the
// mask. A control with a focus proxy hands the focus on, so the proxy is the one that counts.
bool TakesTab(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled();
}

// The focusable controls of `window` the user sees now.
std::vector<QWidget*> FocusableControls(QWidget* window) {
    std::vector<QWidget*> controls;
    // findChildren goes down the whole tree, including dialogs that have this window as parent;
    // comparing window() leaves their controls out.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisible() && TakesTab(w) && !IsPart(w))
            controls.push_back(w);
    return controls;
}

// A part is answered for by its owner's interface. The result can be null, so callers test it
// before asking for a name.
QAccessibleInterface* Interface(QWidget* w) {
    QWidget* target = w;
    if (IsPart(w)) target = w->parentWidget();
    return QAccessible::queryAccessibleInterface(target);
}

// One letter or digit of any script is enough: "Port 2" passes, while an empty name or "..." does
// not.
bool Speakable(const QString& name) {
    static const QRegularExpression letterOrDigit(QStringLiteral("[\\p{L}\\p{N}]"));
    return name.contains(letterOrDigit);
}

// "window: control" for each control a screen reader could not name.
QStringList UnnamedControls(const QString& label, QWidget* window) {
    QStringList faults;
    for (QWidget* w : FocusableControls(window)) {
        QAccessibleInterface* iface = Interface(w);
        if (!iface || !Speakable(iface->text(QAccessible::Name)))
            faults << label + ": unnamed " + NameOf(w);
    }
    return faults;
}

// Window coordinates make controls with different parents comparable.
QRect RectIn(const QWidget* w, const QWidget* window) {
    return {w->mapTo(window, QPoint(0, 0)), w->size()};
}

// Reading order: on down the window, or along a row to the right, or up
// into a column to the right of the one just left.
bool InReadingOrder(const QRect& a, const QRect& b) {
    constexpr int kTolerance = 6;
    // Two controls share a row if their centres differ by at most half the taller one's height.
    // With heights 20 and 40 the limit is 20, so centres at 100 and 118 are one row.
    const bool sameRow =
        std::abs(b.center().y() - a.center().y()) <= std::max(a.height(), b.height()) / 2;
    if (sameRow) return b.left() >= a.left() - kTolerance;
    if (b.center().y() > a.center().y()) return true;
    // Going up is right only into a next column: if a ends at x 200, b has to start at 194 or
    // further right.
    return b.left() >= a.right() - kTolerance;
}

// The focus sits on an inner widget that the QWebEngineView names as its focus proxy, so the
// parent is what is checked. Asking by class name needs no web engine header.
bool IsWebView(const QWidget* w) {
    return w->parentWidget() && w->parentWidget()->focusProxy() == w &&
           w->parentWidget()->inherits("QWebEngineView");
}

// Tabs through `window` from its first control with real key presses and
// gives the steps that go against reading order, and controls Tab never
// reaches.
QStringList TabOrderFaults(const QString& label, QWidget* window) {
    QStringList faults;
    // Key presses and focusWidget depend on the window being active, so the walk gives up with a
    // fault if it is not.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) return {label + ": window never became active"};
    std::vector<QWidget*> visited;
    QWidget* first = nullptr;
    // The focus chain is a ring that also holds hidden and disabled widgets and those of other
    // windows. The loop ends when it is back at the window itself.
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if (w->isVisible() && TakesTab(w) && w->window() == window) {
            first = w;
            break;
        }
    if (!first) return faults;
    const std::vector<QWidget*> reachable = FocusableControls(window);
    first->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([first] { return QApplication::focusWidget() == first; }))
        return {label + ": " + NameOf(first) + " takes no focus"};
    QWidget* current = first;
    // The round normally ends at a control already visited; the limit of 200 steps stops a walk
    // that never closes.
    for (int step = 0; step < 200 && current; ++step) {
        if (std::find(visited.begin(), visited.end(), current) != visited.end()) break;
        if (current->window() != window) {
            faults << label + ": Tab leaves the window for " + NameOf(current);
            break;
        }
        visited.push_back(current);
        QTest::keyClick(current, Qt::Key_Tab);
        // The web view hands the focus on once its page has none left to
        // take, a moment later.
        QWidget* next = QApplication::focusWidget();
        // A date edit steps through its fields first.
        const int presses = IsWebView(current) ? 20 : 4;
        // Each turn waits for the focus to leave and presses Tab again if it has not. A date edit
        // thus gets up to four more presses, 50 ms apart, and a web view up to twenty, a second
        // apart.
        for (int press = 0; press < presses && next == current; ++press) {
            if (QTest::qWaitFor([&] { return QApplication::focusWidget() != current; },
                                IsWebView(current) ? 1000 : 50))
                break;
            next = QApplication::focusWidget();
            if (next == current) QTest::keyClick(current, Qt::Key_Tab);
        }
        // The loop can break before next is updated, so the focus is read once more.
        next = QApplication::focusWidget();
        if (next == current) {
            // With a single control Tab has nowhere else to go, so staying is no fault.
            if (reachable.size() == 1) break;
            faults << label + ": Tab stays in " + NameOf(current);
            break;
        }
        current = next;
    }
    // The round may start anywhere: read it from the control first in
    // reading order.
    auto readsFirst = [window](QWidget* a, QWidget* b) {
        const QRect ra = RectIn(a, window), rb = RectIn(b, window);
        const bool sameRow =
            std::abs(rb.center().y() - ra.center().y()) <= std::max(ra.height(), rb.height()) / 2;
        return sameRow ? ra.left() < rb.left() : ra.center().y() < rb.center().y();
    };
    // Rotating keeps the order and moves only the start: OK, Cancel, Name becomes Name, OK, Cancel
    // if Name is topmost. Without it, the step from the bottom of the window back to the top would
    // count as going back.
    if (!visited.empty())
        std::rotate(visited.begin(), std::min_element(visited.begin(), visited.end(), readsFirst),
                    visited.end());
    bool backwards = false;
    for (size_t i = 1; i < visited.size(); ++i) {
        if (!InReadingOrder(RectIn(visited[i - 1], window), RectIn(visited[i], window))) {
            faults << label + ": Tab goes back from " + NameOf(visited[i - 1]) + " to " +
                          NameOf(visited[i]);
            backwards = true;
        }
    }
    // The whole order is added once, since a single backward step seldom shows which control is
    // out of place.
    if (backwards) {
        QStringList order;
        for (QWidget* w : visited) order << NameOf(w);
        faults << label + ": Tab order " + order.join(", ");
    }
    // Finds controls that accept Tab but were passed over, for example when the round closes early
    // on a smaller ring.
    for (QWidget* w : reachable) {
        QWidget* target = w->focusProxy() ? w->focusProxy() : w;
        if (std::find(visited.begin(), visited.end(), target) == visited.end())
            faults << label + ": Tab never reaches " + NameOf(w);
    }
    return faults;
}

// Both walks over the window as it is, and over each page of each of its
// page controls.
QStringList Walk(const QString& label, QWidget* window) {
    QStringList faults;
    // Gathered before any page is turned, as turning pages changes which controls are visible.
    std::vector<QTabWidget*> pageControls;
    for (QTabWidget* pages : window->findChildren<QTabWidget*>())
        if (pages->isVisible() && pages->window() == window) pageControls.push_back(pages);
    auto walkAll = [&](const QString& where) {
        faults << UnnamedControls(where, window) << TabOrderFaults(where, window);
    };
    if (pageControls.empty()) walkAll(label);
    for (QTabWidget* pages : pageControls) {
        for (int i = 0; i < pages->count(); ++i) {
            // Hidden tabs are shown as well, so their pages are walked too. Only the current
            // page's controls are visible, which is why each page needs its own walk.
            pages->setTabVisible(i, true);
            pages->setCurrentIndex(i);
            walkAll(label + " / " + pages->tabText(i).remove('&'));
        }
    }
    return faults;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowHome> home_;
    // Id of the feed that initTestCase stores; the edit dialog is opened on it later.
    int32_t feedId_ = 0;
    // Usable only between initTestCase and cleanupTestCase, while home_ is set.
    TPWMainScreen& W() { return *home_->window; }
    QAction* Action(const char* name) { return W().findChild<QAction*>(name); }

    // Walks the modal dialog `action` opens, then cancels it.
    QStringList WalkModal(const QString& label, const std::function<void()>& open) {
        QStringList faults;
        // open returns only once the dialog is gone, so the walk has to be registered first and
        // runs while the dialog is up. The flag tells a dialog without faults from one that never
        // appeared.
        bool walked = false;
        test::WhenModalShows([&](QWidget* dialog) {
            faults = Walk(label, dialog);
            walked = true;
            dialog->close();
            // A dialog's close event can refuse to close, so a QDialog is also told to finish as
            // cancelled; otherwise open might not return.
            if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
        });
        open();
        if (!walked) faults << label + ": never shown";
        return faults;
    }

    // The names of the items an item view's interface gives, at any depth.
    static QStringList ItemNames(QAccessibleInterface* iface, int depth = 0) {
        QStringList names;
        // Names come from at most four levels, depth 0 to 3, which also bounds the recursion.
        if (!iface || depth > 3) return names;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            if (!child) continue;
            names << child->text(QAccessible::Name) << ItemNames(child, depth + 1);
        }
        return names;
    }

  private slots:
    // Where a control's name and description come from.
    void namesComeFromCaptions() {
        // Each control below gets its caption by a different route, so a failing case points at
        // one naming rule. The form is never shown; the layouts alone say what stands beside what.
        QWidget form;
        auto* rows = new QVBoxLayout(&form);
        auto* buddied = new QLineEdit(&form);
        // A single "&" marks the shortcut letter and is dropped, while "&&" stands for a real one,
        // giving "Title & more:".
        auto* buddy = new QLabel("&Title && more:", &form);
        buddy->setBuddy(buddied);
        rows->addWidget(buddy);
        rows->addWidget(buddied);

        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel("Older than:", &form));
        auto* beside = new QLineEdit(&form);
        row->addWidget(beside);
        // Stands between the label and the date edit, so the date must be named after this nearer
        // caption and not "Older than:".
        auto* useDate = new QCheckBox("Use &Date:", &form);
        row->addWidget(useDate);
        auto* date = new QDateEdit(&form);
        row->addWidget(date);
        rows->addLayout(row);

        auto* formLayout = new QFormLayout;
        auto* field = new QLineEdit(&form);
        formLayout->addRow("&Server:", field);
        rows->addLayout(formLayout);

        auto* grid = new QGridLayout;
        // Markup in a label must not be spoken: the expected name is "Port".
        grid->addWidget(new QLabel("<b>Port</b>", &form), 0, 0);
        auto* cell = new QLineEdit(&form);
        grid->addWidget(cell, 0, 1);
        rows->addLayout(grid);

        auto* save = new QPushButton("&Save", &form);
        // The button has its own text as name, so the tool tip becomes the description. The tool
        // button below has no text, and its tip serves as both.
        save->setToolTip("Stores the bookmark");
        rows->addWidget(save);
        auto* icon = new QToolButton(&form);
        icon->setToolTip("Delete entry");
        rows->addWidget(icon);
        auto* named = new QLineEdit(&form);
        SetAccessibleText(named, "Search", "Finds items");
        rows->addWidget(named);
        // Nothing captions this one, and its name has to stay empty rather than be borrowed from a
        // neighbour.
        auto* bare = new QLineEdit(&form);
        rows->addWidget(bare);

        NameControls(&form);
        struct Case {
            QWidget* control;
            const char* name;
            const char* description;
        };
        for (const Case& c :
             {Case{buddied, "Title & more:", ""}, Case{beside, "Older than:", ""},
              Case{date, "Use Date:", ""}, Case{field, "Server:", ""}, Case{cell, "Port", ""},
              Case{save, "Save", "Stores the bookmark"}, Case{icon, "Delete entry", "Delete entry"},
              Case{named, "Search", "Finds items"}, Case{bare, "", ""}}) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.control);
            QVERIFY(iface);
            QCOMPARE(iface->text(QAccessible::Name), QString(c.name));
            QCOMPARE(iface->text(QAccessible::Description), QString(c.description));
        }

        // A label made its buddy later replaces the derived name; a name
        // the code set stays.
        auto* later = new QLabel("Address:", &form);
        later->setBuddy(beside);
        auto* other = new QLabel("Other:", &form);
        other->setBuddy(named);
        // The second run meets names left by the first, so it must tell a derived name, which it
        // may replace, from one set by SetAccessibleText.
        NameControls(&form);
        QCOMPARE(beside->accessibleName(), QString("Address:"));
        QCOMPARE(named->accessibleName(), QString("Search"));
    }

    void initTestCase() {
        // Created before the main window opens, so it is in place for that window and the later
        // ones. The application object owns it.
        new ControlNaming(qApp);
        home_ = std::make_unique<test::WindowHome>();
        home_->Open();
        // A loopback address, so the feed points at no outside server.
        Content_Info feed = NewFeedBookmark("News", "http://127.0.0.1:9/feed", kToday);
        W().Dm().SaveContent(feed);
        feedId_ = feed.id;
        W().show();
        QVERIFY(QTest::qWaitForWindowExposed(&W()));
    }
    void cleanupTestCase() { home_.reset(); }

    // The tree and the calendar give their items to a screen reader.
    void itemViewsGiveTheirItems() {
        auto* tree = W().findChild<QTreeWidget*>("SubTree");
        QVERIFY(tree);
        auto* pages = W().findChild<QTabWidget*>("BoxControl");
        // The tree is on a tab page and becomes visible only once that page is chosen.
        test::ClickTab(pages, pages->indexOf(W().findChild<QWidget*>("SubscriptionTab")));
        QTRY_VERIFY(tree->isVisible() && tree->topLevelItemCount() > 0);
        // The feed's group, opened with the keyboard.
        tree->setFocus();
        tree->setCurrentItem(tree->topLevelItem(0));
        // Right opens the current group; the feed's row is not shown until then, so its name is
        // looked for only afterwards.
        QTest::keyClick(tree, Qt::Key_Right);
        QTRY_VERIFY2(ItemNames(QAccessible::queryAccessibleInterface(tree)).contains("News"),
                     qPrintable(ItemNames(QAccessible::queryAccessibleInterface(tree)).join(",")));

        auto* calendar = W().findChild<QCalendarWidget*>("Calendar");
        QVERIFY(calendar);
        // This is the object name Qt gives the table inside its calendar widget; the table
        // interface belongs to that inner view, not to the calendar.
        auto* days = calendar->findChild<QWidget*>("qt_calendar_calendarview");
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(days);
        // QVERIFY leaves the test on failure, so the loops below can rely on the table interface.
        QVERIFY(table && table->tableInterface());
        QStringList cells;
        for (int r = 0; r < table->tableInterface()->rowCount(); ++r)
            for (int c = 0; c < table->tableInterface()->columnCount(); ++c)
                if (QAccessibleInterface* cell = table->tableInterface()->cellAt(r, c))
                    cells << cell->text(QAccessible::Name);
        // Today (the 5th) and the last day of its month are among them.
        QVERIFY2(cells.contains("5") && cells.contains("31"), qPrintable(cells.join(',')));
    }

    // No focusable control without a name; Tab follows reading order.
    void everyWindowNamedAndInOrder() {
        QStringList faults = Walk("main window", &W());
        struct Modal {
            const char* label;
            const char* action;
        };
        for (const Modal& m :
             {Modal{"preferences", "Preferences1"}, Modal{"setup wizard", "RunWizard"},
              Modal{"add bookmark", "AddBookmark1"}, Modal{"add rss", "AddRSSFeed1"},
              Modal{"export", "ExportPWBookmark"}, Modal{"disk cleanup", "DiskCleanup1"},
              Modal{"about", "About1"}}) {
            QAction* action = Action(m.action);
            // An action missing from the window ends the test here with its name as the message,
            // before the null pointer is used.
            QVERIFY2(action, m.action);
            faults << WalkModal(m.label, [action] { action->trigger(); });
        }
        faults << WalkModal("capture helper",
                            [this] { RunCaptureHelper(&W(), kToday, false, kCaptureAnyKind); });
        // The box lives inside the callback, as ShowAndWait has to be running while the walk takes
        // place.
        faults << WalkModal("auto-closing box", [this] {
            TAutoKillBox box(&W());
            box.ShowAndWait("Delete it?", "Question", BoxStyle{Buttons::YesNo, BoxIcon::Question});
        });

        // This window is not modal, so trigger returns at once and the test waits for it to show.
        // Each such window is closed after its walk, before the next one needs the focus.
        Action("TipOfTheDay1")->trigger();
        QTRY_VERIFY(W().TipWindow() && W().TipWindow()->isVisible());
        faults << Walk("tip", W().TipWindow());
        W().TipWindow()->close();

        Action("ViewErrorLog1")->trigger();
        QTRY_VERIFY(W().ErrorLogger()->isVisible());
        faults << Walk("error log", W().ErrorLogger());
        W().ErrorLogger()->close();

        // On the stack despite having a parent: it is destroyed when this function ends, before
        // the main window, and takes itself off the parent's child list.
        FeedOptionsDialog options("News", FeedOptions{}, &W());
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        faults << Walk("feed options", &options);
        options.close();

        W().OpenFind();
        QTRY_VERIFY(W().Find() && W().Find()->isVisible());
        faults << Walk("find", W().Find());
        W().Find()->close();

        // Belongs to the main window as its parent, so it is not deleted here.
        auto* edit = new EditFeatureDialog(W().Dm(), false, &W());
        QVERIFY(edit->Open(feedId_));
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        faults << Walk("edit feature", edit);
        edit->close();

        // All faults are printed before the check, so a failing run names each one and not just
        // the first.
        for (const QString& fault : faults) qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), "controls unnamed or out of order, listed above");
    }
};

}  // namespace pw

// Makes the application object and runs the slots. The include after it brings in the moc output,
// needed because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(pw::AccessibilityTest)
#include "accessibility_test.moc"
