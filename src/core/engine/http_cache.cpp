// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine/http_cache.h"

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <vector>

#include "core/app/error_log.h"
#include "core/base/paths.h"
#include "core/storage/sqlite_db.h"

namespace pw {

namespace {

constexpr const char* kDatabaseName = "httpcache.db";
constexpr const char* kBodyFolder = "httpcache/";

uint64_t Fnv1a(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

HttpCache::HttpCache(const std::string& folder) : HttpCache(folder, Limits{}) {}

HttpCache::HttpCache(const std::string& folder, Limits limits)
    : folder_(WithTrailingSlash(folder)), limits_(limits) {}

HttpCache::~HttpCache() = default;

std::string HttpCache::BodyPath(const std::string& url) const {
    return folder_ + kBodyFolder + Hex(Fnv1a(url)) + ".body";
}

void HttpCache::Disable(const char* what) {
    LogLineTo(std::string("HTTP cache off: ") + what, kLogDebug, PW_HERE);
    db_.reset();
}

bool HttpCache::Open() {
    if (tried_) return db_ != nullptr;
    tried_ = true;
    try {
        if (!ForceFolders(folder_ + kBodyFolder)) {
            Disable("cannot create its folder");
            return false;
        }
        db_ = std::make_unique<SqliteDb>(SqliteDb::Open(folder_ + kDatabaseName, {}));
        db_->Exec("PRAGMA journal_mode=WAL");
        db_->Exec("PRAGMA synchronous=NORMAL");
        db_->Exec(
            "CREATE TABLE IF NOT EXISTS HttpCache (Url TEXT PRIMARY KEY, ETag TEXT NOT NULL, "
            "LastModified TEXT NOT NULL, Size INTEGER NOT NULL, Hash INTEGER NOT NULL, "
            "Used INTEGER NOT NULL)");
        Prune();
        return true;
    } catch (const std::exception& error) {
        Disable(error.what());
        return false;
    }
}

void HttpCache::Prune() {
    // Entries unused for long go first, then the least recently used until
    // the bodies fit the bound.
    std::vector<std::string> drop;
    {
        auto old = db_->Use("SELECT Url FROM HttpCache WHERE Used < ?");
        old->Bind(1, NowSeconds() -
                         std::chrono::duration_cast<std::chrono::seconds>(limits_.maxAge).count());
        while (old->Step()) drop.push_back(old->Text(0));
    }
    {
        auto total = db_->Use("SELECT COALESCE(SUM(Size), 0) FROM HttpCache");
        total->Step();
        int64_t bytes = total->Int(0);
        if (bytes > static_cast<int64_t>(limits_.maxBytes)) {
            auto lru = db_->Use("SELECT Url, Size FROM HttpCache ORDER BY Used");
            while (bytes > static_cast<int64_t>(limits_.maxBytes) && lru->Step()) {
                drop.push_back(lru->Text(0));
                bytes -= lru->Int(1);
            }
        }
    }
    for (const std::string& url : drop) Forget(url);
}

std::optional<HttpCache::Validators> HttpCache::Find(const std::string& url) {
    if (!Open()) return std::nullopt;
    try {
        Validators found;
        int64_t size = 0;
        {
            auto q = db_->Use("SELECT ETag, LastModified, Size FROM HttpCache WHERE Url = ?");
            q->BindText(1, url);
            if (!q->Step()) return std::nullopt;
            found = Validators{q->Text(0), q->Text(1)};
            size = q->Int(2);
        }
        // A body gone or cut short is no use for a 304: ask plainly.
        struct stat info {};
        if (::stat(BodyPath(url).c_str(), &info) != 0 || info.st_size != size) {
            Forget(url);
            return std::nullopt;
        }
        return found;
    } catch (const std::exception& error) {
        Disable(error.what());
        return std::nullopt;
    }
}

std::optional<std::string> HttpCache::Body(const std::string& url) {
    if (!Open()) return std::nullopt;
    try {
        int64_t size = 0;
        int64_t hash = 0;
        {
            auto q = db_->Use("SELECT Size, Hash FROM HttpCache WHERE Url = ?");
            q->BindText(1, url);
            if (!q->Step()) return std::nullopt;
            size = q->Int(0);
            hash = q->Int(1);
        }
        std::string body;
        if (ReadWholeFile(BodyPath(url), body) && static_cast<int64_t>(body.size()) == size &&
            static_cast<int64_t>(Fnv1a(body)) == hash) {
            auto used = db_->Use("UPDATE HttpCache SET Used = ? WHERE Url = ?");
            used->Bind(1, NowSeconds());
            used->BindText(2, url);
            used->Run();
            return body;
        }
        Forget(url);
        return std::nullopt;
    } catch (const std::exception& error) {
        Disable(error.what());
        return std::nullopt;
    }
}

void HttpCache::Store(const std::string& url, const Validators& validators, std::string_view body) {
    if ((validators.etag.empty() && validators.lastModified.empty()) ||
        body.size() > limits_.maxEntryBytes) {
        Forget(url);
        return;
    }
    if (!Open()) return;
    try {
        // The body first: a row never names a body that was not written.
        if (!WriteWholeFile(BodyPath(url), body, FileSync::Later)) {
            Forget(url);
            return;
        }
        auto q = db_->Use(
            "INSERT OR REPLACE INTO HttpCache (Url, ETag, LastModified, Size, Hash, Used) "
            "VALUES (?, ?, ?, ?, ?, ?)");
        q->BindText(1, url);
        q->BindText(2, validators.etag);
        q->BindText(3, validators.lastModified);
        q->Bind(4, static_cast<int64_t>(body.size()));
        q->Bind(5, static_cast<int64_t>(Fnv1a(body)));
        q->Bind(6, NowSeconds());
        q->Run();
        Prune();
    } catch (const std::exception& error) {
        Disable(error.what());
    }
}

void HttpCache::Forget(const std::string& url) {
    if (!Open()) return;
    try {
        auto q = db_->Use("DELETE FROM HttpCache WHERE Url = ?");
        q->BindText(1, url);
        q->Run();
        std::remove(BodyPath(url).c_str());
    } catch (const std::exception& error) {
        Disable(error.what());
    }
}

}  // namespace pw
