// SPDX-License-Identifier: GPL-3.0-or-later
// Bookmark routines of TDM: reading, saving, download state, variables.
#include <algorithm>

#include "core/base/text.h"
#include "core/storage/tdm.h"
#include "core/storage/tdm_impl.h"

namespace pw {

namespace {

// Moves bookmarks between the Content table and Content_Info values. Reading has two steps: a row
// is copied out together with its raw Variables text, then FinishContentInfo parses that text and
// settles the TTL. SaveContent writes whole rows and decides between insert and update from the
// id, while the smaller setters change just their own columns. NextDueContent walks the id list
// held in impl_ and reads each row only when its turn comes.
constexpr const char* kContentColumns =
    "id, FileType, HandlingType, FeaturesDays, OffsetDays, ArchiveDays, LastDownloaded, "
    "LastDownloadTime, NextDownloadDate, NextDownloadTime, LastCounter, \"Group\", Subscribed, "
    "Routines, Title, Author, Scripts, Variables";

const std::string kSelectContentById =
    std::string("SELECT ") + kContentColumns + " FROM Content WHERE id = ?";
const std::string kSelectAllContent =
    std::string("SELECT ") + kContentColumns + " FROM Content ORDER BY id";
const std::string kInsertContent = std::string("INSERT INTO Content (") + kContentColumns +
                                   ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                                   "?13, ?14, ?15, ?16, ?17, ?18)";
// Uses the same parameter numbers as kInsertContent, with the id as ?1 although it stands last, so
// BindRow can serve both statements.
const char* const kUpdateContent =
    "UPDATE Content SET FileType = ?2, HandlingType = ?3, FeaturesDays = ?4, OffsetDays = ?5, "
    "ArchiveDays = ?6, LastDownloaded = ?7, LastDownloadTime = ?8, NextDownloadDate = ?9, "
    "NextDownloadTime = ?10, LastCounter = ?11, \"Group\" = ?12, Subscribed = ?13, Routines = ?14, "
    "Title = ?15, Author = ?16, Scripts = ?17, Variables = ?18 WHERE id = ?1";

int32_t I32(const SqliteStatement& q, int column) {
    return static_cast<int32_t>(q.Int(column));
}

// Positions count from 0 in the order of kContentColumns, so a column added in the middle shifts
// every later one here and in BindRow. TTL and Variables are not filled; that is left to
// FinishContentInfo.
void ReadRow(const SqliteStatement& q, Content_Info& info, std::string& variablesText) {
    info.id = I32(q, 0);
    info.FileType = I32(q, 1);
    info.HandlingType = I32(q, 2);
    info.FeaturesDays = I32(q, 3);
    info.OffsetDays = I32(q, 4);
    info.ArchiveDays = I32(q, 5);
    info.LastDownloaded = I32(q, 6);
    info.LastDownloadTime = I32(q, 7);
    info.NextDownloadDate = I32(q, 8);
    info.NextDownloadTime = I32(q, 9);
    info.LastCounter = I32(q, 10);
    info.Group = I32(q, 11);
    info.Subscribed = I32(q, 12);
    info.Routines = I32(q, 13);
    info.Title = q.Text(14);
    info.Author = q.Text(15);
    info.Scripts = q.Text(16);
    variablesText = q.Text(17);
}

void BindRow(SqliteStatement& q, int32_t id, const Content_Info& info,
             const std::string& variablesText) {
    q.Bind(1, id)
        .Bind(2, info.FileType)
        .Bind(3, info.HandlingType)
        .Bind(4, info.FeaturesDays)
        .Bind(5, info.OffsetDays)
        .Bind(6, info.ArchiveDays)
        .Bind(7, info.LastDownloaded)
        .Bind(8, info.LastDownloadTime)
        .Bind(9, info.NextDownloadDate)
        .Bind(10, info.NextDownloadTime)
        .Bind(11, info.LastCounter)
        .Bind(12, info.Group)
        .Bind(13, info.Subscribed)
        .Bind(14, info.Routines)
        .BindText(15, TruncateUtf8(info.Title, kTitleSize))
        .BindText(16, TruncateUtf8(info.Author, kAuthorSize))
        .BindBlob(17, info.Scripts)
        .BindBlob(18, variablesText);
}

bool ContentExists(SqliteDb& db, int32_t id) {
    auto q = db.Use("SELECT 1 FROM Content WHERE id = ?");
    q->Bind(1, id);
    return q->Step();
}

}  // namespace

// Takes no lock itself. When there is no such row it returns false and leaves both outputs
// untouched.
bool TDM::ReadContentRow(int32_t id, Content_Info& info, std::string& variablesText) {
    auto q = impl_->db.Use(kSelectContentById.c_str());
    q->Bind(1, id);
    if (!q->Step()) return false;
    ReadRow(*q, info, variablesText);
    return true;
}

// The variables must be parsed before the lookup, since a "TTL" entry among them takes precedence
// over the general RSS_TTL setting.
void TDM::FinishContentInfo(Content_Info& info, const std::string& variablesText) const {
    info.TTL = settings_.RSS_TTL;
    ParseVariables(variablesText, info.Variables);
    std::string ttl = GetVariable(info.Variables, "TTL");
    if (!ttl.empty()) info.TTL = ParseInt(ttl, settings_.RSS_TTL);
}

std::optional<Content_Info> TDM::NextDueContent() {
    if (!impl_->dueOpen) return std::nullopt;
    while (impl_->duePos < impl_->dueIds.size()) {
        // The position moves on before any check, so a skipped id is not met again and the next
        // call resumes behind it.
        int32_t id = impl_->dueIds[impl_->duePos++];
        // Drops only neighbouring repeats: after a fresh start, 4, 4, 7 yields 4 and 7, but 4, 7,
        // 4 would yield 4 twice.
        if (id == lastSubscribedId_) continue;
        Content_Info row;
        std::string variablesText;
        // A bookmark deleted since the query ran is passed over.
        if (!ReadContentRow(id, row, variablesText)) continue;
        if (row.FileType == kFileTypeFeed) settings_.FeedSeen = true;
        lastSubscribedId_ = id;
        FinishContentInfo(row, variablesText);
        return row;
    }
    return std::nullopt;
}

// An upper bound, because repeated ids and deleted bookmarks that NextDueContent will pass over
// still count. With 5 ids and duePos at 2 it gives 3.
size_t TDM::DueLeft() const {
    return impl_->dueOpen ? impl_->dueIds.size() - impl_->duePos : 0;
}

std::optional<Content_Info> TDM::LoadContent(int32_t id) {
    Content_Info info;
    std::string variablesText;
    {
        std::lock_guard<std::mutex> lock(ContentLock);
        if (!ReadContentRow(id, info, variablesText)) return std::nullopt;
    }
    FinishContentInfo(info, variablesText);
    return info;
}

void TDM::CopyContentInfo(const Content_Info& source, Content_Info& destination) {
    destination = source;
}

// Rows are collected under the lock and parsed after its release, so ContentLock is held only for
// the query.
std::vector<Content_Info> TDM::AllContent() {
    std::vector<std::pair<Content_Info, std::string>> read;
    {
        std::lock_guard<std::mutex> lock(ContentLock);
        auto q = impl_->db.Use(kSelectAllContent.c_str());
        while (q->Step()) {
            read.emplace_back();
            ReadRow(*q, read.back().first, read.back().second);
        }
    }
    std::vector<Content_Info> out;
    out.reserve(read.size());
    for (auto& [info, variablesText] : read) {
        FinishContentInfo(info, variablesText);
        out.push_back(std::move(info));
    }
    return out;
}

// Takes the largest of the stored counter, the highest local id plus one, and 1. With a counter of
// 5 and a highest id of 9 it returns 10 and stores 11; should 10 then be deleted, the counter
// still keeps it from being reused. SaveContent calls this inside its transaction, so counter and
// row are committed together.
int32_t TDM::NextLocalId() {
    SqliteDb& db = impl_->db;
    int64_t next = 1;
    bool haveCounter = false;
    {
        auto q = db.Use("SELECT NextId FROM LocalContentIds LIMIT 1");
        if (q->Step()) {
            next = q->Int(0);
            haveCounter = true;
        }
    }
    {
        // Never below a local id in use, whatever the counter says.
        auto q = db.Use("SELECT max(id) FROM Content WHERE id < ?");
        q->Bind(1, kFirstDistributedId);
        // max() over no rows still returns one row, holding NULL, hence the second test.
        if (q->Step() && !q->IsNull(0)) next = std::max(next, q->Int(0) + 1);
    }
    if (next < 1) next = 1;
    if (next >= kFirstDistributedId) {
        throw StorageError("No bookmark id below " + std::to_string(kFirstDistributedId) +
                           " is left in \"" + db.Path() + "\".");
    }
    auto q = db.Use(haveCounter ? "UPDATE LocalContentIds SET NextId = ?"
                                : "INSERT INTO LocalContentIds (NextId) VALUES (?)");
    q->Bind(1, next + 1);
    q->Run();
    return static_cast<int32_t>(next);
}

// An id of -1 adds the bookmark unless its title exists, and 0 always adds it under a new local
// id. A positive id updates its row; if that is missing, only ids from kFirstDistributedId up are
// inserted, under their own number.
void TDM::SaveContent(Content_Info& info) {
    std::string variablesText = FormatVariables(info.Variables);
    if (info.NextDownloadTime >= kSecondsPerDay) {
        DateTime folded = FoldTime(info.NextDownloadDate, info.NextDownloadTime);
        info.NextDownloadDate = folded.day;
        info.NextDownloadTime = folded.seconds;
    }

    bool isNew = false;
    int32_t rowId = 0;
    {
        std::lock_guard<std::mutex> lock(ContentLock);
        SqliteDb& db = impl_->db;
        WriteTransaction tx(db);
        if (info.id == -1) {
            auto q = db.Use("SELECT 1 FROM Content WHERE Title = ? LIMIT 1");
            // Cut exactly as BindRow stores it, otherwise an overlong title would never match its
            // own row.
            q->BindText(1, TruncateUtf8(info.Title, kTitleSize));
            if (q->Step()) return;  // already present: skipped, id stays -1
            info.id = 0;
        }
        // Negative ids other than -1 end here with nothing written.
        if (info.id < 0) return;
        if (info.id == 0) {
            rowId = NextLocalId();
            isNew = true;
        } else if (ContentExists(db, info.id)) {
            rowId = info.id;
        } else if (info.id < kFirstDistributedId) {
            return;  // a local bookmark that no longer exists
        } else {
            rowId = info.id;
            isNew = true;
        }
        auto q = db.Use(isNew ? kInsertContent.c_str() : kUpdateContent);
        BindRow(*q, rowId, info, variablesText);
        q->Run();
        tx.Commit();
    }
    // Runs after the commit and outside the lock: ContentLock is not recursive, so a handler
    // calling LoadContent from within the block above would deadlock. Updates raise no event.
    if (isNew) {
        info.id = rowId;
        if (OnContentAdded) OnContentAdded(info);
    }
}

// Touches only the download columns, so a title or group changed in the meantime survives. An
// unknown id changes nothing and raises no error.
void TDM::SaveDownloadState(int32_t id, DayNumber lastDownloaded, int32_t lastCounter,
                            int32_t lastDownloadTime, int32_t nextDownloadTime,
                            DayNumber nextDownloadDate) {
    if (nextDownloadTime >= kSecondsPerDay) {
        DateTime folded = FoldTime(nextDownloadDate, nextDownloadTime);
        nextDownloadDate = folded.day;
        nextDownloadTime = folded.seconds;
    }
    std::lock_guard<std::mutex> lock(ContentLock);
    auto q = impl_->db.Use(
        "UPDATE Content SET LastDownloaded = ?, LastDownloadTime = ?, LastCounter = ?, "
        "NextDownloadDate = ?, NextDownloadTime = ? WHERE id = ?");
    // Follows the order of the SQL, not of the parameters: the next date comes before the next
    // time here, but after it in the signature.
    q->Bind(1, lastDownloaded)
        .Bind(2, lastDownloadTime)
        .Bind(3, lastCounter)
        .Bind(4, nextDownloadDate)
        .Bind(5, nextDownloadTime)
        .Bind(6, id);
    q->Run();
}

// Replaces the whole stored list. A Content_Info loaded earlier keeps its old variables and TTL
// until it is read again.
void TDM::SaveVariables(int32_t id, const std::vector<std::string>& list) {
    std::string text = FormatVariables(list);
    std::lock_guard<std::mutex> lock(ContentLock);
    auto q = impl_->db.Use("UPDATE Content SET Variables = ? WHERE id = ?");
    q->BindBlob(1, text).Bind(2, id);
    q->Run();
}

void TDM::SetContentGroup(int32_t id, int32_t group) {
    std::lock_guard<std::mutex> lock(ContentLock);
    // GROUP is an SQL keyword, so the column name needs its quotes.
    auto q = impl_->db.Use("UPDATE Content SET \"Group\" = ? WHERE id = ?");
    q->Bind(1, group).Bind(2, id);
    q->Run();
}

void TDM::SetSubscribed(int32_t id, int32_t value) {
    std::lock_guard<std::mutex> lock(ContentLock);
    auto q = impl_->db.Use("UPDATE Content SET Subscribed = ? WHERE id = ?");
    q->Bind(1, value).Bind(2, id);
    q->Run();
}

// Removes only the bookmark's row. Its retrieved items remain, and FillRetrievedList leaves them
// out because it finds no title for them.
void TDM::DeleteContent(int32_t id) {
    std::lock_guard<std::mutex> lock(ContentLock);
    auto q = impl_->db.Use("DELETE FROM Content WHERE id = ?");
    q->Bind(1, id);
    q->Run();
}

}  // namespace pw
