#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/base/day.h"

namespace pw {

// Flags bits of a retrieved item.
constexpr int32_t kRetrievedHidden = 2;   // never in the list of new items
constexpr int32_t kRetrievedReplace = 4;  // a later write of the same day updates the row

// Sizes kept in the list (bytes, cut at a UTF-8 boundary).
constexpr size_t kTitleDateSize = 128;
constexpr size_t kListFileSize = 80;

// One row of the list of new items: what the list shows and selects by. The
// item's Output stays in the database until the item is shown.
struct RetrievedListRow {
    std::string TitleDate;  // "<title> (<content date>)"
    int32_t id = 0;         // id of the Retrieved row
    int32_t Content_Id = 0;
    int32_t Viewed = 0;
    DayNumber Content_Date = 0;
    int32_t Flags = 0;
    std::string File;  // cut to kListFileSize
    bool operator==(const RetrievedListRow&) const = default;
};

// The in-memory list of new items: rows by id, with a view sorted by
// TitleDate (ASCII case-insensitive, then id) that the window shows. It is
// never saved. Main thread only; TDM guards it with RetrievedLock.
class RetrievedList {
  public:
    RetrievedList() = default;
    RetrievedList(const RetrievedList&) = delete;  // the sort order points into rows_
    RetrievedList& operator=(const RetrievedList&) = delete;

    // Appends the row, or updates an existing one: the row with the same id
    // when there is one, else with `replace` the first row (in id order) of the
    // same bookmark and content date. Text sizes are cut here.
    void Put(RetrievedListRow row, bool replace);
    // Sets Viewed to 1; false when the id is not in the list.
    bool MarkViewed(int32_t id) { return SetViewed(id, 1); }
    bool SetViewed(int32_t id, int32_t viewed);
    const RetrievedListRow* Find(int32_t id) const;
    size_t Size() const { return rows_.size(); }
    bool Empty() const { return rows_.empty(); }
    void Clear();

    // The sorted view (RetrievedListSorted).
    const RetrievedListRow& SortedAt(size_t index) const;
    // Position of an id in the sorted view; -1 when absent.
    int64_t SortedIndexOf(int32_t id) const;
    std::vector<RetrievedListRow> SortedRows() const;

    // While updates are held (a refill), OnChanged is raised once at the end
    // instead of after every change.
    void BeginUpdate();
    void EndUpdate();
    // Raised after every change of rows or order (the window resets its model).
    std::function<void()> OnChanged;

  private:
    std::map<int32_t, RetrievedListRow> rows_;
    // (bookmark, date, id) in order, for the replace look-up; like the sorted
    // view, rebuilt as a whole after a held update.
    using ItemKey = std::tuple<int32_t, DayNumber, int32_t>;
    mutable std::vector<ItemKey> byItem_;
    mutable bool byItemValid_ = true;
    // The sorted view. Kept in order row by row; after a held update (a
    // refill) it is sorted again as a whole, so a fill is never quadratic.
    mutable std::vector<const RetrievedListRow*> sorted_;
    mutable bool sortedValid_ = true;
    int updateDepth_ = 0;
    bool changedWhileHeld_ = false;

    void Changed();
    void EnsureSorted() const;
    void EnsureByItem() const;
    void EraseSorted(const RetrievedListRow& row);
    void InsertSorted(const RetrievedListRow& row);
};

}  // namespace pw
