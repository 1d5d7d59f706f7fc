// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace pw {

class SqliteDb;

// Marks a database file as ours (PRAGMA application_id, "PWrd").
constexpr int kApplicationId = 0x50577264;
// 2: the article tables (Articles, ArticleTexts, Enclosures, FeedOptions).
// 3: rules per feed (FeedRules) and the hidden mark of articles.
constexpr int kSchemaVersion = 3;

// The tables every database of ours must have.
const std::vector<std::string>& RequiredTables();
// The tips a new database starts with, numbered from 1.
const std::vector<std::string>& SeedTips();

// Checks that the open file is ours and complete, creating the schema in an
// empty file. Raises StorageError naming the file, or the missing table.
// An older database writable here gains the article and rule tables in place.
void PrepareSchema(SqliteDb& db, bool readOnly);
// The article tables are there (an old database opened read-only lacks them).
bool HasArticleTables(SqliteDb& db);
// Articles carry the hidden mark, and FeedRules is there (both missing in a
// database from before the rules opened read-only).
bool HasHiddenColumn(SqliteDb& db);
bool HasFeedRuleTables(SqliteDb& db);

}  // namespace pw
