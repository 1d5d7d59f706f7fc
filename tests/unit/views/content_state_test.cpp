// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/views/content_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/storage/tdm.h"
#include "support/bookmarks.h"
#include "support/temp_home.h"

namespace pw {
namespace {

// Records what the state asks of the window.
class RecordingHost : public ContentViewsHost {
  public:
    // The host only counts or stores what it is asked and never calls back into the state, so a
    // test sees the state's own requests.
    void RepaintCalendar() override { ++repaints; }
    void DayViewChanged() override { ++dayViewChanges; }
    void SelectCalendarItem(int32_t id) override { calendarSelection = id; }
    void SelectListItem(int32_t id) override { listSelection = id; }
    void ShowItem(const std::string& output) override { shown.push_back(output); }

    int repaints = 0;
    int dayViewChanges = 0;
    // The state sends -1 to clear a selection, so the start value has to be a different one.
    int32_t calendarSelection = -2;  // -2: never selected
    int32_t listSelection = -2;
    std::vector<std::string> shown;
};

const DayNumber kJan15 = DayFromYmd(2003, 1, 15);

DayNumber Jan(int day) {
    return DayFromYmd(2003, 1, day);
}

class ContentStateTest : public ::testing::Test {
  protected:
    // The state is built on the data module and the host, so both must exist first; the clock is
    // set before either uses it.
    ContentStateTest() {
        SetClock(clock_);
        dm_ = std::make_unique<TDM>(home_.Path() + "Data/", settings_);
        state_ = std::make_unique<ContentState>(*dm_, host_);
    }
    // Taken down in reverse: the state refers to the data module and has to go before it.
    ~ContentStateTest() override {
        state_.reset();
        dm_.reset();
        SetClock(nullptr);
    }

    // Stores a subscribed bookmark and returns its id, which the tests use to tell items of
    // different bookmarks apart.
    int32_t Bookmark(const std::string& title) {
        const std::string script = "download() { Download_Image(\"a\", \"\", 0); }";
        return test::StoreBookmark(*dm_, test::SubscribedBookmark(title, script));
    }
    // One retrieved item; its output names the bookmark and the day.
    int32_t Item(int32_t bookmark, DayNumber day, int32_t viewed = 0) {
        bool replaced = false;
        const std::string output = Output(bookmark, day);
        // The name is made from bookmark and day, so a test stores at most one item for such a
        // pair. The replaced flag is required by the call and not looked at.
        return dm_->WriteRetrieved("f" + std::to_string(bookmark) + "-" + std::to_string(day),
                                   bookmark, day, 0, "T", output, viewed, replaced);
    }
    static std::string Output(int32_t bookmark, DayNumber day) {
        return "item " + std::to_string(bookmark) + " of " + std::to_string(day);
    }
    // Reads the value from the data module and not from the state, so it shows what was really
    // saved. The result is -1 when the day has no such item.
    int32_t StoredViewed(int32_t id, DayNumber day) {
        for (const RetrievedRow& row : dm_->DateContent(day)) {
            if (row.id == id) return row.Viewed;
        }
        return -1;
    }

