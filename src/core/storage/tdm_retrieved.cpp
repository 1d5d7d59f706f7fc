// SPDX-License-Identifier: GPL-3.0-or-later
// Retrieved-item routines of TDM and the list of new items.
#include <string_view>
#include <unordered_map>

#include "core/base/clock.h"
#include "core/base/date_format.h"
#include "core/base/text.h"
#include "core/storage/search_index.h"
#include "core/storage/tdm.h"
#include "core/storage/tdm_impl.h"

namespace pw {

// ListContent's rows without the hidden ones and without its order: the
// list sorts itself, and SQLite need not sort 100,000 rows by title first.
// Every column it reads is in the index Retrieved_Day_List, which hands the
// rows out in id order as they are (the list's rows are kept by id, and
// each goes at the end). The bookmarks' titles are read apart, once each,
// instead of a join looking one up per row.
const char* const kFillListSql =
    "SELECT Flags, File, Viewed, id, Content_Id, Content_Date FROM Retrieved "
    "WHERE Download_Date = ? AND (Flags & 2) = 0 ORDER BY id";

namespace {

constexpr const char* kFirstItemOfDay =
    "SELECT id, Viewed, File, Flags, Output FROM Retrieved WHERE Content_Id = ? AND "
    "Content_Date = ? ORDER BY id LIMIT 1";

// The one mapping of an item to a row of the list of new items.
RetrievedListRow ListRow(std::string titleDate, int32_t id, int32_t contentId,
                         DayNumber contentDate, int32_t flags, std::string file, int32_t viewed) {
    RetrievedListRow row;
    row.TitleDate = std::move(titleDate);
    row.id = id;
    row.Content_Id = contentId;
    row.Viewed = viewed;
    row.Content_Date = contentDate;
    row.Flags = flags;
    row.File = std::move(file);
    return row;
}

}  // namespace

std::string TDM::TitleDate(const std::string& title, DayNumber contentDate) const {
    return TruncateUtf8(title + " (" + FormatDate(contentDate, settings_.DateFormat) + ")",
                        kTitleDateSize);
}

RetrievedList& TDM::RetrievedItems() {
    return impl_->list;
}

int32_t TDM::WriteRetrieved(const std::string& file, int32_t contentId, DayNumber contentDate,
                            int32_t flags, const std::string& title, const std::string& output,
                            int32_t& viewed, bool& replaced) {
    replaced = false;
    int32_t id = 0;
    int32_t formerViewed = 0;
    std::string storedFile = TruncateUtf8(file, kFileSize);
    {
        std::lock_guard<std::mutex> lock(RetrievedLock);
        SqliteDb& db = impl_->db;
        WriteTransaction tx(db);
        if (flags & kRetrievedReplace) {
            auto q = db.Use(kFirstItemOfDay);
            q->Bind(1, contentId).Bind(2, contentDate);
            if (q->Step()) {
                replaced = true;
                id = static_cast<int32_t>(q->Int(0));
                formerViewed = static_cast<int32_t>(q->Int(1));
            }
        }
        DayNumber today = TheClock().Today();
        if (replaced) {
            auto q = db.Use(
                "UPDATE Retrieved SET Content_Date = ?, File = ?, Content_Id = ?, Viewed = ?, "
                "Flags = ?, Download_Date = ?, Output = ? WHERE id = ?");
            q->Bind(1, contentDate)
                .BindText(2, storedFile)
                .Bind(3, contentId)
                .Bind(4, viewed)
                .Bind(5, flags)
                .Bind(6, today)
                .BindBlob(7, output)
                .Bind(8, id);
            q->Run();
        } else {
            auto q = db.Use(
                "INSERT INTO Retrieved (Content_Date, File, Content_Id, Viewed, Flags, "
                "Download_Date, Output) VALUES (?, ?, ?, ?, ?, ?, ?)");
            q->Bind(1, contentDate)
                .BindText(2, storedFile)
                .Bind(3, contentId)
                .Bind(4, viewed)
                .Bind(5, flags)
                .Bind(6, today)
                .BindBlob(7, output);
            q->Run();
            id = static_cast<int32_t>(db.LastInsertId());
        }
        IndexItem(db, id, contentId, output, contentDate);
        tx.Commit();
    }
    if (!(flags & kRetrievedHidden)) {
        AddToRetrievedList(id, contentId, contentDate, title, flags, storedFile, viewed);
    }
    if (replaced) viewed = formerViewed;
    return id;
}

void TDM::AddToRetrievedList(int32_t id, int32_t contentId, DayNumber contentDate,
                             const std::string& title, int32_t flags, const std::string& file,
                             int32_t viewed) {
    RetrievedListRow row =
        ListRow(TitleDate(title, contentDate), id, contentId, contentDate, flags, file, viewed);
    std::lock_guard<std::mutex> lock(RetrievedLock);
    impl_->list.Put(std::move(row), (flags & kRetrievedReplace) != 0);
}

std::optional<RetrievedRow> TDM::FindRetrieved(int32_t contentId, DayNumber contentDate) {
    std::lock_guard<std::mutex> lock(RetrievedLock);
    auto q = impl_->db.Use(kFirstItemOfDay);
    q->Bind(1, contentId).Bind(2, contentDate);
    if (!q->Step()) return std::nullopt;
    RetrievedRow out;
    RetrievedRowReader(*q).ReadInto(*q, out);
    return out;
}

std::vector<RetrievedRow> TDM::FindRetrievedDays(int32_t contentId, DayNumber first,
                                                 DayNumber last) {
    std::lock_guard<std::mutex> lock(RetrievedLock);
    std::vector<RetrievedRow> rows;
    auto q = impl_->db.Use(
        "SELECT id, Viewed, File, Flags, Output, Content_Date FROM Retrieved WHERE Content_Id = ? "
        "AND Content_Date BETWEEN ? AND ? ORDER BY Content_Date, id");
    q->Bind(1, contentId).Bind(2, first).Bind(3, last);
    const RetrievedRowReader reader(*q);
    while (q->Step()) {
        const auto date = static_cast<DayNumber>(q->Int(5));
        if (!rows.empty() && rows.back().Content_Date == date) continue;  // not the first
        RetrievedRow& out = rows.emplace_back();
        reader.ReadInto(*q, out);
    }
    return rows;
}

bool TDM::RecordsFile(const std::string& file) {
    std::lock_guard<std::mutex> lock(RetrievedLock);
    auto q = impl_->db.Use("SELECT 1 FROM Retrieved WHERE File = ? LIMIT 1");
    q->BindText(1, TruncateUtf8(file, kFileSize));
    return q->Step();
}

std::optional<int32_t> TDM::GetRetrievedViewed(int32_t contentId, DayNumber contentDate) {
    std::lock_guard<std::mutex> lock(RetrievedLock);
    auto q = impl_->db.Use(
        "SELECT Viewed FROM Retrieved WHERE Content_Id = ? AND Content_Date = ? ORDER BY id "
        "LIMIT 1");
    q->Bind(1, contentId).Bind(2, contentDate);
    if (!q->Step()) return std::nullopt;
    return static_cast<int32_t>(q->Int(0));
}

void TDM::MarkViewed(int32_t id, DayNumber contentDate) {
    {
        std::lock_guard<std::mutex> lock(RetrievedLock);
        impl_->list.MarkViewed(id);
        auto q = impl_->db.Use("UPDATE Retrieved SET Viewed = 1 WHERE id = ?");
        q->Bind(1, id);
        q->Run();
    }
    if (contentDate == calendarDay_ && OnDateContentChanged) OnDateContentChanged();
}

void TDM::DeleteRetrieved(int32_t id) {
    WriteTransaction tx(impl_->db);
    {
        std::lock_guard<std::mutex> lock(RetrievedLock);
        auto q = impl_->db.Use("DELETE FROM Retrieved WHERE id = ?");
        q->Bind(1, id);
        q->Run();
    }
    // Articles whose newest item this was left the feed with it.
    DeleteArticlesOfItem(id);
    tx.Commit();
}

void TDM::FillRetrievedList(DayNumber date) {
    static_assert(kRetrievedHidden == 2, "kFillListSql leaves out the hidden items");
    RetrievedList& list = impl_->list;
    list.BeginUpdate();
    try {
        // Rows go into the list as they are read; Output stays in the table.
        // The texts are made straight from SQLite's columns, and the dates
        // (a few days among 100,000 rows) formatted once each: as TitleDate()
        // does it per row, this was most of the window's start.
        enum { kFlags, kFile, kViewed, kId, kContentId, kContentDate };
        std::unordered_map<int32_t, std::string> titles;
        {
            auto t = impl_->db.Use("SELECT id, Title FROM Content");
            while (t->Step()) titles.emplace(static_cast<int32_t>(t->Int(0)), t->Text(1));
        }
        auto q = impl_->db.Use(kFillListSql);
        q->Bind(1, date);
        std::unordered_map<DayNumber, std::string> dateTexts;
        while (q->Step()) {
            // Items of a deleted bookmark stay in the table, not in the list.
            const auto bookmark = titles.find(static_cast<int32_t>(q->Int(kContentId)));
            if (bookmark == titles.end()) continue;
            RetrievedListRow row;
            row.id = static_cast<int32_t>(q->Int(kId));
            row.Content_Id = bookmark->first;
            row.Content_Date = static_cast<DayNumber>(q->Int(kContentDate));
            row.Viewed = static_cast<int32_t>(q->Int(kViewed));
            row.Flags = static_cast<int32_t>(q->Int(kFlags));
            auto [dateText, isNew] = dateTexts.try_emplace(row.Content_Date);
            if (isNew)
                dateText->second = " (" + FormatDate(row.Content_Date, settings_.DateFormat) + ")";
            const std::string& title = bookmark->second;
            row.TitleDate.reserve(title.size() + dateText->second.size());
            row.TitleDate.append(title).append(dateText->second);
            if (row.TitleDate.size() > kTitleDateSize)
                row.TitleDate = TruncateUtf8(row.TitleDate, kTitleDateSize);
            row.File = TruncateUtf8(q->TextView(kFile), kListFileSize);
            list.Put(std::move(row), false);
        }
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}

}  // namespace pw
