// Marking every item of a day, of a bookmark or of the list of new items
// seen at once, and one item new again.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "storage_fixture.h"

namespace pw {
namespace {

class ViewedMarksTest : public test::StorageTest {
  protected:
    // Two bookmarks with an item on each of three days; the list of new
    // items holds those written today (all of them).
    void SetUp() override {
        for (const char* title : {"A", "B"}) {
            Content_Info info = Bookmark(title);
            Dm().SaveContent(info);
            for (DayNumber day : {kToday - 2, kToday - 1, kToday}) {
                int32_t viewed = 0;
                bool replaced = false;
                const int32_t id =
                    Dm().WriteRetrieved(std::string(title) + std::to_string(day), info.id, day, 0,
                                        title, "<p>", viewed, replaced);
                items[{info.id, day}] = id;
            }
            bookmarks.push_back(info.id);
        }
        Dm().FillRetrievedList(kToday);
    }
    // Viewed of every item in the database, and in the list, by (bookmark, day).
    std::map<std::pair<int32_t, DayNumber>, int32_t> Stored() {
        std::map<std::pair<int32_t, DayNumber>, int32_t> out;
        for (const auto& [key, id] : items) out[key] = Dm().RetrievedById(id)->Viewed;
        return out;
    }
    std::map<std::pair<int32_t, DayNumber>, int32_t> Listed() {
        std::map<std::pair<int32_t, DayNumber>, int32_t> out;
        for (const RetrievedListRow& r : Dm().RetrievedItems().SortedRows())
            out[{r.Content_Id, r.Content_Date}] = r.Viewed;
        return out;
    }
    std::map<std::pair<int32_t, DayNumber>, int32_t> items;
    std::vector<int32_t> bookmarks;
};

TEST_F(ViewedMarksTest, ADayABookmarkOrTheWholeListIsMarkedSeen) {
    struct Case {
        const char* name;
        std::function<int32_t(TDM&, const std::vector<int32_t>& bookmarks)> mark;
        std::function<bool(int32_t bookmark, DayNumber day, int32_t a)> seen;
        int32_t count;
    };
    const Case cases[] = {
        {"a day", [](TDM& dm, const auto&) { return dm.MarkDayViewed(kToday - 1); },
         [](int32_t, DayNumber day, int32_t) { return day == kToday - 1; }, 2},
        {"a bookmark", [](TDM& dm, const auto& b) { return dm.MarkBookmarkViewed(b[1]); },
         [](int32_t bookmark, DayNumber, int32_t a) { return bookmark != a; }, 3},
        {"the list", [](TDM& dm, const auto&) { return dm.MarkListViewed(); },
         [](int32_t, DayNumber, int32_t) { return true; }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [key, id] : items) Dm().SetViewed({{id, key.second}}, 0);
        int changed = 0;
        Dm().SetCalendarDay(kToday - 1);
        Dm().OnDateContentChanged = [&] { ++changed; };
        EXPECT_EQ(c.mark(Dm(), bookmarks), c.count);
        for (const auto& [key, viewed] : Stored())
            EXPECT_EQ(viewed, c.seen(key.first, key.second, bookmarks[0]) ? 1 : 0)
                << key.first << " " << key.second;
        EXPECT_EQ(Listed(), Stored());
        EXPECT_EQ(changed, 1);
        // Nothing left to mark: nothing is written again.
        EXPECT_EQ(c.mark(Dm(), bookmarks), 0);
        Dm().OnDateContentChanged = nullptr;
    }
}

TEST_F(ViewedMarksTest, OneItemIsMadeNewAgainInTheDatabaseAndTheList) {
    const int32_t id = items[{bookmarks[0], kToday}];
    Dm().MarkViewed(id, kToday);
    ASSERT_EQ(Dm().RetrievedById(id)->Viewed, 1);
    EXPECT_EQ(Dm().SetViewed({{id, kToday}}, 0), 1);
    EXPECT_EQ(Dm().RetrievedById(id)->Viewed, 0);
    EXPECT_EQ(Dm().RetrievedItems().Find(id)->Viewed, 0);
    Reopen();
    EXPECT_EQ(Dm().RetrievedById(id)->Viewed, 0);
}

}  // namespace
}  // namespace pw