    test::TempHome home_;
    GlobalSettings settings_;
    std::shared_ptr<FixedClock> clock_ = std::make_shared<FixedClock>(DateTime{kJan15, 3600});
    std::unique_ptr<TDM> dm_;
    RecordingHost host_;
    std::unique_ptr<ContentState> state_;
};

// Builds January from stored items. A viewed value of 0 counts as unviewed and 1 as viewed, and
// one unviewed item is enough to turn a day red. Items just outside both ends of the month check
// its limits.
TEST_F(ContentStateTest, MonthTableMarksUnviewedDaysRedAndFullyViewedDaysBlue) {
    const int32_t a = Bookmark("A");
    const int32_t b = Bookmark("B");
    Item(a, Jan(3), 0);  // one unviewed
    Item(a, Jan(4), 1);  // all viewed
    Item(a, Jan(5), 1);  // both kinds: red, one unviewed
    Item(b, Jan(5), 0);
    Item(a, Jan(6), 0);  // two unviewed
    Item(b, Jan(6), 0);
    Item(a, Jan(7), 5);                    // an unknown viewed value marks nothing
    Item(a, Jan(31), 1);                   // last day of the month
    Item(a, DayFromYmd(2003, 2, 1), 0);    // the next month
    Item(a, DayFromYmd(2002, 12, 31), 0);  // the month before

    state_->CalendarChange(kJan15);

    struct Case {
        DayNumber day;
        DayHighlight highlight;
        int unviewed;
    };
    const std::vector<Case> cases = {
        {Jan(3), DayHighlight::Unviewed, 1},
        {Jan(4), DayHighlight::AllViewed, 0},
        {Jan(5), DayHighlight::Unviewed, 1},
        {Jan(6), DayHighlight::Unviewed, 2},
        {Jan(7), DayHighlight::None, 0},
        {Jan(31), DayHighlight::AllViewed, 0},
        {Jan(15), DayHighlight::None, 0},
        {Jan(1), DayHighlight::None, 0},
        // Neighbouring days the calendar shows greyed are never coloured.
        {DayFromYmd(2003, 2, 1), DayHighlight::None, -1},
        {DayFromYmd(2002, 12, 31), DayHighlight::None, -1},
    };
    // Entry 0 of the table holds the month it was built for, here 1 for January.
    EXPECT_EQ(state_->DayState(0), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(state_->CalendarGetHighlight(c.day), c.highlight);
        // DayUnviewed takes a day of the month. For 1 February it would return the count of 1
        // January, so the neighbouring days carry -1 and skip this check.
        if (c.unviewed >= 0) {
            EXPECT_EQ(state_->DayUnviewed(YmdFromDay(c.day).day), c.unviewed);
        }
    }
}

// Follows the count of 10 January from 2 to 1 to 0 as its items are clicked; the colour changes
// only at 0.
TEST_F(ContentStateTest, DayTurnsBlueOnlyWhenItsLastUnviewedItemIsShown) {
    const int32_t a = Bookmark("A");
    const int32_t b = Bookmark("B");
    const int32_t first = Item(a, Jan(10));
    const int32_t second = Item(b, Jan(10));
    const int32_t lone = Item(a, Jan(11));

    state_->CalendarChange(Jan(10));
    state_->CalendarListBoxClick(first);
    EXPECT_EQ(state_->CalendarGetHighlight(Jan(10)), DayHighlight::Unviewed);
    EXPECT_EQ(StoredViewed(first, Jan(10)), 1);
    EXPECT_EQ(StoredViewed(second, Jan(10)), 0);
    state_->CalendarListBoxClick(second);
    EXPECT_EQ(state_->CalendarGetHighlight(Jan(10)), DayHighlight::AllViewed);

    // The last click was on an item of B, which has nothing on this day. Had it been A's, the
    // change of day would have shown A's item by itself, and the day would no longer be red below.
    state_->CalendarChange(Jan(11));
    EXPECT_EQ(state_->CalendarGetHighlight(Jan(11)), DayHighlight::Unviewed);
    state_->CalendarListBoxClick(lone);
    EXPECT_EQ(state_->CalendarGetHighlight(Jan(11)), DayHighlight::AllViewed);
    EXPECT_EQ(host_.shown, (std::vector<std::string>{Output(a, Jan(10)), Output(b, Jan(10)),
                                                     Output(a, Jan(11))}));

    // A viewed item shown again leaves the count alone.
    state_->ReshowCurrentItem(kCalendarTab);
    // The count stays at 0 and does not drop below it when the item is shown a second time.
    EXPECT_EQ(state_->DayUnviewed(11), 0);
    EXPECT_EQ(state_->CalendarGetHighlight(Jan(11)), DayHighlight::AllViewed);
}

// A click stores the viewed mark and then reads the day's rows again, without a change of day. The
// rows are fetched anew after the click for that reason, and the clicked item is still the current
// one.
TEST_F(ContentStateTest, MarkingAnItemOfTheShownDayReadsTheDayAgain) {
    const int32_t a = Bookmark("A");
    const int32_t id = Item(a, Jan(10));
    state_->CalendarChange(Jan(10));
    ASSERT_EQ(state_->DayRows().size(), 1u);
    EXPECT_EQ(state_->DayRows()[0].Viewed, 0);

    state_->CalendarListBoxClick(id);
    ASSERT_EQ(state_->DayRows().size(), 1u);
    EXPECT_EQ(state_->DayRows()[0].Viewed, 1);
    EXPECT_EQ(state_->CalendarCurrent(), id);
}

// The cases build on each other and must keep their order: 21 January first gets a count of 1,
// then 2. No items are stored for these dates, so the colours come from NoteNewItem alone.
TEST_F(ContentStateTest, NewItemsChangeOnlyDaysOfTheShownMonth) {
    const int32_t a = Bookmark("A");
    Item(a, Jan(20), 1);
    state_->CalendarChange(kJan15);
    ASSERT_EQ(state_->CalendarGetHighlight(Jan(20)), DayHighlight::AllViewed);

    struct Case {
        const char* name;
        DayNumber date;
        // For a date in another month this is the same day number in January. A table that looked
        // at the day and not at the month or year would turn that day red.
        DayNumber dayLooked;  // where a change would show
        DayHighlight after;
        int unviewedAfter;
    };
    const std::vector<Case> cases = {
        {"a blue day turns red", Jan(20), Jan(20), DayHighlight::Unviewed, 1},
        {"an empty day turns red", Jan(21), Jan(21), DayHighlight::Unviewed, 1},
        {"a red day counts one more", Jan(21), Jan(21), DayHighlight::Unviewed, 2},
        {"another month changes nothing", DayFromYmd(2003, 2, 22), Jan(22), DayHighlight::None, 0},
        {"the same month of another year changes nothing", DayFromYmd(2002, 1, 23), Jan(23),
         DayHighlight::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state_->NoteNewItem(c.date);
        EXPECT_EQ(state_->CalendarGetHighlight(c.dayLooked), c.after);
        EXPECT_EQ(state_->DayUnviewed(YmdFromDay(c.dayLooked).day), c.unviewedAfter);
    }
}

// An item on another day leaves the day list alone and sends no DayViewChanged. An item on the
// chosen day makes the state read the rows again.
TEST_F(ContentStateTest, NewItemOfTheChosenDayShowsInTheDayList) {
    const int32_t a = Bookmark("A");
    state_->CalendarChange(kJan15);
    EXPECT_TRUE(state_->DayRows().empty());
    // Choosing the day may already have reported changes, so the test compares with the count from
    // here.
    const int changesBefore = host_.dayViewChanges;

    // The item is stored before it is announced, because the rows come from the data module.
    Item(a, Jan(16));
    state_->NoteNewItem(Jan(16));
    EXPECT_TRUE(state_->DayRows().empty());
    EXPECT_EQ(host_.dayViewChanges, changesBefore);

    Item(a, kJan15);
    state_->NoteNewItem(kJan15);
    EXPECT_EQ(state_->DayRows().size(), 1u);
}

// All three items fall on day 3. If viewing one from another month or year lowered the count by
// day number, 3 January would lose its red.
TEST_F(ContentStateTest, ViewingFromTheListAnItemOfAnotherMonthLeavesTheColours) {
    const int32_t a = Bookmark("A");
    Item(a, Jan(3));
    const int32_t december = Item(a, DayFromYmd(2002, 12, 3));
    const int32_t lastYear = Item(a, DayFromYmd(2002, 1, 3));
    state_->CalendarChange(kJan15);

    for (int32_t id : {december, lastYear}) {
        SCOPED_TRACE(id);
        state_->RetrievedListBoxClick(id);
        EXPECT_EQ(state_->CalendarGetHighlight(Jan(3)), DayHighlight::Unviewed);
        EXPECT_EQ(state_->DayUnviewed(3), 1);
        // The viewed mark is still saved, although the shown month does not change.
        EXPECT_EQ(dm_->RetrievedItems().Find(id)->Viewed, 1);
    }
}

// The steps run in order on one state, and shownAfter is the running total of rendered items. A
// repeated click adds nothing, while a reshow on the tab that holds the shown item adds one.
TEST_F(ContentStateTest, SameEntryIsNotRenderedTwiceUnlessShownAgainOnPurpose) {
    const int32_t a = Bookmark("A");
    const int32_t id = Item(a, kJan15);
    state_->CalendarChange(kJan15);

    struct Step {
        const char* name;
        // A plain function pointer takes lambdas without captures, so the state and the id are
        // passed in as arguments.
        void (*act)(ContentState&, int32_t id);
        size_t shownAfter;
    };
    const std::vector<Step> steps = {
        {"calendar click", [](ContentState& s, int32_t i) { s.CalendarListBoxClick(i); }, 1},
        {"calendar click again", [](ContentState& s, int32_t i) { s.CalendarListBoxClick(i); }, 1},
        {"reshow on the calendar tab",
         [](ContentState& s, int32_t) { s.ReshowCurrentItem(kCalendarTab); }, 2},
        {"reshow on another tab", [](ContentState& s, int32_t) { s.ReshowCurrentItem(2); }, 2},
        {"What's New, then the same entry",
         [](ContentState& s, int32_t i) {
             // Makes the state forget which entry is on screen, so the same click renders it again
             // and the total goes from 2 to 3.
             s.ForgetShownItems();
             s.CalendarListBoxClick(i);
         },
         3},
        {"list click", [](ContentState& s, int32_t i) { s.RetrievedListBoxClick(i); }, 4},
        {"list click again", [](ContentState& s, int32_t i) { s.RetrievedListBoxClick(i); }, 4},
        {"reshow on the list tab", [](ContentState& s, int32_t) { s.ReshowCurrentItem(kListTab); },
         5},
        // The calendar's entry was deselected by the list click.
        {"reshow on the calendar tab",
         [](ContentState& s, int32_t) { s.ReshowCurrentItem(kCalendarTab); }, 5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(*state_, id);
        EXPECT_EQ(host_.shown.size(), step.shownAfter);
    }
}

// The calendar and the list share one display, so showing an item from either clears the other.
// The host is told with -1, and the state's own record of the other side goes to -1 too.
TEST_F(ContentStateTest, ShowingFromOneListClearsTheOtherListsSelection) {
    const int32_t a = Bookmark("A");
    const int32_t id = Item(a, kJan15);
    state_->CalendarChange(kJan15);

    state_->CalendarListBoxClick(id);
    EXPECT_EQ(host_.listSelection, -1);
    EXPECT_EQ(state_->ShownCalendarItem(), id);
    EXPECT_EQ(state_->CalendarBookmark(), a);

    state_->RetrievedListBoxClick(id);
    EXPECT_EQ(host_.calendarSelection, -1);
    EXPECT_EQ(state_->ShownCalendarItem(), -1);
    // The remembered bookmark is dropped along with the selection, so a later change of day has
    // nothing to follow.
    EXPECT_EQ(state_->CalendarBookmark(), -1);
    EXPECT_EQ(state_->ShownListItem(), id);

    state_->CalendarListBoxClick(id);
    EXPECT_EQ(host_.listSelection, -1);
    EXPECT_EQ(state_->ShownListItem(), -1);
}

// Clicking an item makes the calendar remember its bookmark. On a change of day the state then
// selects and shows that bookmark's item for the new day, without another click.
TEST_F(ContentStateTest, CalendarFollowsTheChosenBookmarkFromDayToDay) {
    const int32_t a = Bookmark("A");
    const int32_t b = Bookmark("B");
    const int32_t a10 = Item(a, Jan(10));
    Item(b, Jan(10));
    const int32_t a11 = Item(a, Jan(11), 1);
    Item(b, Jan(11));
    Item(b, Jan(12));

    state_->CalendarChange(Jan(10));
    state_->CalendarListBoxClick(a10);
    ASSERT_EQ(state_->CalendarBookmark(), a);

    // The item of 11 January was stored as viewed, which does not keep it from being shown.
    state_->CalendarChange(Jan(11));
    EXPECT_EQ(host_.calendarSelection, a11);
    EXPECT_EQ(state_->ShownCalendarItem(), a11);
    EXPECT_EQ(host_.shown.back(), Output(a, Jan(11)));
    EXPECT_EQ(host_.shown.size(), 2u);

    // A day without an item of A drops the bookmark and the selection.
    state_->CalendarChange(Jan(12));
    EXPECT_EQ(state_->CalendarBookmark(), -1);
    EXPECT_EQ(state_->ShownCalendarItem(), -1);
    EXPECT_EQ(state_->CalendarCurrent(), -1);
    EXPECT_EQ(host_.shown.size(), 2u);

    // The bookmark was dropped on 12 January, so going back to a day that has an item of A does
    // not bring it back. The total of shown items stays at 2.
    state_->CalendarChange(Jan(11));
    EXPECT_EQ(host_.shown.size(), 2u);
    EXPECT_EQ(state_->CalendarCurrent(), -1);
}

// The table is kept within a month and built again when the month or the year differs. Rebuild
// does the same on request, after items have been removed.
TEST_F(ContentStateTest, TableIsRebuiltForAnotherMonthOrYearAndAfterACleanup) {
    const int32_t a = Bookmark("A");
    Item(a, Jan(5));
    const int32_t lastYear = Item(a, DayFromYmd(2002, 1, 6));
    Item(a, DayFromYmd(2003, 3, 7));

    state_->CalendarChange(kJan15);
    EXPECT_EQ(state_->CalendarGetHighlight(Jan(5)), DayHighlight::Unviewed);
    // The colours would look the same after a needless rebuild, so the repaint count is what shows
    // that the table was kept.
    const int repaints = host_.repaints;
    state_->CalendarChange(Jan(16));  // same month: kept
    EXPECT_EQ(host_.repaints, repaints);

    // Still January, but another year. Day 5 was red in 2003 and must be plain now, which fails if
    // only the month is compared.
    state_->CalendarChange(DayFromYmd(2002, 1, 15));
    EXPECT_EQ(state_->CalendarGetHighlight(DayFromYmd(2002, 1, 5)), DayHighlight::None);
    EXPECT_EQ(state_->CalendarGetHighlight(DayFromYmd(2002, 1, 6)), DayHighlight::Unviewed);
    // The day now lies outside the shown month, so it has no colour although its item is still
    // stored and unviewed.
    EXPECT_EQ(state_->CalendarGetHighlight(Jan(5)), DayHighlight::None);

    state_->CalendarChange(DayFromYmd(2003, 3, 15));
    EXPECT_EQ(state_->DayState(0), 3);
    EXPECT_EQ(state_->CalendarGetHighlight(DayFromYmd(2003, 3, 7)), DayHighlight::Unviewed);

    // Chooses the day of the item to be deleted, so that the day list holds a row that Rebuild has
    // to remove.
    state_->CalendarChange(DayFromYmd(2002, 1, 6));
    ASSERT_EQ(state_->DayRows().size(), 1u);
    dm_->DeleteRetrieved(lastYear);
    // Reads both the month table and the rows of the chosen day again, so the deleted item
    // disappears from the colours and from the list.
    state_->Rebuild();
    EXPECT_EQ(state_->CalendarGetHighlight(DayFromYmd(2002, 1, 6)), DayHighlight::None);
    EXPECT_TRUE(state_->DayRows().empty());
}

}  // namespace
}  // namespace pw
