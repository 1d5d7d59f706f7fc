// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine/http_cache.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>
#include <vector>

#include "core/app/error_log.h"
#include "core/base/paths.h"
#include "core/engine/texts.h"
#include "core/storage/sqlite_db.h"

namespace pw {

namespace {

// Answers a 304 from bodies kept in an SQLite database. Fetch builds conditional headers from
// entries_, runs the caller's fetcher with no lock held, then reads the kept body through ReadKept
// or stores a new one through Keep. Changes gather in dirty_, forgotten_ and pendingBodies_ under
// mutex_ until a flush takes them out and writes them in one transaction under dbMutex_. Where
// both locks are needed, dbMutex_ is taken first. A database error turns the cache off until
// Close, and fetches meanwhile go out unconditionally.
constexpr const char* kDatabaseName = "httpcache.db";
// Where an earlier version kept one file per body; removed when found.
constexpr const char* kOldBodyFolder = "httpcache/";
// Changes held in memory before they are written in one transaction: a
// crash loses at most these (their feeds are then asked plainly once).
constexpr size_t kFlushEvery = 512;
constexpr uint64_t kFlushBytes = uint64_t{16} << 20;  // of new bodies

// 64-bit FNV-1a: xor a byte in, then multiply, with overflow wrapping modulo 2^64. The results are
// stored in the database, so another formula would make the bodies already kept fail the
// comparison in ReadKept.
uint64_t Fnv1a(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Wall clock time, not a steady clock, because the Used times are stored and compared in later
// runs and by other processes.
int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

HttpCache::HttpCache(const std::string& folder) : HttpCache(folder, Limits{}) {}

HttpCache::HttpCache(const std::string& folder, Limits limits)
    : folder_(WithTrailingSlash(folder)), limits_(limits) {}

HttpCache::~HttpCache() {
    Close();
}

// Needs both locks, as it drops db_. tried_ stays true, so OpenLocked keeps answering false
// instead of trying again at the next fetch; Close clears it.
void HttpCache::Disable(const std::string& what) {
    LogLineTo("HTTP cache off: " + what, kLogDebug, PW_HERE);
    db_.reset();
    entries_.clear();
    forgotten_.clear();
    dirty_.clear();
    pendingBodies_.clear();
    pendingBytes_ = 0;
    flushingBodies_.clear();
    flushDue_ = false;
    totalBytes_ = 0;
}

bool HttpCache::Open() {
    std::lock_guard db(dbMutex_);
    std::lock_guard lock(mutex_);
    return OpenLocked();
}

// Makes one attempt per run: tried_ is set before the work, so a failure is remembered as well as
// a success.
bool HttpCache::OpenLocked() {
    if (tried_) return db_ != nullptr;
    tried_ = true;
    try {
        if (!ForceFolders(folder_)) {
            Disable("cannot create its folder");
            return false;
        }
        db_ = std::make_unique<SqliteDb>(SqliteDb::Open(folder_ + kDatabaseName, {}));
        std::string mode;
        {
            auto q = db_->Use("PRAGMA journal_mode");
            if (q->Step()) mode = q->Text(0);
        }
        if (mode != "wal") {
            // Turning to WAL fails at once, without the busy wait, while
            // another connection writes (another program opening it for
            // the first time): that is over within moments.
            for (int attempt = 1;; ++attempt) {
                try {
                    db_->Exec("PRAGMA journal_mode=WAL");
                    break;
                } catch (const std::exception&) {
                    // The 80th failure is passed on to the outer catch, which turns the cache off.
                    // Before it come 79 pauses of 25 ms, so about two seconds of waiting.
                    if (attempt == 80) throw;
                    std::this_thread::sleep_for(std::chrono::milliseconds(25));
                }
            }
        }
        // In WAL mode a power loss may then undo the last commits but does not corrupt the file,
        // which is enough for a cache. The setting belongs to the connection, so it is made at
        // each opening.
        db_->Exec("PRAGMA synchronous=NORMAL");
        {
            // Rows of a cache that kept its bodies as files name no body here.
            bool bodiesHere = false;
            {
                auto q = db_->Use(
                    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'HttpBodies'");
                bodiesHere = q->Step();
            }
            if (!bodiesHere) {
                // A new database comes here as well as an older one. The transaction makes the
                // bodies table appear together with the emptied rows, so a crash in between leaves
                // the old state and the next opening starts over.
                WriteTransaction transaction(*db_);
                db_->Exec(
                    "CREATE TABLE IF NOT EXISTS HttpCache (Url TEXT PRIMARY KEY, ETag TEXT NOT "
                    "NULL, LastModified TEXT NOT NULL, Size INTEGER NOT NULL, Hash INTEGER NOT "
                    "NULL, Used INTEGER NOT NULL)");
                db_->Exec("DELETE FROM HttpCache");
                db_->Exec(
                    "CREATE TABLE IF NOT EXISTS HttpBodies (Url TEXT PRIMARY KEY, Body BLOB NOT "
                    "NULL)");
                transaction.Commit();
                if (FolderExists(folder_ + kOldBodyFolder))
                    DeleteFolderTree(folder_ + kOldBodyFolder);
            }
        }
        // With the default maxAge of 30 days this is now minus 2,592,000 seconds. A row used
        // exactly then is still loaded.
        const int64_t oldest = NowSeconds() - limits_.maxAge.count();
        auto q = db_->Use("SELECT Url, ETag, LastModified, Size, Hash, Used FROM HttpCache");
        while (q->Step()) {
            // Filled in the order of Entry's fields. thisRun and newBody stay false: the entry may
            // be pruned, and its body is read from the database.
            Entry entry{q->Text(1), q->Text(2), q->Int(3), q->Int(4), q->Int(5)};
            std::string url = q->Text(0);
            if (entry.used < oldest) {
                // The row is deleted by a later flush. Its time goes along so that the deletion
                // spares a row another cache has used since.
                forgotten_.emplace(std::move(url), entry.used);
                continue;
            }
            totalBytes_ += static_cast<uint64_t>(entry.size);
            entries_.emplace(std::move(url), std::move(entry));
        }
        return true;
    } catch (const std::exception& error) {
        Disable(error.what());
        return false;
    }
}

void HttpCache::Close() {
    std::lock_guard db(dbMutex_);
    std::lock_guard lock(mutex_);
    if (db_) {
        // Pruning first, since it only fills forgotten_; the flush after it deletes those rows.
        PruneLocked();
        FlushLocked();
    }
    db_.reset();
    entries_.clear();
    forgotten_.clear();
    dirty_.clear();
    pendingBodies_.clear();
    pendingBytes_ = 0;
    flushingBodies_.clear();
    flushDue_ = false;
    totalBytes_ = 0;
    tried_ = false;
}

// Drops entries until the rest fits. With a limit of 64 MiB, 70 MiB kept and the two oldest
// candidates at 4 MiB each, the sum goes 70, 66, 62 and stops. When the candidates run out first,
// the total stays above the limit.
void HttpCache::PruneLocked() {
    if (totalBytes_ <= limits_.maxBytes) return;
    // The least recently used first, passing over what this run or the
    // recent ones needed: those are the feeds still subscribed.
    const int64_t recent = NowSeconds() - limits_.keepRecent.count();
    // Holds pointers to the keys in entries_, so the map must not change while this list is in
    // use. Sorting goes by time first.
    std::vector<std::pair<int64_t, const std::string*>> candidates;
    for (const auto& [url, entry] : entries_)
        if (!entry.thisRun && entry.used <= recent) candidates.emplace_back(entry.used, &url);
    std::sort(candidates.begin(), candidates.end());
    // Copies of the names, because erasing an entry frees the key its candidate points to.
    std::vector<std::string> drop;
    uint64_t bytes = totalBytes_;
    for (const auto& [used, url] : candidates) {
        if (bytes <= limits_.maxBytes) break;
        bytes -= static_cast<uint64_t>(entries_.at(*url).size);
        drop.push_back(*url);
    }
    for (const std::string& url : drop) {
        auto it = entries_.find(url);
        totalBytes_ -= static_cast<uint64_t>(it->second.size);
        // No dropped url is in dirty_: whatever marks an entry dirty has set thisRun, which kept
        // it out of the candidates. TakeChangesLocked relies on this when it looks up dirty urls.
        forgotten_[url] = it->second.used;
        entries_.erase(it);
    }
}

// Empties the change lists into one batch. The bodies move to flushingBodies_, where ReadKept
// still finds them while they are being written.
HttpCache::Changes HttpCache::TakeChangesLocked() {
    Changes changes;
    for (const auto& [url, used] : forgotten_)
        changes.forgotten.push_back({url, used, entries_.count(url) > 0});
    for (const std::string& url : dirty_) {
        // at() would throw for a url without an entry, so whoever erases an entry must take it out
        // of dirty_ too, as ForgetLocked does.
        const Entry& entry = entries_.at(url);
        changes.rows.push_back({url, entry});
        if (auto body = pendingBodies_.find(url); entry.newBody && body != pendingBodies_.end())
            flushingBodies_[url] = std::move(body->second);
    }
    forgotten_.clear();
    dirty_.clear();
    pendingBodies_.clear();
    pendingBytes_ = 0;
    flushDue_ = false;
    return changes;
}

// Reads flushingBodies_ without mutex_, which works because that map changes only while dbMutex_
// is held as well. An error is left in failure_ for SettleLocked, since turning the cache off
// needs mutex_.
bool HttpCache::WriteChanges(const Changes& changes) {
    try {
        WriteTransaction transaction(*db_);
        for (const Forgotten& gone : changes.forgotten) {
            // A negative time drops the row whatever it holds; a pruned row
            // goes only when no other cache has used it since.
            auto q = db_->Use(gone.used < 0 ? "DELETE FROM HttpCache WHERE Url = ?"
                                            : "DELETE FROM HttpCache WHERE Url = ? AND Used <= ?");
            q->BindText(1, gone.url);
            if (gone.used >= 0) q->Bind(2, gone.used);
            q->Run();
            // Changes() refers to the row deletion just run. If a row pruned with Used 1000 now
            // says 2000, the condition matches nothing, the count is 0 and the body stays with its
            // row.
            if ((gone.used < 0 || db_->Changes() > 0) && !gone.keptAgain) {
                auto body = db_->Use("DELETE FROM HttpBodies WHERE Url = ?");
                body->BindText(1, gone.url);
                body->Run();
            }
        }
        for (const auto& [url, entry] : changes.rows) {
            // The body with its row, in the same transaction: a row never
            // names a body that is not there.
            if (auto body = flushingBodies_.find(url); body != flushingBodies_.end()) {
                auto q = db_->Use("INSERT OR REPLACE INTO HttpBodies (Url, Body) VALUES (?, ?)");
                q->BindText(1, url);
                q->BindBlob(2, body->second);
                q->Run();
            }
            auto q = db_->Use(
                "INSERT OR REPLACE INTO HttpCache (Url, ETag, LastModified, Size, Hash, Used) "
                "VALUES (?, ?, ?, ?, ?, ?)");
            q->BindText(1, url);
            q->BindText(2, entry.etag);
            q->BindText(3, entry.lastModified);
            q->Bind(4, entry.size);
            q->Bind(5, entry.hash);
            q->Bind(6, entry.used);
            q->Run();
        }
        transaction.Commit();
        return true;
    } catch (const std::exception& error) {
        failure_ = error.what();
        return false;
    }
}

void HttpCache::SettleLocked(const Changes& changes, bool written) {
    if (!written) {
        Disable(failure_);
        return;
    }
    // A body kept again meanwhile waits for the next flush.
    for (const auto& [url, entry] : changes.rows) {
        // The entry may have been forgotten while the write ran without mutex_, hence the lookup.
        // Turning newBody off sends ReadKept to the database from now on.
        auto it = entries_.find(url);
        if (it != entries_.end() && flushingBodies_.count(url) && !pendingBodies_.count(url))
            it->second.newBody = false;
    }
    // Only after newBody is off, under the same lock: otherwise ReadKept could find the body
    // neither in memory nor through the database.
    flushingBodies_.clear();
}

// Writes whatever waits, whether or not flushDue_ is set, so that Close leaves nothing behind.
void HttpCache::FlushLocked() {
    if (!db_ || (dirty_.empty() && forgotten_.empty())) return;
    const Changes changes = TakeChangesLocked();
    SettleLocked(changes, WriteChanges(changes));
}

// Takes the changes under mutex_, writes without it, and settles under it again. dbMutex_ is held
// throughout, so db_ stays and flushingBodies_ belongs to one flush. The caller must not hold
// mutex_, or the lock order would be reversed.
void HttpCache::FlushIfDue() {
    // One writer at a time; another one busy takes these changes next time.
    std::unique_lock db(dbMutex_, std::try_to_lock);
    if (!db.owns_lock()) return;
    Changes changes;
    {
        std::lock_guard lock(mutex_);
        if (!flushDue_ || !db_) return;
        changes = TakeChangesLocked();
    }
    // The writes need only the database: the fetches go on meanwhile.
    const bool written = WriteChanges(changes);
    std::lock_guard lock(mutex_);
    SettleLocked(changes, written);
}

// Needs only mutex_. A body in flushingBodies_ is left alone, because a running write may be
// reading it; the deletion noted here removes it in a later flush.
void HttpCache::ForgetLocked(const std::string& url) {
    auto it = entries_.find(url);
    if (it == entries_.end()) return;
    totalBytes_ -= static_cast<uint64_t>(it->second.size);
    entries_.erase(it);
    dirty_.erase(url);
    if (auto body = pendingBodies_.find(url); body != pendingBodies_.end()) {
        pendingBytes_ -= body->second.size();
        pendingBodies_.erase(body);
    }
    // A negative time makes WriteChanges delete the row and the body whatever Used says.
    forgotten_[url] = -1;
    if (dirty_.size() + forgotten_.size() >= kFlushEvery) flushDue_ = true;
}

// Only sets the flag; FlushIfDue does the writing once mutex_ is free. Deletions count too: 500
// dirty urls and 12 forgotten ones reach 512.
void HttpCache::MarkDirty(const std::string& url) {
    dirty_.insert(url);
    if (dirty_.size() + forgotten_.size() >= kFlushEvery || pendingBytes_ >= kFlushBytes)
        flushDue_ = true;
}

bool HttpCache::Has(const std::string& url) {
    if (!Open()) return false;
    std::lock_guard lock(mutex_);
    return entries_.count(url) > 0;
}

// Looks for the body in memory first, then in the database, and checks it before handing it out.
// On false, body is untouched.
bool HttpCache::ReadKept(const std::string& url, std::string& body) {
    std::string kept;
    bool read = false;
    bool inDatabase = false;
    {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(url);
        if (it == entries_.end() || !db_) return false;
        if (!it->second.newBody) {
            // Only noted here: dbMutex_ must be taken before mutex_, so the reading waits until
            // this scope has released mutex_.
            inDatabase = true;
        } else if (auto pending = pendingBodies_.find(url); pending != pendingBodies_.end()) {
            kept = pending->second;
            read = true;
        } else if (auto flushing = flushingBodies_.find(url); flushing != flushingBodies_.end()) {
            kept = flushing->second;
            read = true;
        }
    }
    if (inDatabase) {
        // The database changes only under dbMutex_, which a flush holds.
        std::lock_guard db(dbMutex_);
        // Between the two locks a failed flush may have turned the cache off.
        if (!db_) return false;
        try {
            auto q = db_->Use("SELECT Body FROM HttpBodies WHERE Url = ?");
            q->BindText(1, url);
            if (q->Step()) {
                kept = q->Text(0);
                read = true;
            }
            q->Reset();
        } catch (const std::exception& error) {
            std::lock_guard lock(mutex_);
            Disable(error.what());
            return false;
        }
    }
    {
        // The entry may have changed meanwhile, which the comparison notices.
        std::lock_guard lock(mutex_);
        auto it = entries_.find(url);
        if (it == entries_.end() || !db_) return false;
        Entry& entry = it->second;
        // Without the test of read, a missing row would pass for a kept empty body, whose size is
        // 0 and whose hash is that of no bytes.
        if (!read || static_cast<int64_t>(kept.size()) != entry.size ||
            static_cast<int64_t>(Fnv1a(kept)) != entry.hash) {
            ForgetLocked(url);
            return false;
        }
        entry.used = NowSeconds();
        entry.thisRun = true;
        body = std::move(kept);
        // newBody is unchanged here, so for a body already in the database only the row with its
        // new Used time is written.
        MarkDirty(url);
    }
    FlushIfDue();
    return true;
}

// An answer without a validator, or with too large a body, also removes the older entry for the
// url, as that one describes an outdated answer.
void HttpCache::Keep(const std::string& url, const HttpResult& result, std::string_view body) {
    Entry entry{result.headers.Value(engine_text::kETagName),
                result.headers.Value(engine_text::kLastModifiedName)};
    const bool keep = (!entry.etag.empty() || !entry.lastModified.empty()) &&
                      body.size() <= limits_.maxEntryBytes;
    std::lock_guard lock(mutex_);
    if (!db_) return;
    if (!keep) {
        ForgetLocked(url);
        return;
    }
    entry.size = static_cast<int64_t>(body.size());
    // SQLite integers are signed, so the hash is stored as the same 64 bits in signed form;
    // ReadKept casts likewise before comparing.
    entry.hash = static_cast<int64_t>(Fnv1a(body));
    entry.used = NowSeconds();
    entry.thisRun = true;
    entry.newBody = true;
    auto [it, added] = entries_.try_emplace(url);
    // The replaced body leaves the total before the new one is added.
    if (!added) totalBytes_ -= static_cast<uint64_t>(it->second.size);
    it->second = std::move(entry);
    totalBytes_ += static_cast<uint64_t>(it->second.size);
    // Empty for a url not yet waiting. When 500 bytes replace 300 still waiting, pendingBytes_
    // loses 300 and gains 500. This must precede MarkDirty, which tests the sum.
    std::string& pending = pendingBodies_[url];
    pendingBytes_ -= pending.size();
    pending.assign(body);
    pendingBytes_ += pending.size();
    forgotten_.erase(url);
    MarkDirty(url);
}

void HttpCache::KeepAndFlush(const std::string& url, const HttpResult& result,
                             std::string_view body) {
    Keep(url, result, body);
    FlushIfDue();
}

HttpResult HttpCache::Fetch(const std::string& url, std::string& body, const Fetcher& fetch) {
    std::string conditions;
    bool open = false;
    {
        // Opened once; a flush in progress holds only the database.
        std::lock_guard lock(mutex_);
        // Spares the call to Open, which would wait on dbMutex_ for as long as a flush writes.
        open = tried_ && db_;
    }
    if (open || Open()) {
        std::lock_guard lock(mutex_);
        if (auto found = entries_.find(url); found != entries_.end()) {
            const Entry& entry = found->second;
            // Copied into conditions under the lock, so the entry may change or go while the
            // request runs. Both headers are sent when both validators are known.
            if (!entry.etag.empty()) conditions += "If-None-Match: " + entry.etag + "\r\n";
            if (!entry.lastModified.empty())
                conditions += "If-Modified-Since: " + entry.lastModified + "\r\n";
        }
    }
    HttpResult result = fetch(conditions, body);
    // A 304 counts as the cache's own only if conditions were sent; another one goes to the caller
    // as it came.
    if (!conditions.empty() && result.status == 304) {
        body.clear();
        if (ReadKept(url, body)) {
            // What the script saw last time, as if it came again.
            result.ok = true;
            result.failure = HttpFailure::None;
            result.error.clear();
            return result;
        }
        // The kept body is gone after all: ask plainly.
        body.clear();
        // Without conditions the server has no validator from here to answer with 304. The new
        // result replaces the first one whole.
        result = fetch(std::string(), body);
    }
    // A failed request leaves the entry as it was, ready for the next fetch.
    if (result.ok) KeepAndFlush(url, result, body);
    return result;
}

HttpResult CachedFetch(HttpCache* cache, const std::string& url, std::string& body,
                       const HttpCache::Fetcher& fetch) {
    if (cache) return cache->Fetch(url, body, fetch);
    return fetch(std::string(), body);
}

}  // namespace pw
