/*
 * Tracks the chosen day, the selected entry of two item lists and the colours of one month's days,
 * and tells the host what to redraw. A date change reloads the colours when the month differs,
 * reads the day's rows and selects the followed bookmark again. Choosing an entry marks it viewed,
 * adjusts the colours, renders it and clears the other list's selection. "Current" ids are the
 * selected entries and "shown" ids the last rendered ones, with -1 for none; an entry already
 * shown is not rendered again, so its shown id must be reset first to force that.
 */
#include "core/views/content_state.h"

#include <map>

namespace pw {

ContentState::ContentState(TDM& dm, ContentViewsHost& host) : dm_(dm), host_(host) {
    // The handler holds `this`, so the destructor has to clear it. The data module must therefore
    // outlive this object.
    dm_.OnDateContentChanged = [this] { RefreshDayView(); };
}

ContentState::~ContentState() {
    dm_.OnDateContentChanged = nullptr;
}

void ContentState::CalendarChange(DayNumber date) {
    const Ymd ymd = YmdFromDay(date);
    // Both start at 0, so the first call loads the colours. Moving within a month keeps the table.
    if (ymd.year != shownYear_ || ymd.month != shownMonth_) {
        BuildMonthHighlights(date);
        shownYear_ = ymd.year;
        shownMonth_ = ymd.month;
    }
    // Must be set before RefreshDayView, which reads the rows of this date.
    calendarDate_ = date;
    dm_.SetCalendarDay(date);
    // The rows of another day: nothing of the old day stays current.
    calendarCurrent_ = -1;
    RefreshDayView();

    if (calendarBookmark_ == -1) {
        shownCalendarItem_ = -1;
        return;
    }
    for (const RetrievedRow& row : dayRows_) {
        if (row.Content_Id != calendarBookmark_) continue;
        // Copied because the click below may refresh the day's rows and invalidate `row`.
        // Returning right after it keeps the loop from going on over a changed vector.
        const int32_t id = row.id;
        calendarCurrent_ = id;
        host_.SelectCalendarItem(id);
        shownCalendarItem_ = -1;
        CalendarListBoxClick(id);
        return;
    }
    shownCalendarItem_ = -1;
    // The followed bookmark has no item on this day, so following ends: going back to the earlier
    // day does not select it again.
    calendarBookmark_ = -1;
}

void ContentState::BuildMonthHighlights(DayNumber date) {
    const Ymd ymd = YmdFromDay(date);
    const DayNumber first = DayFromYmd(ymd.year, ymd.month, 1);
    const DayNumber last = first + DaysInMonth(ymd.year, ymd.month) - 1;
    const std::vector<CalendarDateCount> rows = dm_.CalendarDates(first, last);

    dayState_.fill(0);
    dayUnviewed_.fill(0);
    // Unviewed wins whichever row comes first: a viewed row sets 2 only on an untouched day, and
    // an unviewed row replaces a 2 with 1.
    for (const CalendarDateCount& row : rows) {
        const int day = YmdFromDay(row.Content_Date).day;
        if (row.Viewed == 0) {
            dayState_[day] = 1;
            dayUnviewed_[day] = static_cast<int>(row.counter);
        } else if (row.Viewed == 1 && dayState_[day] == 0) {
            dayState_[day] = 2;
        }
    }
    // Days use 1 to 31, which leaves element 0 for the month. It is written after the fill, which
    // would clear it.
    dayState_[0] = ymd.month;
    tableYear_ = ymd.year;
    host_.RepaintCalendar();
}

// The selection is kept. If its row is gone, a later click on that id finds nothing and changes
// nothing.
void ContentState::Rebuild() {
    BuildMonthHighlights(calendarDate_);
    RefreshDayView();
}

bool ContentState::InTableMonth(DayNumber date) const {
    // The year counts too: an item of the same month of another year is not
    // a day of the shown month.
    const Ymd ymd = YmdFromDay(date);
    return ymd.month == dayState_[0] && ymd.year == tableYear_;
}

DayHighlight ContentState::CalendarGetHighlight(DayNumber date) const {
    if (!InTableMonth(date)) return DayHighlight::None;
    switch (dayState_[YmdFromDay(date).day]) {
        case 1:
            return DayHighlight::Unviewed;
        case 2:
            return DayHighlight::AllViewed;
        default:
            return DayHighlight::None;
    }
}

void ContentState::NoteNewItem(DayNumber contentDate) {
    // Other months need no count here, as their colours are read from the database when the
    // calendar enters them.
    if (!InTableMonth(contentDate)) return;
    const int day = YmdFromDay(contentDate).day;
    if (dayState_[day] == 0 || dayState_[day] == 2) {
        dayState_[day] = 1;
        host_.RepaintCalendar();
    }
    dayUnviewed_[day] += 1;
    if (calendarDate_ == contentDate) RefreshDayView();
}

void ContentState::NoteItemViewed(DayNumber contentDate) {
    if (!InTableMonth(contentDate)) return;
    const int day = YmdFromDay(contentDate).day;
    // Must run once per item, so callers check Viewed first. With two unviewed items the first
    // call leaves the day unviewed, and the second turns it to all viewed.
    dayUnviewed_[day] -= 1;
    if (dayUnviewed_[day] <= 0) {
        dayState_[day] = 2;
        host_.RepaintCalendar();
    }
}

void ContentState::RefreshDayView() {
    dayRows_.clear();
    // Items whose bookmark was deleted have nothing to show by: no row, as
    // in the list of new items.
    std::map<int32_t, bool> exists;
    dm_.DateContent(calendarDate_, [&](const RetrievedRow& row) {
        // Each bookmark is looked up once per refresh: three rows of the same bookmark cause one
        // LoadContent.
        auto [at, added] = exists.try_emplace(row.Content_Id, false);
        if (added) at->second = dm_.LoadContent(row.Content_Id).has_value();
        if (at->second) dayRows_.push_back(row);
    });
    host_.DayViewChanged();
}

std::string ContentState::OutputOf(int32_t id) {
    // A row that disk cleanup took away has nothing left to show.
    return dm_.RetrievedOutput(id).value_or(std::string());
}

// The pointer is valid only until the day's rows are read again.
const RetrievedRow* ContentState::DayRow(int32_t id) const {
    for (const RetrievedRow& row : dayRows_) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

void ContentState::CalendarListBoxClick(int32_t id) {
    const RetrievedRow* found = DayRow(id);
    if (found == nullptr) return;
    // Set before the early return, so an entry that is already rendered becomes current again, for
    // instance after a date change.
    calendarCurrent_ = id;
    if (id == shownCalendarItem_) return;
    // Marking the item viewed may read the day's rows again: keep copies.
    const RetrievedRow row = *found;
    calendarBookmark_ = row.Content_Id;
    if (row.Viewed == 0) {
        dm_.MarkViewed(row.id, row.Content_Date);
        NoteItemViewed(row.Content_Date);
    }
    host_.ShowItem(OutputOf(row.id));
    shownCalendarItem_ = id;
    // Clearing the other list keeps at most one shown id set, which ReshowShownItem relies on.
    listCurrent_ = -1;
    host_.SelectListItem(-1);
    shownListItem_ = -1;
}

void ContentState::RetrievedListBoxClick(int32_t id) {
    const RetrievedListRow* found = dm_.RetrievedItems().Find(id);
    if (found == nullptr) return;
    listCurrent_ = id;
    if (id == shownListItem_) return;
    const RetrievedListRow row = *found;
    if (row.Viewed == 0) {
        dm_.MarkViewed(row.id, row.Content_Date);
        NoteItemViewed(row.Content_Date);
    }
    host_.ShowItem(OutputOf(row.id));
    shownListItem_ = id;
    calendarCurrent_ = -1;
    host_.SelectCalendarItem(-1);
    shownCalendarItem_ = -1;
    // Choosing from this list ends the following of a bookmark, so a later date change selects
    // nothing in the day list.
    calendarBookmark_ = -1;
}

void ContentState::ReshowCurrentItem(int activeTab) {
    if (activeTab == kCalendarTab) {
        // Without this reset the click would return early for an entry that is already shown.
        shownCalendarItem_ = -1;
        if (calendarCurrent_ != -1) CalendarListBoxClick(calendarCurrent_);
    } else if (activeTab == kListTab) {
        shownListItem_ = -1;
        if (listCurrent_ != -1) RetrievedListBoxClick(listCurrent_);
    }
}

void ContentState::ReshowShownItem() {
    if (shownCalendarItem_ != -1) {
        // Saved before the reset, which the click needs in order to render. If the row no longer
        // exists, nothing is rendered and the id stays -1.
        const int32_t id = shownCalendarItem_;
        shownCalendarItem_ = -1;
        CalendarListBoxClick(id);
    } else if (shownListItem_ != -1) {
        const int32_t id = shownListItem_;
        shownListItem_ = -1;
        RetrievedListBoxClick(id);
    }
}

void ContentState::ForgetShownItems() {
    shownListItem_ = -1;
    shownCalendarItem_ = -1;
}

}  // namespace pw
