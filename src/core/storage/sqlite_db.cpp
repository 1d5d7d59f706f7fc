// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/storage/sqlite_db.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <utility>

#include "core/base/text.h"
#include "core/storage/storage_error.h"

namespace pw {

namespace {

// Wraps an SQLite connection, its prepared statements and its write transactions, so that a
// failing open, bind or step surfaces as a StorageError naming the file. Open sets up the
// connection; Cached prepares an SQL text once and keeps the statement, which Use hands out in a
// scope that resets it afterwards. Statements report bad result codes to SqliteDb::Fail, which
// chooses the message. They also point back at their connection object, so the cache has to be
// emptied before that object closes or is moved from. WriteTransaction runs on the same connection
// and becomes a savepoint when a transaction is already open.
std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// A write-ahead-log database in a folder nobody may write to cannot get its
// shared-memory file, so even reading fails ("unable to open database
// file"). When no log holds unmerged pages the file alone is the whole
// database, and SQLite may read it as unchanging.
bool ReadableOnlyAsImmutable(const std::string& path) {
    // The slash is kept, so "/a/b.db" gives "/a/" and "/b.db" gives "/" and not an empty name. A
    // bare "b.db" means the working folder.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    if (access(folder.c_str(), W_OK) == 0) return false;
    struct stat log {};
    // A log with content makes this false: an immutable open ignores the log, and the commits
    // still waiting in it would silently be missing from what is read.
    return stat((path + "-wal").c_str(), &log) != 0 || log.st_size == 0;
}

// Escapes the characters that mean something in a URI: "%" starts an escape, "?" the parameters
// and "#" a fragment. For example "/a#1.db" becomes "file:/a%231.db?immutable=1". Left as they
// are, they would make SQLite open another name.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// A write inside a savepoint copies every page it touches to a statement
// journal first; past 64 KiB (SQLite's default) that journal is a file, so
// each feed stored in a run's batch wrote its pages twice. Held in memory up
// to this size instead. Must be set before SQLite starts: when something
// else started it already, the default stays.
constexpr int kStatementJournalInMemory = 16 << 20;

// call_once makes threads that open their first databases together wait until the setting is in
// place, so none of them starts SQLite ahead of it. sqlite3_config itself may not run beside other
// SQLite calls.
void ConfigureOnce() {
    static std::once_flag once;
    std::call_once(once,
                   [] { sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kStatementJournalInMemory); });
}

}  // namespace

// ---- SqliteDb ----

SqliteDb::~SqliteDb() {
    Close();
}

