// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The full-text index's writes, for the store's own routines (internal).

#include <cstdint>
#include <string>

#include "core/base/day.h"
#include "core/storage/sqlite_db.h"

namespace pw {

// Creates the index with its triggers when it is missing and fills it from
// every article, item and bookmark in one transaction. Returns how many rows
// it indexed, or -1 when the index was there already.
int64_t EnsureSearchIndex(SqliteDb& db);

// (Re)indexes an article's title and texts (HTML), or an item's Output when
// it holds text (feed items are left to their articles). Inside the
// caller's transaction.
void IndexArticle(SqliteDb& db, int64_t id, const std::string& title, const std::string& summary,
                  const std::string& content, int64_t published, DayNumber firstSeen);
void IndexItem(SqliteDb& db, int64_t id, int32_t contentId, const std::string& output,
               DayNumber contentDate);

}  // namespace pw
