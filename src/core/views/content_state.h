#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/day.h"
#include "core/storage/tdm.h"

namespace pw {

// What the item views show of the calendar's state and selection. The window
// implements it with widgets; tests record the calls. Every call comes on the
// main thread.
class ContentViewsHost {
  public:
    virtual ~ContentViewsHost() = default;
    // The day colours changed.
    virtual void RepaintCalendar() = 0;
    // The day's rows (ContentState::DayRows) were read again.
    virtual void DayViewChanged() = 0;
    // Selects the row of this id in the day list or in the list of new items;
    // -1 selects nothing. Must not call back into the state.
    virtual void SelectCalendarItem(int32_t id) = 0;
    virtual void SelectListItem(int32_t id) = 0;
    // Renders an item's output text in the viewer.
    virtual void ShowItem(const std::string& output) = 0;
};

// The colour a calendar day is drawn in.
enum class DayHighlight { None, Unviewed, AllViewed };

// The tabs of the item views, as ReshowCurrentItem takes them.
constexpr int kCalendarTab = 0;
constexpr int kListTab = 1;

// The calendar's highlight table and the selection state of the two item
// lists: which day is shown, which entries were last rendered and which
// bookmark the calendar follows from day to day.
class ContentState {
  public:
    // Takes over the data module's OnDateContentChanged for the day view.
    ContentState(TDM& dm, ContentViewsHost& host);
    ~ContentState();
    ContentState(const ContentState&) = delete;
    ContentState& operator=(const ContentState&) = delete;

    // ---- Calendar ----
    // The calendar's chosen date changed (also once at start-up with today).
    void CalendarChange(DayNumber date);
    // Reads the day colours of the date's month from the database.
    void BuildMonthHighlights(DayNumber date);
    // After a disk cleanup: the month's colours and the day's rows again.
    void Rebuild();
    DayHighlight CalendarGetHighlight(DayNumber date) const;
    // A new unviewed item of this content day was written.
    void NoteNewItem(DayNumber contentDate);
    // An unviewed item of this content day was shown.
    void NoteItemViewed(DayNumber contentDate);
    // Reads the chosen day's items again (the data module asks for it when an
    // item of that day was marked viewed).
    void RefreshDayView();

    // ---- Lists ----
    // The entry of this id became current in the day list (a click, a key).
    void CalendarListBoxClick(int32_t id);
    // The entry of this id became current in the list of new items.
    void RetrievedListBoxClick(int32_t id);
    // Shows the current entry of the tab again; other tabs do nothing.
    void ReshowCurrentItem(int activeTab);
    // Renders the item the viewer shows again (another template was chosen).
    void ReshowShownItem();
    // Another page replaced the item (What's New): choosing the same entry
    // again renders it again.
    void ForgetShownItems();

    // ---- What the views read ----
    DayNumber CalendarDate() const { return calendarDate_; }
    // The chosen day's rows, without Output.
    const std::vector<RetrievedRow>& DayRows() const { return dayRows_; }
    // Element 0: the month described; 1..31: 0 none, 1 unviewed, 2 all viewed.
    int DayState(int index) const { return dayState_.at(index); }
    int DayUnviewed(int day) const { return dayUnviewed_.at(day); }
    int32_t ShownCalendarItem() const { return shownCalendarItem_; }
    int32_t ShownListItem() const { return shownListItem_; }
    int32_t CalendarBookmark() const { return calendarBookmark_; }
    // The current entry of each list; -1 when none.
    int32_t CalendarCurrent() const { return calendarCurrent_; }
    int32_t ListCurrent() const { return listCurrent_; }

  private:
    // Whether a date lies in the month the highlight table describes.
    bool InTableMonth(DayNumber date) const;
    const RetrievedRow* DayRow(int32_t id) const;
    // The lists carry no Output: it is read for the item being shown.
    std::string OutputOf(int32_t id);

    TDM& dm_;
    ContentViewsHost& host_;
    std::array<int, 32> dayState_{};
    std::array<int, 32> dayUnviewed_{};
    int tableYear_ = 0;  // the year of the month in dayState_[0]
    int shownYear_ = 0;  // the month the calendar last changed into
    int shownMonth_ = 0;
    DayNumber calendarDate_ = 0;
    std::vector<RetrievedRow> dayRows_;
    int32_t shownCalendarItem_ = -1;
    int32_t shownListItem_ = -1;
    int32_t calendarBookmark_ = -1;
    int32_t calendarCurrent_ = -1;
    int32_t listCurrent_ = -1;
};

}  // namespace pw
