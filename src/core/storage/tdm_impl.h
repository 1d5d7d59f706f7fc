// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/storage/retrieved_list.h"
#include "core/storage/sqlite_db.h"
#include "core/storage/tdm.h"

namespace pw {

struct TDM::Impl {
    SqliteDb db;
    RetrievedList list;
    LogFunction log;
    // The open due-bookmark query: the ids it found and how far it was walked.
    std::vector<int32_t> dueIds;
    size_t duePos = 0;
    bool dueOpen = false;
    // The article tables are there (checked once; read-only old files lack them).
    bool articlesChecked = false;
    bool articlesReady = false;
    // FeedRules and the hidden mark are there (same reason).
    bool rulesReady = false;
    // Bookmarks whose articles a still open batch stored (OnArticlesStored waits).
    std::vector<int32_t> articleNotices;
    // Rows the index was built from on this open (-1: it was there), logged
    // once a log is set (a new, empty database says nothing).
    int64_t searchIndexBuilt = -1;
    // The building in pieces: rows indexed on this open of `searchIndexTotal`
    // counted when it began here.
    bool searchIndexBuilding = false;
    int64_t searchIndexDone = 0;
    int64_t searchIndexIndexed = 0;
    int64_t searchIndexTotal = 0;
};

// The one mapping of a result row to a RetrievedRow, by column name
// (case-insensitive): fields the query does not select are left as they are.
class RetrievedRowReader {
  public:
    explicit RetrievedRowReader(const SqliteStatement& q);
    void ReadInto(const SqliteStatement& q, RetrievedRow& out) const;

  private:
    int id_, contentId_, contentDate_, viewed_, downloadDate_, file_, flags_, output_, title_;
};

// Every field of a Retrieved row with its looked-up bookmark title, for
// "SELECT " + kRetrievedRowColumns + " WHERE ...".
extern const char* const kRetrievedRowColumns;
// The same without Output: what the lists and the search read.
extern const char* const kRetrievedLightColumns;

// The query texts, kept as the program has always had them.
extern const char* const kSubscribedTableSql;
extern const char* const kListContentSql;
extern const char* const kFillListSql;
extern const char* const kCalendarDatesSql;
extern const char* const kDiskCleanupRetrievedListSql;
extern const char* const kContentCountSql;

}  // namespace pw