// The source is left without a connection and with an empty cache; the new object prepares its
// statements afresh. A reference obtained earlier from the source's Cached is dangling after the
// move.
SqliteDb::SqliteDb(SqliteDb&& other) noexcept {
    other.cache_.clear();  // statements point at the object that prepared them
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
    if (this != &other) {
        // The connection held so far would leak if its handle were simply overwritten. The self
        // test above keeps an object from closing its own connection here.
        Close();
        other.cache_.clear();
        db_ = std::exchange(other.db_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

void SqliteDb::Close() {
    cache_.clear();  // statements must go before the connection
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

SqliteDb SqliteDb::Open(const std::string& path, const OpenOptions& options) {
    ConfigureOnce();
    SqliteDb db;
    db.path_ = path;
    // SQLite then does no locking on the connection itself, so two threads must not use the same
    // connection at the same time.
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = path;
    if (options.readOnly) {
        flags |= SQLITE_OPEN_READONLY;
        if (ReadableOnlyAsImmutable(path)) {
            flags |= SQLITE_OPEN_URI;
            // Only the name given to SQLite becomes a URI; path_ keeps the plain path for
            // messages.
            name = ImmutableUri(path);
        }
    } else {
        flags |= SQLITE_OPEN_READWRITE;
        if (options.create) flags |= SQLITE_OPEN_CREATE;
    }
    int rc = sqlite3_open_v2(name.c_str(), &db.db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and the better message is
        // there. The handle is null only when memory for it ran out. Either way the destructor of
        // db closes what there is when the exception leaves.
        std::string message = db.db_ ? sqlite3_errmsg(db.db_) : sqlite3_errstr(rc);
        throw StorageError("The database " + Quoted(path) + " cannot be opened: " + message + ".");
    }
    sqlite3_extended_result_codes(db.db_, 1);
    // A statement that meets another connection's lock retries for this long before it fails with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db.db_, options.busyTimeoutMs);
    return db;
}

void SqliteDb::Fail(int rc, std::string_view what) const {
    std::string detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // Extended codes are switched on in Open and keep the primary code in the low byte.
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5, SQLITE_BUSY, so the variants land in the
    // case of their family.
    switch (rc & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw StorageError("The database " + Quoted(path_) + " is locked by another program (" +
                               std::string(what) + ").");
        case SQLITE_READONLY:
            throw StorageError("The database " + Quoted(path_) + " is read-only (" +
                               std::string(what) + ").");
        case SQLITE_NOTADB:
            throw StorageError("The file " + Quoted(path_) + " is not a Pagewren database.");
        case SQLITE_CORRUPT:
            throw StorageError("The database " + Quoted(path_) + " is damaged (" +
                               std::string(what) + "): " + detail + ".");
        case SQLITE_FULL:
            throw StorageError("The disk holding the database " + Quoted(path_) + " is full (" +
                               std::string(what) + ").");
        default:
            throw StorageError("Database error in " + std::string(what) + " on " + Quoted(path_) +
                               ": " + detail + ".");
    }
}

void SqliteDb::Exec(const char* sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    // The copy of the message is not needed: Fail reads the text from the connection.
    sqlite3_free(error);
    if (rc != SQLITE_OK) Fail(rc, sql);
}

SqliteStatement& SqliteDb::Cached(const char* sql) {
    // The key is the SQL text, not the pointer, so equal texts from different places share one
    // statement and one cursor. Uses of the same text must therefore not overlap.
    auto it = cache_.find(sql);
    if (it != cache_.end()) return *it->second;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(rc, sql);
    // Owned before it enters the map, so that the statement is finalized if the insertion throws.
    auto owned = std::make_unique<SqliteStatement>(*this, stmt);
    SqliteStatement& ref = *owned;
    cache_.emplace(sql, std::move(owned));
    return ref;
}

int64_t SqliteDb::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}
int SqliteDb::Changes() const {
    return sqlite3_changes(db_);
}
// Autocommit is off from BEGIN to COMMIT or ROLLBACK. It comes back on as well when SQLite rolls
// back by itself after a serious error, which ~WriteTransaction relies on.
bool SqliteDb::InTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

// ---- SqliteStatement ----

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

// Parameters can be bound only while the statement is reset; after a Step that returned a row
// SQLite refuses with SQLITE_MISUSE and this throws. StatementScope does the reset at the end of
// each use.
SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
    int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) db_->Fail(rc, sqlite3_sql(stmt_));
    return *this;
}

SqliteStatement& SqliteStatement::BindText(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may point at a temporary that is
    // gone by the time of Step.
    int rc = sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    if (rc != SQLITE_OK) db_->Fail(rc, sqlite3_sql(stmt_));
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::string_view value) {
    // A zero-length blob needs a non-null pointer, or SQLite stores NULL.
    static const char kEmpty = 0;
    const char* data = value.empty() ? &kEmpty : value.data();
    int rc = sqlite3_bind_blob64(stmt_, index, data, value.size(), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) db_->Fail(rc, sqlite3_sql(stmt_));
    return *this;
}

bool SqliteStatement::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    std::string sql = sqlite3_sql(stmt_);
    // Ends the failed statement so that it holds no lock while the exception travels. SQLite
    // reports the same error again from the reset, so Fail still finds its message.
    sqlite3_reset(stmt_);
    db_->Fail(rc, sql);
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

// A plain reset keeps the bound values. Clearing them too means the next use starts from NULL
// parameters and not from values left by an earlier caller.
void SqliteStatement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::Real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string SqliteStatement::Text(int column) const {
    // Blob access keeps every byte, also of values stored as text.
    const void* data = sqlite3_column_blob(stmt_, column);
    // The size is asked for after the pointer, the order SQLite requires for the two to belong
    // together. NULL and empty values both come back as an empty string; IsNull tells them apart.
    int size = sqlite3_column_bytes(stmt_, column);
    if (!data || size <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::string_view SqliteStatement::TextView(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    if (!data || size <= 0) return {};
    return {static_cast<const char*>(data), static_cast<size_t>(size)};
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// Searches the columns one by one and takes the first match, so a loop over many rows should look
// the number up once before it starts.
int SqliteStatement::ColumnIndex(std::string_view name) const {
    int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
        const char* columnName = sqlite3_column_name(stmt_, i);
        if (columnName && EqualsNoCase(columnName, name)) return i;
    }
    return -1;
}

// ---- WriteTransaction ----

WriteTransaction::WriteTransaction(SqliteDb& db) : db_(db) {
    // Remembered because the end must match the beginning, and the state of the connection may
    // change in between. BEGIN IMMEDIATE takes the write lock at once, so waiting for another
    // writer happens here and not midway through the work.
    nested_ = db_.InTransaction();
    db_.Exec(nested_ ? "SAVEPOINT pw_write" : "BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction() {
    if (done_) return;
    try {
        if (nested_) {
            // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to
            // follow. Nested levels can share the name, as SQLite picks the innermost savepoint
            // that bears it.
            db_.Exec("ROLLBACK TO pw_write");
            db_.Exec("RELEASE pw_write");
        } else if (db_.InTransaction()) {
            // Skipped when SQLite has already rolled back on its own, for then there is no
            // transaction left to end.
            db_.Exec("ROLLBACK");
        }
    } catch (...) {
        // Already failing; SQLite rolls back on its own when the connection closes.
    }
}

void WriteTransaction::Commit() {
    db_.Exec(nested_ ? "RELEASE pw_write" : "COMMIT");
    // Reached only when the statement succeeded. After a failed COMMIT it stays false, and the
    // destructor rolls back.
    done_ = true;
}

}  // namespace pw
