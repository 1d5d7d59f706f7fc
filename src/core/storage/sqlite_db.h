// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace pw {

class SqliteDb;

// One prepared statement, owned by its SqliteDb's cache. Parameters and
// columns are 1-based and 0-based, as in SQLite.
class SqliteStatement {
  public:
    SqliteStatement(SqliteDb& db, sqlite3_stmt* stmt) : db_(&db), stmt_(stmt) {}
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& BindText(int index, std::string_view value);
    // Bytes kept exactly, whatever they are (scripts, output pages).
    SqliteStatement& BindBlob(int index, std::string_view value);

    // True when a row is ready, false when done. Errors throw StorageError.
    bool Step();
    // Steps a statement that returns no rows.
    void Run();
    void Reset();

    int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    // The column's text where SQLite holds it: valid until the next Step or
    // Reset.
    std::string_view TextView(int column) const;
    bool IsNull(int column) const;
    // Column number by name (case-insensitive); -1 when absent.
    int ColumnIndex(std::string_view name) const;

  private:
    SqliteDb* db_;
    sqlite3_stmt* stmt_;
};

// Resets and clears a cached statement when the scope ends, so that no read
// stays open between routines.
class StatementScope {
  public:
    explicit StatementScope(SqliteStatement& s) : s_(s) {}
    ~StatementScope() { s_.Reset(); }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;
    SqliteStatement* operator->() { return &s_; }
    SqliteStatement& operator*() { return s_; }

  private:
    SqliteStatement& s_;
};

// An open database connection with its statement cache. Move-only.
class SqliteDb {
  public:
    struct OpenOptions {
        bool create = true;
        bool readOnly = false;
        int busyTimeoutMs = 5000;
    };

    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(SqliteDb&& other) noexcept;
    SqliteDb& operator=(SqliteDb&& other) noexcept;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // Read-only in a folder that cannot be written, a database without an
    // unmerged write-ahead log is read as immutable (no shared-memory file).
    static SqliteDb Open(const std::string& path, const OpenOptions& options);

    const std::string& Path() const { return path_; }
    void Exec(const char* sql);
    // The cached statement for this text, prepared on first use.
    SqliteStatement& Cached(const char* sql);
    StatementScope Use(const char* sql) { return StatementScope(Cached(sql)); }
    int64_t LastInsertId() const;
    int Changes() const;
    bool InTransaction() const;

    // Throws StorageError for an SQLite result code, naming the operation.
    [[noreturn]] void Fail(int rc, std::string_view what) const;

  private:
    sqlite3* db_ = nullptr;
    std::string path_;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> cache_;
    void Close();
};

// One write: BEGIN IMMEDIATE at the outermost level, a savepoint inside an
// open transaction. Rolls back unless Commit() ran.
class WriteTransaction {
  public:
    explicit WriteTransaction(SqliteDb& db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void Commit();

  private:
    SqliteDb& db_;
    bool nested_ = false;
    bool done_ = false;
};

}  // namespace pw
