#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "core/base/day.h"

class QAction;
class QComboBox;
class QWidget;

namespace pw {

class TDM;

// The item views of the main window: the Calendar tab (month calendar and
// the chosen day's items), the List tab (the list of new items), the viewer
// and the Template box. The main window places the widgets and forwards
// events; everything the views do lives here.
class ContentViews : public QObject {
    Q_OBJECT
  public:
    ContentViews(TDM& dm, const QString& homeFolder, QWidget* parent);
    ~ContentViews() override;

    // Widgets for the main window to place (owned by `parent`).
    QWidget* CalendarTab() const;
    QWidget* ListTab() const;
    QWidget* Viewer() const;
    QComboBox* TemplateBox() const;
    // The List tab's title search.
    QWidget* TitleSearch() const;

    // Start-up: fills the Template box from the template folder (copying the
    // bundled templates there when it has none), sets the calendar to today
    // and fills the list of today's items.
    void Initialise();
    // While `blocked` says so, the pages' "What's New" link does nothing
    // (the window's guided tutorial runs).
    void BlockCommandsWhile(std::function<bool()> blocked);
    // The program's pages.
    void ShowStartPage();
    void ShowWhatsNew();
    void ShowLockDownPage();
    // A page the window made (an article), shown as the output file as it is.
    void ShowPage(const std::string& html);
    // A stored item's output with the chosen template (a feed's whole page).
    void ShowOutput(const std::string& output);
    // The chosen template's file.
    std::string TemplateFile() const;
    // A new unviewed item of this content day (from a download run).
    void NoteNewItem(DayNumber contentDate);
    // The calendar's marks and day list again (after a disk cleanup).
    void RebuildCalendar();
    // The List tab's sorted list read again (Debug "Refresh").
    void RefreshList();
    // Shows the selected entry of the active tab again; `activeTab` is 0 for
    // Calendar, 1 for List, other values do nothing.
    void ReshowCurrentItem(int activeTab);
    // Every item of the calendar's chosen day, of the bookmark of the
    // active tab's chosen entry, or of the list of new items marked seen;
    // each returns how many were new (-1: no entry chosen for a bookmark).
    int32_t MarkDaySeen();
    int32_t MarkBookmarkSeen();
    int32_t MarkListSeen();
    // Further lines for both lists' context menus (the window's commands).
    void SetListMenuActions(QList<QAction*> actions);

  signals:
    // An "int://" address asked for a window command: "ANR", "ANB", "QUIT".
    void Command(const QString& name);
    // A list's context menu asked to show this bookmark in the tree.
    void BookmarkRequested(int32_t bookmarkId);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pw
