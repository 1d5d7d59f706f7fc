// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The full-text index's writes, for the store's own routines (internal).

#include <cstdint>
#include <string>

#include "core/base/day.h"
#include "core/storage/sqlite_db.h"

namespace pw {

// Creates the index with its triggers when it is missing and fills it from
// every article, item and bookmark in one transaction, or finishes one left
// half built. Returns how many rows it indexed, or -1 when the index was
// there already.
int64_t EnsureSearchIndex(SqliteDb& db);

// The same in pieces: BeginSearchIndex creates the empty index, its
// triggers and a record of how far the filling got (none when the index is
// whole: then false), SearchIndexPiece indexes up to `rows` more sources in
// one transaction (finished: nothing is left, the record is gone).
bool BeginSearchIndex(SqliteDb& db);
struct SearchIndexStep {
    int64_t seen = 0;     // sources looked at
    int64_t indexed = 0;  // of them, those with words
    bool finished = false;
};
SearchIndexStep SearchIndexPiece(SqliteDb& db, int64_t rows);
// Articles, items and bookmarks left to index, for a progress figure.
int64_t SearchIndexSources(SqliteDb& db);

// (Re)indexes an article's title and texts (HTML), or an item's Output when
// it holds text (feed items are left to their articles). Inside the
// caller's transaction.
void IndexArticle(SqliteDb& db, int64_t id, const std::string& title, const std::string& summary,
                  const std::string& content, int64_t published, DayNumber firstSeen);
void IndexItem(SqliteDb& db, int64_t id, int32_t contentId, const std::string& output,
               DayNumber contentDate);

}  // namespace pw
