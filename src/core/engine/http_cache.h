// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pw {

class SqliteDb;

// The validators (ETag, Last-Modified) and the last body of fetched
// addresses, kept in a folder of their own under Data/ (a table in
// "httpcache.db" and one body file per address), so that a feed fetched
// again costs a 304 when it has not changed. Bounded in size (the least
// recently used go first) and pruned by age. The cache is only ever a
// shortcut: one that cannot be opened, or an entry whose body is missing or
// damaged, counts as absent, and nothing here throws.
//
// Used by one processor thread at a time; several processors may keep
// their own HttpCache over the same folder.
class HttpCache {
  public:
    struct Limits {
        uint64_t maxBytes = uint64_t{64} << 20;      // all bodies together
        uint64_t maxEntryBytes = uint64_t{8} << 20;  // a larger body is not kept
        std::chrono::hours maxAge{24 * 30};          // unused this long: pruned
    };
    struct Validators {
        std::string etag;
        std::string lastModified;
    };

    // `folder` is the data folder ("<home>/Data/"); opened on first use.
    explicit HttpCache(const std::string& folder);
    HttpCache(const std::string& folder, Limits limits);
    ~HttpCache();
    HttpCache(const HttpCache&) = delete;
    HttpCache& operator=(const HttpCache&) = delete;

    // The validators kept for `url`, when there are any and its body is there.
    std::optional<Validators> Find(const std::string& url);
    // The kept body of `url` when it is intact; a damaged or missing body
    // drops the entry and gives nothing.
    std::optional<std::string> Body(const std::string& url);
    // Keeps an answer that carried a validator; an answer without one, or
    // too large, forgets what was kept for the address.
    void Store(const std::string& url, const Validators& validators, std::string_view body);
    void Forget(const std::string& url);

    // The file that holds the body of `url` (for tests and the prune).
    std::string BodyPath(const std::string& url) const;

  private:
    bool Open();
    void Prune();
    void Disable(const char* what);

    std::string folder_;
    Limits limits_;
    std::unique_ptr<SqliteDb> db_;
    bool tried_ = false;
};

}  // namespace pw
