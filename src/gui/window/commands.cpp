// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QVariant>
#include <QWidget>

#include "gui/shell/app_icons.h"

namespace pw {

namespace {

// A caption or hint of the table in the user's language.
QString Shown(const char* text) {
    // The context must be the same string as in the table's QT_TRANSLATE_NOOP marks, or the lookup
    // finds nothing and the English text comes back. The lookup happens when actions and menus are
    // made, so a translator has to be installed before that.
    return QCoreApplication::translate("pw::CommandRegistry", text);
}

// Marks a command that does nothing while the guided tutorial runs.
constexpr const char* kTutorialMark = "tutorialMark";
using C = Command;
using E = CommandEntry;

// A tool bar button: its caption is its hint.
E Button(C command, const char* name, const char* hint, const char* theme,
         QStyle::StandardPixmap pixmap, bool mark) {
    E e;
    e.place = Place::MainToolBar;
    e.command = command;
    e.name = name;
    e.caption = hint;
    e.hint = hint;
    e.tutorialMark = mark;
    e.theme = theme;
    e.pixmap = pixmap;
    return e;
}

// A menu bar line: the place is left at the entry's default, MenuBar, and TrayItem changes it
// afterwards. UnknownKey leaves the line without a standard shortcut.
E Item(const char* menu, C command, const char* name, const char* caption, bool mark,
       QKeySequence::StandardKey key = QKeySequence::UnknownKey) {
    E e;
    e.standardKey = key;
    e.menu = menu;
    e.command = command;
    e.name = name;
    e.caption = caption;
    e.tutorialMark = mark;
    return e;
}

// A menu bar line with a key of the program's own.
E KeyItem(const char* menu, C command, const char* name, const char* caption, QKeyCombination key) {
    E e = Item(menu, command, name, caption, false);
    // The entry keeps key and modifiers packed in one int, and the constructor unpacks them with
    // fromCombined. Ctrl+Shift+D is 0x04000000 + 0x02000000 + 0x44 = 0x06000044.
    e.key = key.toCombined();
    return e;
}

// A menu line with the freedesktop icon `theme`.
E WithIcon(E e, const char* theme) {
    e.theme = theme;
    return e;
}

// Tray lines name no menu because the tray menu has a single level. They take no key either: the
// menu bar's action for the same command may own it, and Qt treats one key on two active actions
// as ambiguous.
E TrayItem(C command, const char* name, const char* caption, bool mark) {
    E e = Item(nullptr, command, name, caption, mark);
    e.place = Place::TrayMenu;
    return e;
}

// The command field keeps its default, Go, in separators and menus alike. Searches by command
// therefore have to skip lines whose action is null, or these lines would pass for Go.
E Separator(Place place, const char* menu = nullptr) {
    E e;
    e.kind = E::kSeparator;
    e.place = place;
    e.menu = menu;
    return e;
}

// A menu of the menu bar (`parent` null) or a submenu of `parent`.
E SubMenu(const char* parent, const char* name, const char* title) {
    E e;
    e.kind = E::kMenu;
    e.menu = parent;
    e.name = name;
    e.caption = title;
    return e;
}

// Order matters here. Lines appear in their place in table order, and a SubMenu line must come
// before the lines that name it, because FillMenus looks a holder up among the menus made so far:
// "Import1" stands before "ImportPWBookmark". A submenu's own lines do not disturb its parent, so
// the separator after them still lands in "File1".
std::vector<E> MakeTable() {
    const Place bar = Place::MainToolBar;
    return {
        // The main tool bar.
        Button(C::Go, "GoSpeedButton", QT_TRANSLATE_NOOP("pw::CommandRegistry", "Start Download"),
               "media-playback-start", QStyle::SP_MediaPlay, false),
        Button(C::Stop, "StopSpeedButton",
               QT_TRANSLATE_NOOP("pw::CommandRegistry", "Stop Download"), "media-playback-stop",
               QStyle::SP_MediaStop, false),
        Separator(bar),
        Button(C::AddBookmark, "AddBookmarkSpeedButton",
               QT_TRANSLATE_NOOP("pw::CommandRegistry", "Add Bookmark"), "bookmark-new",
               QStyle::SP_FileDialogNewFolder, true),
        Button(C::AddRssFeed, "AddRSSSpeedButton",
               QT_TRANSLATE_NOOP("pw::CommandRegistry", "Add RSS Feed"), "application-rss+xml",
               QStyle::SP_FileLinkIcon, true),
        Separator(bar),
        Button(C::Preferences, "GeneralSpeedButton",
               QT_TRANSLATE_NOOP("pw::CommandRegistry", "Change your Preferences"),
               "preferences-system", QStyle::SP_FileDialogDetailedView, true),
        Button(C::TipOfTheDay, "TipSpeedButton",
               QT_TRANSLATE_NOOP("pw::CommandRegistry", "Tip Of The Day"), "help-hint",
               QStyle::SP_MessageBoxInformation, true),
        Separator(bar),
        Button(C::Quit, "ExitSpeedButton", QT_TRANSLATE_NOOP("pw::CommandRegistry", "Quit"),
               "application-exit", QStyle::SP_DialogCloseButton, false),

        // File, with its Debug, Import and Export menus.
        SubMenu(nullptr, "File1", QT_TRANSLATE_NOOP("pw::CommandRegistry", "&File")),
        WithIcon(Item("File1", C::Go, "Start1", QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Start"),
                      false, QKeySequence::Refresh),
                 "media-playback-start"),
        WithIcon(Item("File1", C::Stop, "Stop1", QT_TRANSLATE_NOOP("pw::CommandRegistry", "S&top"),
                      false),
                 "media-playback-stop"),
        Item("File1", C::CheckForUpdates, "CheckforUpdates",
             QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Check for Updates"), false),
        SubMenu("File1", "DebugMenu", QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Debug")),
        Item("DebugMenu", C::Abort, "Count1", QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Abort"),
             false),
        Item("DebugMenu", C::RefreshList, "Refresh1",
             QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Refresh"), false),
        Separator(Place::MenuBar, "File1"),
        SubMenu("File1", "Import1", QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Import")),
        Item("Import1", C::ImportBookmark, "ImportPWBookmark",
             QT_TRANSLATE_NOOP("pw::CommandRegistry", "Pagewren &Bookmark"), true),
        Item("Import1", C::ImportOpml, "ImportOPML",
             QT_TRANSLATE_NOOP("pw::CommandRegistry", "&RSS OPML"), false),
        SubMenu("File1", "Export1", QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Export")),
        Item("Export1", C::ExportBookmark, "ExportPWBookmark",
             QT_TRANSLATE_NOOP("pw::CommandRegistry", "Pagewren &Bookmark"), true),
        Item("Export1", C::ExportOpml, "ExportOPML",
             QT_TRANSLATE_NOOP("pw::CommandRegistry", "&RSS OPML"), false),
        Separator(Place::MenuBar, "File1"),
        WithIcon(Item("File1", C::Quit, "Quit1", QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Quit"),
                      false, QKeySequence::Quit),
                 "application-exit"),

        // Customize.
        SubMenu(nullptr, "Customize1", QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Customize")),
        WithIcon(Item("Customize1", C::AddBookmark, "AddBookmark1",
                      QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Add Bookmark"), true),
                 "bookmark-new"),
        WithIcon(Item("Customize1", C::AddRssFeed, "AddRSSFeed1",
                      QT_TRANSLATE_NOOP("pw::CommandRegistry", "Add &RSS Feed"), true),
                 "application-rss+xml"),
        Separator(Place::MenuBar, "Customize1"),
        Item("Customize1", C::DiskCleanup, "DiskCleanup1",
             QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Disk Cleanup"), false),
        Item("Customize1", C::SetupWizard, "RunWizard",
             QT_TRANSLATE_NOOP("pw::CommandRegistry", "Setup &Wizard"), true),
        WithIcon(Item("Customize1", C::Preferences, "Preferences1",
                      QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Preferences"), true,
                      QKeySequence::Preferences),
                 "preferences-system"),
        Separator(Place::MenuBar, "Customize1"),
        Item("Customize1", C::ViewErrorLog, "ViewErrorLog1",
             QT_TRANSLATE_NOOP("pw::CommandRegistry", "&View Error Log"), true),

        // Items: marks over many items at once.
        SubMenu(nullptr, "Items1", QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Items")),
        KeyItem("Items1", C::MarkDaySeen, "MarkDaySeen1",
                QT_TRANSLATE_NOOP("pw::CommandRegistry", "Mark &Day Seen"),
                Qt::CTRL | Qt::SHIFT | Qt::Key_D),
        KeyItem("Items1", C::MarkBookmarkSeen, "MarkBookmarkSeen1",
                QT_TRANSLATE_NOOP("pw::CommandRegistry", "Mark &Bookmark Seen"),
                Qt::CTRL | Qt::SHIFT | Qt::Key_B),
        KeyItem("Items1", C::MarkAllSeen, "MarkAllSeen1",
                QT_TRANSLATE_NOOP("pw::CommandRegistry", "Mark &All Seen"),
                Qt::CTRL | Qt::SHIFT | Qt::Key_A),

        // Help.
        SubMenu(nullptr, "Help1", QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Help")),
        Item("Help1", C::HelpTopics, "HelpTopics1",
             QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Help Topics"), false),
        Item("Help1", C::Tutorial, "Tutorial1",
             QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Tutorial"), false,
             QKeySequence::HelpContents),
        WithIcon(Item("Help1", C::TipOfTheDay, "TipOfTheDay1",
                      QT_TRANSLATE_NOOP("pw::CommandRegistry", "Tip of the &Day"), true),
                 "help-hint"),
        Item("Help1", C::WhatsNew, "WhatsNew1",
             QT_TRANSLATE_NOOP("pw::CommandRegistry", "Whats &New"), true),
        Separator(Place::MenuBar, "Help1"),
        Item("Help1", C::Feedback, "Feedback1",
             QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Feedback"), false),
        Item("Help1", C::WebForums, "WebForums1",
             QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Web Forums"), false),
        Separator(Place::MenuBar, "Help1"),
        WithIcon(Item("Help1", C::About, "About1",
                      QT_TRANSLATE_NOOP("pw::CommandRegistry", "&About"), true),
                 "help-about"),

        // The tray menu, below the line that shows the run's state.
        TrayItem(C::Restore, "Restore1", QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Restore"),
                 false),
        WithIcon(TrayItem(C::Go, "Start2", QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Go"), false),
                 "media-playback-start"),
        WithIcon(
            TrayItem(C::Stop, "Stop2", QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Stop"), false),
            "media-playback-stop"),
        Separator(Place::TrayMenu),
        WithIcon(TrayItem(C::AddBookmark, "AddBookmark2",
                          QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Add Bookmark"), true),
                 "bookmark-new"),
        WithIcon(TrayItem(C::AddRssFeed, "AddRSSFeed2",
                          QT_TRANSLATE_NOOP("pw::CommandRegistry", "Add Rss &Feed"), true),
                 "application-rss+xml"),
        Separator(Place::TrayMenu),
        WithIcon(
            TrayItem(C::Quit, "Quit2", QT_TRANSLATE_NOOP("pw::CommandRegistry", "&Quit"), false),
            "application-exit"),
    };
}

}  // namespace

// Built once, on the first call, and constant from then on. That lets the registry use a line's
// index as the index into actions_.
const std::vector<CommandEntry>& CommandRegistry::Table() {
    static const std::vector<CommandEntry> table = MakeTable();
    return table;
}

// Makes one disabled action for each action line, with texts, icon and keys taken from the table.
// Nothing is placed in a bar or menu yet; the Fill methods do that with these same action objects,
// so the registry has to exist first.
CommandRegistry::CommandRegistry(QWidget* window, std::function<bool()> blocked)
    : window_(window), blocked_(std::move(blocked)) {
    const std::vector<CommandEntry>& table = Table();
    // Sized to the whole table, not just its actions, so that actions_[i] belongs to table[i];
    // separators and menus keep the null.
    actions_.assign(table.size(), nullptr);
    for (size_t i = 0; i < table.size(); ++i) {
        const CommandEntry& e = table[i];
        if (e.kind != CommandEntry::kAction) continue;
        auto* action = new QAction(Shown(e.caption), window_);
        action->setObjectName(e.name);
        action->setProperty(kTutorialMark, e.tutorialMark);
        if (e.hint) {
            action->setToolTip(Shown(e.hint));
            action->setStatusTip(Shown(e.hint));
        }
        if (e.theme) action->setIcon(ToolIcon(e.theme, e.pixmap));
        // A standard key can stand for several key sequences, depending on the platform. The whole
        // list is set, so each of them triggers the action; an empty list leaves it without a
        // shortcut.
        if (e.standardKey != QKeySequence::UnknownKey) {
            QList<QKeySequence> keys =
                QKeySequence::keyBindings(QKeySequence::StandardKey(e.standardKey));
            // Not every desktop names a preferences key; Ctrl+, is the usual one.
            if (keys.isEmpty() && e.standardKey == QKeySequence::Preferences)
                keys = {QKeySequence(Qt::CTRL | Qt::Key_Comma)};
            action->setShortcuts(keys);
        }
        // setShortcut replaces the list set above, so a line with both kinds of key would keep
        // only this one. No line of the table has both.
        if (e.key != 0) action->setShortcut(QKeySequence(QKeyCombination::fromCombined(e.key)));
        // Without a handler a command stays disabled.
        action->setEnabled(false);
        actions_[i] = action;
    }
}

// Connects the handler to the command's action in each place it shows; Go, for example, has one in
// the tool bar, the File menu and the tray. Connections add up: binding a command twice runs both
// handlers on a trigger.
void CommandRegistry::Bind(Command command, const std::function<void()>& handler) {
    const std::vector<CommandEntry>& table = Table();
    for (size_t i = 0; i < table.size(); ++i) {
        if (!actions_[i] || table[i].command != command) continue;
        const bool tutorialMark = table[i].tutorialMark;
        actions_[i]->setEnabled(true);
        // The window is the context object, so the connections end with it. The lambda holds its
        // own copies of both functions and does not refer to the registry.
        QObject::connect(actions_[i], &QAction::triggered, window_,
                         [blocked = blocked_, tutorialMark, handler] {
                             // Asked at each trigger, not at binding, so the answer follows the
                             // tutorial's current state while the action still looks enabled. Add
                             // Bookmark is marked and stops here when blocked() is true; Start
                             // Download is unmarked and never asks.
                             if (tutorialMark && blocked()) return;
                             handler();
                         });
    }
}

// Keeps the command's actions in step across tool bar, menus and tray. Bind enables them too, so a
// command that should start out disabled must be switched off after its Bind.
void CommandRegistry::SetEnabled(Command command, bool enabled) {
    const std::vector<CommandEntry>& table = Table();
    for (size_t i = 0; i < table.size(); ++i)
        if (actions_[i] && table[i].command == command) actions_[i]->setEnabled(enabled);
}

// Gives the first match in table order. The null test matters for Go in the menu bar: the "File1"
// menu line comes earlier and also carries the default command Go, so without the test the search
// would stop there and return null instead of the "Start1" action.
QAction* CommandRegistry::Action(Command command, Place place) const {
    const std::vector<CommandEntry>& table = Table();
    for (size_t i = 0; i < table.size(); ++i)
        if (actions_[i] && table[i].command == command && table[i].place == place)
            return actions_[i];
    return nullptr;
}

// Searches the menus in the order they were made, by exact, case-sensitive name. Before the menu
// bar is filled the list is empty and the result is null.
QMenu* CommandRegistry::Menu(const char* name) const {
    for (QMenu* menu : menus_)
        if (menu->objectName() == QLatin1String(name)) return menu;
    return nullptr;
}

void CommandRegistry::FillToolBar(QToolBar* bar) {
    const std::vector<CommandEntry>& table = Table();
    for (size_t i = 0; i < table.size(); ++i) {
        const CommandEntry& e = table[i];
        if (e.place != Place::MainToolBar) continue;
        // Any line that is not a separator is taken for an action below, so a menu line must not
        // be given the tool bar as its place: its action would be null.
        if (e.kind == CommandEntry::kSeparator) {
            bar->addSeparator();
            continue;
        }
        bar->addAction(actions_[i]);
        // The bar creates the button's widget in addAction, so it can be fetched only afterwards.
        // Widget and action then share one object name, and a search by name needs the type to
        // tell them apart.
        QWidget* widget = bar->widgetForAction(actions_[i]);
        widget->setObjectName(e.name);
    }
}

void CommandRegistry::FillMenuBar(QMenuBar* bar) {
    // There is no fallback menu here, so each separator and action of the menu bar has to name its
    // menu; only menu lines may leave it null.
    FillMenus(Place::MenuBar, bar, nullptr);
}

// Appends to what the menu already holds, so lines added earlier stay above. No bar is passed,
// which means the tray's table lines can be actions and separators but not menus.
void CommandRegistry::FillTrayMenu(QMenu* menu) {
    FillMenus(Place::TrayMenu, nullptr, menu);
}

void CommandRegistry::FillMenus(Place place, QMenuBar* bar, QMenu* top) {
    // The tray menu is one level; the menu bar's lines name their menu.
    auto holder = [&](const char* name) {
        return place == Place::MenuBar && name ? Menu(name) : top;
    };
    const std::vector<CommandEntry>& table = Table();
    for (size_t i = 0; i < table.size(); ++i) {
        const CommandEntry& e = table[i];
        if (e.place != place) continue;
        switch (e.kind) {
            case CommandEntry::kMenu: {
                const QString title = Shown(e.caption);
                // "File1" names no parent and goes on the bar itself; "Import1" names "File1",
                // which holder finds because that menu was made earlier in this loop.
                QMenu* menu = e.menu ? holder(e.menu)->addMenu(title) : bar->addMenu(title);
                menu->setObjectName(e.name);
                // Must happen before the next line is read, since that line may already name this
                // menu. The list only refers to the menus; the bar or the parent menu owns them.
                menus_.push_back(menu);
                break;
            }
            case CommandEntry::kSeparator:
                holder(e.menu)->addSeparator();
                break;
            case CommandEntry::kAction:
                // Adds the existing action without handing over ownership, so a later SetEnabled
                // or Bind shows in the menu at once.
                holder(e.menu)->addAction(actions_[i]);
                break;
        }
    }
}

}  // namespace pw
