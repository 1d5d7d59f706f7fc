// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/engine/http_client.h"

namespace pw {

class SqliteDb;

// The validators (ETag, Last-Modified) and the last body of fetched
// addresses, kept in "httpcache.db" under Data/ (the bodies in a table of
// their own, so that opening reads only the small rows), so that a feed
// fetched again costs a 304 when it has not changed. The cache is only ever
// a shortcut: one that cannot be opened, or an entry whose body is missing or
// damaged, counts as absent, and nothing here throws.
//
// A run opens it once (the table of validators is read into memory), every
// fetch of the run goes through Fetch, and new bodies and changed rows are
// written in batches of one transaction; Close writes the rest and prunes:
// entries unused for maxAge go, then the least recently used until the
// bodies fit maxBytes, but never one used in this run or within keepRecent.
// The bound is thus sized by the feeds in use: a collection whose feeds need
// more keeps them all (an entry is small beside the feed's own saved file),
// and a feed no longer fetched leaves within the age limit. One instance is
// shared by the processors of a run (it is thread-safe); instances over the
// same folder in other threads or processes stay correct, as every kept body
// is checked against its size and hash before use.
class HttpCache {
  public:
    struct Limits {
        uint64_t maxBytes = uint64_t{64} << 20;      // bodies not used lately, together
        uint64_t maxEntryBytes = uint64_t{8} << 20;  // a larger body is not kept
        std::chrono::seconds maxAge{std::chrono::hours(24 * 30)};     // unused this long: pruned
        std::chrono::seconds keepRecent{std::chrono::hours(24 * 7)};  // used since: kept
    };
    // One request for the cached fetch: plain when `conditions` is empty,
    // else conditional with these header lines. It fills `body` with what
    // the script should see (converted text); a 304 leaves it empty.
    using Fetcher = std::function<HttpResult(const std::string& conditions, std::string& body)>;

    // `folder` is the data folder ("<home>/Data/"); opened on first use.
    explicit HttpCache(const std::string& folder);
    HttpCache(const std::string& folder, Limits limits);
    // Closes (see Close).
    ~HttpCache();
    HttpCache(const HttpCache&) = delete;
    HttpCache& operator=(const HttpCache&) = delete;

    // Opens the database and reads the entries; false when the cache is off.
    // A later call does nothing until Close.
    bool Open();
    // Writes the entries stored and used since Open, prunes, and closes the
    // database; the next use opens it again as a new run.
    void Close();

    // `url` fetched through the cache into `body`: a kept entry makes the
    // request conditional and a 304 hands back the kept body (the result is
    // then ok, status 304); a full answer with a validator is kept; a kept
    // body found damaged on a 304 is dropped and the address asked plainly.
    HttpResult Fetch(const std::string& url, std::string& body, const Fetcher& fetch);

    // Whether an entry for `url` is kept (tests and the log).
    bool Has(const std::string& url);

  private:
    struct Entry {
        std::string etag;
        std::string lastModified;
        int64_t size = 0;
        int64_t hash = 0;
        int64_t used = 0;      // seconds since the epoch
        bool thisRun = false;  // stored or used since Open
        bool newBody = false;  // its body waits in pendingBodies_ for the next flush
    };

    // What a flush writes, taken from the maps so the writing needs no lock
    // but the database's.
    struct Forgotten {
        std::string url;
        int64_t used = 0;
        bool keptAgain = false;  // its body belongs to a newer entry
    };
    struct Changes {
        std::vector<Forgotten> forgotten;
        std::vector<std::pair<std::string, Entry>> rows;
    };

    // Called with dbMutex_ and mutex_ held.
    bool OpenLocked();
    void Disable(const std::string& what);
    Changes TakeChangesLocked();
    bool WriteChanges(const Changes& changes);  // dbMutex_ held
    void SettleLocked(const Changes& changes, bool written);
    void FlushLocked();  // both held
    // Writes the changes when enough wait, unless another thread writes.
    void FlushIfDue();
    void KeepAndFlush(const std::string& url, const HttpResult& result, std::string_view body);
    void MarkDirty(const std::string& url);
    void PruneLocked();
    bool ReadKept(const std::string& url, std::string& body);
    void Keep(const std::string& url, const HttpResult& result, std::string_view body);
    void ForgetLocked(const std::string& url);

    const std::string folder_;
    const Limits limits_;
    // dbMutex_ (taken first) guards the database, mutex_ the maps; db_
    // changes only under both.
    std::mutex dbMutex_;
    std::mutex mutex_;
    std::unique_ptr<SqliteDb> db_;
    bool tried_ = false;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::string, int64_t> forgotten_;  // rows to delete, with the Used they had
    std::unordered_set<std::string> dirty_;               // rows to write
    std::unordered_map<std::string, std::string> pendingBodies_;   // bodies to write
    uint64_t pendingBytes_ = 0;                                    // of pendingBodies_
    std::unordered_map<std::string, std::string> flushingBodies_;  // being written
    bool flushDue_ = false;
    std::string failure_;      // of the last write
    uint64_t totalBytes_ = 0;  // of the entries' bodies
};

// One fetch through `cache`, or a plain one when there is none.
HttpResult CachedFetch(HttpCache* cache, const std::string& url, std::string& body,
                       const HttpCache::Fetcher& fetch);

}  // namespace pw
