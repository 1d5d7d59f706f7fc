#include "core/storage/retrieved_list.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "core/base/text.h"

namespace pw {

namespace {

int CompareNoCase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(ToLowerAscii(a[i]));
        unsigned char cb = static_cast<unsigned char>(ToLowerAscii(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// The view's order: TitleDate without regard to ASCII case, then id.
bool SortedBefore(const RetrievedListRow* a, const RetrievedListRow* b) {
    int c = CompareNoCase(a->TitleDate, b->TitleDate);
    if (c != 0) return c < 0;
    return a->id < b->id;
}

}  // namespace

void RetrievedList::Put(RetrievedListRow row, bool replace) {
    row.TitleDate = TruncateUtf8(row.TitleDate, kTitleDateSize);
    row.File = TruncateUtf8(row.File, kListFileSize);

    auto target = rows_.find(row.id);
    if (target == rows_.end() && replace) {
        auto it = byItem_.lower_bound(
            {row.Content_Id, row.Content_Date, std::numeric_limits<int32_t>::min()});
        if (it != byItem_.end() && std::get<0>(*it) == row.Content_Id &&
            std::get<1>(*it) == row.Content_Date) {
            target = rows_.find(std::get<2>(*it));
        }
    }

    if (target != rows_.end()) {
        // Take the old row out of both orders before its keys change.
        const RetrievedListRow& old = target->second;
        EraseSorted(old);
        byItem_.erase({old.Content_Id, old.Content_Date, old.id});
        if (old.id != row.id) rows_.erase(target);
    }
    int32_t id = row.id;
    byItem_.insert({row.Content_Id, row.Content_Date, id});
    RetrievedListRow& stored = rows_[id];
    stored = std::move(row);
    InsertSorted(stored);
    Changed();
}

void RetrievedList::EraseSorted(const RetrievedListRow& row) {
    if (updateDepth_ > 0 || !sortedValid_) {
        sortedValid_ = false;
        return;
    }
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), &row, SortedBefore);
    if (it != sorted_.end() && *it == &row) sorted_.erase(it);
}

void RetrievedList::InsertSorted(const RetrievedListRow& row) {
    if (updateDepth_ > 0 || !sortedValid_) {
        sortedValid_ = false;
        return;
    }
    sorted_.insert(std::upper_bound(sorted_.begin(), sorted_.end(), &row, SortedBefore), &row);
}

void RetrievedList::EnsureSorted() const {
    if (sortedValid_) return;
    sorted_.clear();
    sorted_.reserve(rows_.size());
    for (const auto& [id, row] : rows_) sorted_.push_back(&row);
    std::sort(sorted_.begin(), sorted_.end(), SortedBefore);
    sortedValid_ = true;
}

bool RetrievedList::SetViewed(int32_t id, int32_t viewed) {
    auto it = rows_.find(id);
    if (it == rows_.end()) return false;
    it->second.Viewed = viewed;
    Changed();
    return true;
}

const RetrievedListRow* RetrievedList::Find(int32_t id) const {
    auto it = rows_.find(id);
    return it == rows_.end() ? nullptr : &it->second;
}

void RetrievedList::Clear() {
    sorted_.clear();
    sortedValid_ = true;
    byItem_.clear();
    rows_.clear();
    Changed();
}

const RetrievedListRow& RetrievedList::SortedAt(size_t index) const {
    EnsureSorted();
    if (index >= sorted_.size()) throw std::out_of_range("RetrievedList::SortedAt");
    return *sorted_[index];
}

int64_t RetrievedList::SortedIndexOf(int32_t id) const {
    auto row = rows_.find(id);
    if (row == rows_.end()) return -1;
    EnsureSorted();
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), &row->second, SortedBefore);
    return static_cast<int64_t>(it - sorted_.begin());
}

std::vector<RetrievedListRow> RetrievedList::SortedRows() const {
    EnsureSorted();
    std::vector<RetrievedListRow> out;
    out.reserve(sorted_.size());
    for (const RetrievedListRow* row : sorted_) out.push_back(*row);
    return out;
}

void RetrievedList::BeginUpdate() {
    ++updateDepth_;
}

void RetrievedList::EndUpdate() {
    if (updateDepth_ > 0 && --updateDepth_ == 0 && changedWhileHeld_) {
        changedWhileHeld_ = false;
        if (OnChanged) OnChanged();
    }
}

void RetrievedList::Changed() {
    if (updateDepth_ > 0) {
        changedWhileHeld_ = true;
        return;
    }
    if (OnChanged) OnChanged();
}

}  // namespace pw
