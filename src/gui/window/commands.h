#pragma once

#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace pw {

// What the user can ask the main window to do. A command may show in
// several places (tool bar, menu, tray), each with an action of its own.
enum class Command {
    Go,
    Stop,
    CheckForUpdates,
    Abort,
    RefreshList,
    ImportBookmark,
    ImportOpml,
    ExportBookmark,
    ExportOpml,
    Quit,
    AddBookmark,
    AddRssFeed,
    DiskCleanup,
    SetupWizard,
    Preferences,
    ViewErrorLog,
    HelpTopics,
    Tutorial,
    TipOfTheDay,
    WhatsNew,
    Feedback,
    WebForums,
    About,
    Restore,
    MarkDaySeen,
    MarkBookmarkSeen,
    MarkAllSeen,
};

// Where a command's action shows.
enum class Place { MainToolBar, MenuBar, TrayMenu };

// One line of the command table: an action, a separator or a menu, in the
// order its place shows them.
struct CommandEntry {
    enum Kind { kAction, kSeparator, kMenu };
    Kind kind = kAction;
    Place place = Place::MenuBar;
    // The object name of the menu holding the line; null: the place itself
    // (the tool bar, the menu bar, the tray menu).
    const char* menu = nullptr;
    Command command = Command::Go;
    const char* name = nullptr;     // object name of the action or menu
    const char* caption = nullptr;  // the action's text, the menu's title
    const char* hint = nullptr;     // tool tip and status tip; null: none
    // The desktop's usual key for the command (menu bar lines only, so one
    // action owns it); UnknownKey: none.
    int standardKey = 0;
    // A key of the program's own where the desktop names none; 0: none.
    int key = 0;
    // Does nothing while the guided tutorial runs.
    bool tutorialMark = false;
    // Tool bar buttons: the theme icon and the style's stand-in.
    const char* theme = nullptr;
    int pixmap = 0;
};

// Every command of the main window in one table: the actions are made from
// it (all disabled until a handler is bound), and the tool bar, the menus
// and the tray menu are filled from it. The actions are children of the
// window, so they are found by their object names there.
class CommandRegistry {
  public:
    // `blocked` says whether the guided tutorial runs; commands with the
    // tutorial mark do nothing then.
    CommandRegistry(QWidget* window, std::function<bool()> blocked);

    static const std::vector<CommandEntry>& Table();

    // Enables every action of `command` and runs `handler` on each.
    void Bind(Command command, const std::function<void()>& handler);
    void SetEnabled(Command command, bool enabled);
    // The command's action in `place`; null when it does not show there.
    QAction* Action(Command command, Place place) const;
    // A menu of the menu bar by its object name, once FillMenuBar made it.
    QMenu* Menu(const char* name) const;

    // Tool bar buttons get their fixed size and the action's object name.
    void FillToolBar(QToolBar* bar);
    void FillMenuBar(QMenuBar* bar);
    void FillTrayMenu(QMenu* menu);

  private:
    // Fills the menu bar (`bar`) or the tray menu (`top`).
    void FillMenus(Place place, QMenuBar* bar, QMenu* top);

    QWidget* window_;
    std::function<bool()> blocked_;
    // The action of each table line; null for separators and menus.
    std::vector<QAction*> actions_;
    std::vector<QMenu*> menus_;
};

}  // namespace pw
