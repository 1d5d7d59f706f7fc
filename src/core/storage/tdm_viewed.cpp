// Marking many items seen at once, and one item new again.
#include <set>
#include <utility>
#include <vector>

#include "core/storage/tdm.h"
#include "core/storage/tdm_impl.h"

namespace pw {

namespace {

// Sets the viewed state of many retrieved items in the database and in the list held in memory.
// The Mark methods collect ids with their content dates, from a query or from the list's rows, and
// hand them to SetViewed, which does all the writing. It stores the rows in one transaction under
// RetrievedLock and then updates the list. The dates serve only to tell whether the calendar's
// current day is affected.
struct Marked {
    int32_t id;
    DayNumber contentDate;
};

// The unviewed items the query finds (id, Content_Date; its parameter 1 is
// `key`).
std::vector<Marked> Unviewed(SqliteDb& db, const char* sql, int64_t key) {
    std::vector<Marked> items;
    auto q = db.Use(sql);
    q->Bind(1, key);
    while (q->Step())
        items.push_back({static_cast<int32_t>(q->Int(0)), static_cast<DayNumber>(q->Int(1))});
    return items;
}

}  // namespace

// Returns the number of items passed in, not of rows changed; an empty vector gives 0.
int32_t TDM::SetViewed(const std::vector<std::pair<int32_t, DayNumber>>& items, int32_t viewed) {
    bool calendarDayChanged = false;
    {
        // The lock covers both the rows and the list, and its block ends before
        // OnDateContentChanged runs. The mutex is not recursive, so a handler that takes it again
        // on this thread would otherwise hang.
        std::lock_guard<std::mutex> lock(RetrievedLock);
        WriteTransaction tx(impl_->db);
        auto q = impl_->db.Use("UPDATE Retrieved SET Viewed = ? WHERE id = ?");
        for (const auto& [id, contentDate] : items) {
            q->Bind(1, viewed);
            q->Bind(2, id);
            q->Run();
            q->Reset();
            if (contentDate == calendarDay_) calendarDayChanged = true;
        }
        tx.Commit();
        // The list follows once the rows are stored, with one change signal.
        RetrievedList& list = impl_->list;
        list.BeginUpdate();
        for (const auto& item : items) list.SetViewed(item.first, viewed);
        list.EndUpdate();
    }
    if (calendarDayChanged && OnDateContentChanged) OnDateContentChanged();
    return static_cast<int32_t>(items.size());
}

int32_t TDM::MarkDayViewed(DayNumber contentDate) {
    std::vector<std::pair<int32_t, DayNumber>> items;
    for (const Marked& m :
         Unviewed(impl_->db,
                  "SELECT id, Content_Date FROM Retrieved WHERE Content_Date = ? AND Viewed = 0",
                  contentDate))
        items.emplace_back(m.id, m.contentDate);
    return SetViewed(items, 1);
}

int32_t TDM::MarkBookmarkViewed(int32_t contentId) {
    std::vector<std::pair<int32_t, DayNumber>> items;
    for (const Marked& m :
         Unviewed(impl_->db,
                  "SELECT id, Content_Date FROM Retrieved WHERE Content_Id = ? AND Viewed = 0",
                  contentId))
        items.emplace_back(m.id, m.contentDate);
    return SetViewed(items, 1);
}

// Works from the rows the list holds, so unviewed items that are only in the database stay
// unviewed.
int32_t TDM::MarkListViewed() {
    std::vector<std::pair<int32_t, DayNumber>> items;
    for (const RetrievedListRow& r : impl_->list.SortedRows())
        if (r.Viewed == 0) items.emplace_back(r.id, r.Content_Date);
    return SetViewed(items, 1);
}

}  // namespace pw
