// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/storage/retrieved_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "core/base/text.h"

namespace pw {

namespace {

// Inline: a fill of the list sorts 100,000 rows, some 1.7 million calls.
inline unsigned char LowerAscii(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// Orders by the first byte that still differs after folding, taken as unsigned, so UTF-8 bytes
// sort after ASCII. When one text is a prefix of the other, the shorter comes first: "News" before
// "news 2".
int CompareNoCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    const char* pa = a.data();
    const char* pb = b.data();
    for (size_t i = 0; i < n; ++i) {
        if (pa[i] == pb[i]) continue;
        const unsigned char ca = LowerAscii(pa[i]);
        const unsigned char cb = LowerAscii(pb[i]);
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

// The id decides first; the look-up by bookmark and date runs only when that fails and replace is
// set. A row found either way leaves both orders, then the new row goes in under its own id, which
// may differ from the old one.
void RetrievedList::Put(RetrievedListRow row, bool replace) {
    if (row.TitleDate.size() > kTitleDateSize)
        row.TitleDate = TruncateUtf8(row.TitleDate, kTitleDateSize);
    if (row.File.size() > kListFileSize) row.File = TruncateUtf8(row.File, kListFileSize);

    auto target = rows_.find(row.id);
    if (target == rows_.end() && replace) {
        EnsureByItem();
        // The lowest possible id makes the probe land on the first key of this bookmark and date:
        // with (7, 100, 3) and (7, 100, 9) held, it stops at id 3.
        auto it = std::lower_bound(
            byItem_.begin(), byItem_.end(),
            ItemKey{row.Content_Id, row.Content_Date, std::numeric_limits<int32_t>::min()});
        if (it != byItem_.end() && std::get<0>(*it) == row.Content_Id &&
            std::get<1>(*it) == row.Content_Date) {
            target = rows_.find(std::get<2>(*it));
        }
    }

    const bool held = updateDepth_ > 0;
    if (target != rows_.end()) {
        // Take the old row out of both orders before its keys change.
        const RetrievedListRow& old = target->second;
        EraseSorted(old);
        // While updates are held the index is only marked stale, because taking single keys out of
        // a vector shifts the rest each time. EnsureByItem rebuilds it when it is next needed.
        if (held || !byItemValid_) {
            byItemValid_ = false;
        } else {
            const ItemKey key{old.Content_Id, old.Content_Date, old.id};
            auto it = std::lower_bound(byItem_.begin(), byItem_.end(), key);
            if (it != byItem_.end() && *it == key) byItem_.erase(it);
        }
        // With the same id the node stays and is overwritten below, so its address does not
        // change. After the erase, old must not be used.
        if (old.id != row.id) rows_.erase(target);
    }
    const ItemKey key{row.Content_Id, row.Content_Date, row.id};
    if (held || !byItemValid_) {
        byItemValid_ = false;
    } else {
        byItem_.insert(std::upper_bound(byItem_.begin(), byItem_.end(), key), key);
    }
    // A fill hands the rows over in id order: each goes at the end.
    const int32_t id = row.id;
    RetrievedListRow& stored = rows_.try_emplace(rows_.end(), id)->second;
    stored = std::move(row);
    // The row must sit in the map with its final text by now: the view stores its address and
    // sorts by its TitleDate.
    InsertSorted(stored);
    Changed();
}

void RetrievedList::EnsureByItem() const {
    if (byItemValid_) return;
    byItem_.clear();
    byItem_.reserve(rows_.size());
    for (const auto& [id, row] : rows_) byItem_.emplace_back(row.Content_Id, row.Content_Date, id);
    std::sort(byItem_.begin(), byItem_.end());
    byItemValid_ = true;
}

// Must run while the row still has its old TitleDate, since the binary search finds it by that
// key. A stale view may keep pointers to erased rows; EnsureSorted clears it before it is read.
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
    // A whole sort works on one lower-case copy of every TitleDate, side by
    // side in one buffer: comparing there is a memcmp, not a case fold per
    // character of two rows that lie anywhere in memory. Same order as
    // SortedBefore.
    struct Entry {
        // An offset, not a pointer: the buffer may move while it grows, so base is taken after the
        // loop. "Zoo" and "abc" give "zooabc" with offsets 0 and 3.
        size_t offset;
        size_t size;
        const RetrievedListRow* row;
    };
    std::string keys;
    std::vector<Entry> entries;
    entries.reserve(rows_.size());
    for (const auto& [id, row] : rows_) {
        entries.push_back({keys.size(), row.TitleDate.size(), &row});
        for (char c : row.TitleDate) keys.push_back(static_cast<char>(LowerAscii(c)));
    }
    const char* base = keys.data();
    std::sort(entries.begin(), entries.end(), [base](const Entry& a, const Entry& b) {
        const int c = std::memcmp(base + a.offset, base + b.offset, std::min(a.size, b.size));
        if (c != 0) return c < 0;
        if (a.size != b.size) return a.size < b.size;
        return a.row->id < b.row->id;
    });
    sorted_.clear();
    sorted_.reserve(entries.size());
    for (const Entry& e : entries) sorted_.push_back(e.row);
    sortedValid_ = true;
}

bool RetrievedList::SetViewed(int32_t id, int32_t viewed) {
    auto it = rows_.find(id);
    if (it == rows_.end()) return false;
    // Viewed is part of neither order, so both stay valid.
    it->second.Viewed = viewed;
    Changed();
    return true;
}

const RetrievedListRow* RetrievedList::Find(int32_t id) const {
    auto it = rows_.find(id);
    return it == rows_.end() ? nullptr : &it->second;
}

void RetrievedList::Clear() {
    // Empty orders match the empty map, so both count as valid even while updates are held.
    sorted_.clear();
    sortedValid_ = true;
    byItem_.clear();
    byItemValid_ = true;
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
    // The id breaks ties in SortedBefore, so the search lands on this very row even among equal
    // titles.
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
    // Holds nest, and only the outermost end notifies; an unmatched call does nothing. The flag is
    // cleared before the callback, so changes made there are tracked anew.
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
