// SPDX-License-Identifier: GPL-3.0-or-later
// The full-text index (FTS5) over articles, the text of items and bookmark
// titles, and the search over it.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "core/app/error_log.h"
#include "core/base/text.h"
#include "core/storage/content_info.h"
#include "core/storage/search.h"
#include "core/storage/search_index.h"
#include "core/storage/tdm.h"
#include "core/storage/tdm_impl.h"

namespace pw {

namespace {

// One table for all three kinds. Its rowid (the document) is the day of the
// article or item, then its id, then its kind (day << 34 | id << 2 | kind),
// so the full-text index hands the newest hits out first and stops at the
// limit: sorting by a column instead read every match (seconds for a common
// word). Bookmarks take the last day and come first. SearchKeys finds a
// source's document again (Source = id * 4 + kind), as its day may change.
// Removal follows the sources by triggers, which need nothing of ours, so a
// row deleted by any means leaves the index with it; bookmark titles are
// kept by triggers too. Texts are written by the store, which reduces the
// markup first. Prefixes of two and three letters have an index of their
// own, so a short prefix does not walk every word it begins.
constexpr const char* kCreateSearchIndex = R"sql(
CREATE VIRTUAL TABLE SearchIndex USING fts5(
  Title, Body,
  tokenize = 'unicode61 remove_diacritics 2',
  prefix = '2 3'
);
CREATE TABLE IF NOT EXISTS SearchKeys (
  Source INTEGER PRIMARY KEY,
  Doc INTEGER NOT NULL
);
)sql";

// Every open makes sure of them: dropping a source table drops its trigger.
constexpr const char* kCreateSearchTriggers = R"sql(
CREATE TRIGGER IF NOT EXISTS SearchIndex_Article_Gone AFTER DELETE ON Articles BEGIN
  DELETE FROM SearchIndex WHERE rowid = (SELECT Doc FROM SearchKeys WHERE Source = old.id * 4);
  DELETE FROM SearchKeys WHERE Source = old.id * 4;
END;
CREATE TRIGGER IF NOT EXISTS SearchIndex_Item_Gone AFTER DELETE ON Retrieved BEGIN
  DELETE FROM SearchIndex WHERE rowid = (SELECT Doc FROM SearchKeys WHERE Source = old.id * 4 + 1);
  DELETE FROM SearchKeys WHERE Source = old.id * 4 + 1;
END;
CREATE TRIGGER IF NOT EXISTS SearchIndex_Bookmark_Gone AFTER DELETE ON Content BEGIN
  DELETE FROM SearchIndex WHERE rowid = (SELECT Doc FROM SearchKeys WHERE Source = old.id * 4 + 2);
  DELETE FROM SearchKeys WHERE Source = old.id * 4 + 2;
END;
CREATE TRIGGER IF NOT EXISTS SearchIndex_Bookmark_New AFTER INSERT ON Content BEGIN
  INSERT INTO SearchIndex (rowid, Title, Body) VALUES ((131071 << 34) | (new.id << 2) | 2, new.Title, '');
  INSERT OR REPLACE INTO SearchKeys (Source, Doc) VALUES (new.id * 4 + 2, (131071 << 34) | (new.id << 2) | 2);
END;
CREATE TRIGGER IF NOT EXISTS SearchIndex_Bookmark_Renamed AFTER UPDATE OF Title ON Content BEGIN
  DELETE FROM SearchIndex WHERE rowid = (SELECT Doc FROM SearchKeys WHERE Source = old.id * 4 + 2);
  INSERT INTO SearchIndex (rowid, Title, Body) VALUES ((131071 << 34) | (new.id << 2) | 2, new.Title, '');
  INSERT OR REPLACE INTO SearchKeys (Source, Doc) VALUES (new.id * 4 + 2, (131071 << 34) | (new.id << 2) | 2);
END;
)sql";

constexpr int64_t kKindArticle = 0;
constexpr int64_t kKindItem = 1;
constexpr int64_t kKindBookmark = 2;

// Hits a search lists at most: the newest ones.
constexpr int64_t kSearchLimit = 200;

int64_t DaySeconds(DayNumber day) {
    return (static_cast<int64_t>(day) - kDayOf1Jan1970) * 86400;
}

bool HasSearchIndex(SqliteDb& db) {
    auto q = db.Use(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'SearchIndex' COLLATE NOCASE");
    const bool found = q->Step();
    q->Reset();
    return found;
}

// The document of a source: its day (clamped to 17 bits; bookmarks take the
// last), its id (32 bits) and kind.
constexpr int64_t kBookmarkDay = 131071;
int64_t DocOf(DayNumber day, int64_t id, int64_t kind) {
    const int64_t d = std::clamp<int64_t>(day, 0, kBookmarkDay - 1);
    return (d << 34) | ((id & 0xFFFFFFFF) << 2) | kind;
}

// Replaces the document of a source (none when it has no words).
void PutRow(SqliteDb& db, int64_t id, int64_t kind, DayNumber day, const std::string& title,
            const std::string& body) {
    const int64_t source = id * 4 + kind;
    {
        auto del = db.Use(
            "DELETE FROM SearchIndex WHERE rowid = (SELECT Doc FROM SearchKeys WHERE Source = ?)");
        del->Bind(1, source);
        del->Run();
        auto key = db.Use("DELETE FROM SearchKeys WHERE Source = ?");
        key->Bind(1, source);
        key->Run();
    }
    if (title.empty() && body.empty()) return;
    const int64_t doc = DocOf(day, id, kind);
    auto add = db.Use("INSERT INTO SearchIndex (rowid, Title, Body) VALUES (?, ?, ?)");
    add->Bind(1, doc).BindText(2, title).BindText(3, body);
    add->Run();
    auto key = db.Use("INSERT INTO SearchKeys (Source, Doc) VALUES (?, ?)");
    key->Bind(1, source).Bind(2, doc);
    key->Run();
}

// The day of an article: of its date when it has one, else the day first seen.
DayNumber ArticleDay(int64_t published, DayNumber firstSeen) {
    if (published <= 0) return firstSeen;
    return static_cast<DayNumber>(
        std::clamp<int64_t>(published / kSecondsPerDay + kDayOf1Jan1970, 0, kBookmarkDay - 1));
}

void AppendEntity(std::string& out, std::string_view name) {
    static const std::unordered_map<std::string_view, const char*> named = {
        {"amp", "&"},  {"lt", "<"},   {"gt", ">"},  {"quot", "\""},
        {"apos", "'"}, {"nbsp", " "}, {"#39", "'"},
    };
    auto found = named.find(name);
    if (found != named.end()) {
        out += found->second;
        return;
    }
    if (name.size() > 1 && name[0] == '#') {
        int64_t code = 0;
        bool ok = true;
        const bool hex = name[1] == 'x' || name[1] == 'X';
        for (size_t i = hex ? 2 : 1; i < name.size() && ok; ++i) {
            const char c = name[i];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            ok = digit >= 0 && code < 0x110000;
            code = code * (hex ? 16 : 10) + digit;
        }
        if (ok && code > 0 && code < 0x110000 && (code < 0xD800 || code > 0xDFFF)) {
            const auto c = static_cast<uint32_t>(code);
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
            return;
        }
    }
    out += '&';
    out += name;
    out += ';';
}

// Case-insensitive find of an ASCII needle from `from`; npos when absent.
size_t FindNoCase(const std::string& text, const char* needle, size_t from) {
    const size_t n = std::strlen(needle);
    for (size_t i = from; i + n <= text.size(); ++i) {
        size_t k = 0;
        while (k < n && std::tolower(static_cast<unsigned char>(text[i + k])) == needle[k]) ++k;
        if (k == n) return i;
    }
    return std::string::npos;
}

}  // namespace

const char* SearchKindName(SearchKind kind) {
    switch (kind) {
        case SearchKind::Article:
            return "article";
        case SearchKind::Item:
            return "item";
        case SearchKind::Bookmark:
            return "bookmark";
    }
    return "article";
}

std::string SearchExpression(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        if (end == i) break;
        // A word the tokenizer finds nothing in (only marks) would match
        // nothing at all; such words are left out.
        bool hasWordChar = false;
        for (size_t k = i; k < end && !hasWordChar; ++k) {
            const auto c = static_cast<unsigned char>(text[k]);
            hasWordChar = c >= 0x80 || std::isalnum(c);
        }
        if (hasWordChar) {
            if (!out.empty()) out += ' ';
            out += '"';
            for (size_t k = i; k < end; ++k) {
                if (text[k] == '"') out += '"';
                out += text[k];
            }
            out += "\"*";
        }
        i = end;
    }
    return out;
}

std::string MarkupToText(const std::string& html) {
    std::string out;
    out.reserve(html.size() / 2);
    bool space = false;
    auto put = [&](char c) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = !out.empty();
            return;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    };
    size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            size_t end = std::string::npos;
            if (html.compare(i, 4, "<!--") == 0) {
                end = html.find("-->", i + 4);
                end = end == std::string::npos ? html.size() : end + 3;
            } else {
                for (const char* block : {"script", "style"}) {
                    if (FindNoCase(html, block, i + 1) == i + 1) {
                        const std::string close = std::string("</") + block;
                        end = FindNoCase(html, close.c_str(), i + 1);
                        if (end != std::string::npos) end = html.find('>', end);
                        end = end == std::string::npos ? html.size() : end + 1;
                        break;
                    }
                }
                if (end == std::string::npos) {
                    end = html.find('>', i + 1);
                    end = end == std::string::npos ? html.size() : end + 1;
                }
            }
            space = !out.empty();  // a tag parts words
            i = end;
        } else if (c == '&') {
            const size_t semi = html.find(';', i + 1);
            if (semi != std::string::npos && semi - i <= 10) {
                std::string decoded;
                AppendEntity(decoded, std::string_view(html).substr(i + 1, semi - i - 1));
                for (char d : decoded) put(d);
                i = semi + 1;
            } else {
                put(c);
                ++i;
            }
        } else {
            put(c);
            ++i;
        }
    }
    return out;
}

void IndexArticle(SqliteDb& db, int64_t id, const std::string& title, const std::string& summary,
                  const std::string& content, int64_t published, DayNumber firstSeen) {
    std::string body = MarkupToText(summary);
    if (!content.empty() && content != summary) {
        if (!body.empty()) body += ' ';
        body += MarkupToText(content);
    }
    PutRow(db, id, kKindArticle, ArticleDay(published, firstSeen), title, body);
}

void IndexItem(SqliteDb& db, int64_t id, int32_t contentId, const std::string& output,
               DayNumber contentDate) {
    auto type = db.Use("SELECT FileType FROM Content WHERE id = ?");
    type->Bind(1, contentId);
    const bool feed = type->Step() && (type->Int(0) & kFileTypeFeed);
    type->Reset();
    PutRow(db, id, kKindItem, contentDate, std::string(),
           feed ? std::string() : MarkupToText(output));
}

namespace {

bool HasFillRecord(SqliteDb& db) {
    auto q = db.Use(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'SearchIndexFill' COLLATE "
        "NOCASE");
    return q->Step();
}

// A bookmark's title, as the triggers index it.
void PutBookmark(SqliteDb& db, int64_t id, const std::string& title) {
    {
        auto del = db.Use(
            "DELETE FROM SearchIndex WHERE rowid = (SELECT Doc FROM SearchKeys WHERE Source = ?)");
        del->Bind(1, id * 4 + kKindBookmark);
        del->Run();
    }
    auto add = db.Use(
        "INSERT INTO SearchIndex (rowid, Title, Body) VALUES ((131071 << 34) | (?1 << 2) | 2, ?2, "
        "'')");
    add->Bind(1, id).BindText(2, title);
    add->Run();
    auto key = db.Use(
        "INSERT OR REPLACE INTO SearchKeys (Source, Doc) VALUES (?1 * 4 + 2, "
        "(131071 << 34) | (?1 << 2) | 2)");
    key->Bind(1, id);
    key->Run();
}

// Indexes the sources of one kind after `lastId`, at most `limit`, in id
// order. Returns how many it looked at; `lastId` moves on, `indexed` counts
// those with words.
int64_t IndexKindAfter(SqliteDb& db, int64_t kind, int64_t& lastId, int64_t limit,
                       int64_t& indexed) {
    int64_t seen = 0;
    if (kind == kKindArticle) {
        auto q = db.Use(
            "SELECT a.id, a.Title, t.Summary, t.Content, a.Published, a.FirstSeen FROM Articles a "
            "LEFT JOIN ArticleTexts t ON t.Article_Id = a.id WHERE a.id > ? ORDER BY a.id LIMIT ?");
        q->Bind(1, lastId).Bind(2, limit);
        while (q->Step()) {
            lastId = q->Int(0);
            IndexArticle(db, lastId, q->Text(1), q->Text(2), q->Text(3), q->Int(4),
                         static_cast<DayNumber>(q->Int(5)));
            ++seen;
            ++indexed;
        }
    } else if (kind == kKindItem) {
        auto q = db.Use(
            "SELECT r.id, CAST(r.Output AS TEXT), r.Content_Date FROM Retrieved r "
            "LEFT JOIN Content c ON c.id = r.Content_Id WHERE r.id > ? AND "
            "(IFNULL(c.FileType, 0) & ?) = 0 ORDER BY r.id LIMIT ?");
        q->Bind(1, lastId).Bind(2, kFileTypeFeed).Bind(3, limit);
        while (q->Step()) {
            lastId = q->Int(0);
            ++seen;
            const std::string text = MarkupToText(q->Text(1));
            if (text.empty()) continue;
            PutRow(db, lastId, kKindItem, static_cast<DayNumber>(q->Int(2)), std::string(), text);
            ++indexed;
        }
    } else {
        auto q = db.Use("SELECT id, Title FROM Content WHERE id > ? ORDER BY id LIMIT ?");
        q->Bind(1, lastId).Bind(2, limit);
        while (q->Step()) {
            lastId = q->Int(0);
            PutBookmark(db, lastId, q->Text(1));
            ++seen;
            ++indexed;
        }
    }
    return seen;
}

}  // namespace

bool BeginSearchIndex(SqliteDb& db) {
    if (HasSearchIndex(db)) {
        db.Exec(kCreateSearchTriggers);
        return HasFillRecord(db);
    }
    // The index, empty, with its triggers at once: rows written or deleted
    // while it fills are kept right by the usual writes (a source indexed
    // twice is replaced, not doubled). The record says, per kind, the last
    // id indexed, so a fill cut short goes on at the next open.
    WriteTransaction tx(db);
    db.Exec(kCreateSearchIndex);
    db.Exec("DELETE FROM SearchKeys");  // what a dropped index left
    db.Exec(kCreateSearchTriggers);
    db.Exec(
        "CREATE TABLE IF NOT EXISTS SearchIndexFill (Kind INTEGER PRIMARY KEY, LastId INTEGER NOT "
        "NULL); DELETE FROM SearchIndexFill; INSERT INTO SearchIndexFill (Kind, LastId) VALUES "
        "(0, 0), (1, 0), (2, 0);");
    tx.Commit();
    return true;
}

SearchIndexStep SearchIndexPiece(SqliteDb& db, int64_t rows) {
    SearchIndexStep step;
    WriteTransaction tx(db);
    while (step.seen < rows) {
        int64_t kind = 0;
        int64_t lastId = 0;
        {
            auto q = db.Use("SELECT Kind, LastId FROM SearchIndexFill ORDER BY Kind LIMIT 1");
            if (!q->Step()) break;
            kind = q->Int(0);
            lastId = q->Int(1);
        }
        const int64_t limit = rows - step.seen;
        const int64_t seen = IndexKindAfter(db, kind, lastId, limit, step.indexed);
        step.seen += seen;
        auto record =
            db.Use(seen < limit ? "DELETE FROM SearchIndexFill WHERE Kind = ?1"
                                : "UPDATE SearchIndexFill SET LastId = ?2 WHERE Kind = ?1");
        record->Bind(1, kind);
        if (seen >= limit) record->Bind(2, lastId);
        record->Run();
    }
    {
        auto left = db.Use("SELECT 1 FROM SearchIndexFill LIMIT 1");
        step.finished = !left->Step();
    }
    if (step.finished) db.Exec("DROP TABLE SearchIndexFill");
    tx.Commit();
    return step;
}

int64_t SearchIndexSources(SqliteDb& db) {
    // What is left after the ids the record names.
    auto q = db.Use(
        "SELECT IFNULL(SUM(CASE f.Kind WHEN 0 THEN (SELECT COUNT(*) FROM Articles WHERE id > "
        "f.LastId) WHEN 1 THEN (SELECT COUNT(*) FROM Retrieved r LEFT JOIN Content c ON c.id = "
        "r.Content_Id WHERE r.id > f.LastId AND (IFNULL(c.FileType, 0) & ?) = 0) ELSE (SELECT "
        "COUNT(*) FROM Content WHERE id > f.LastId) END), 0) FROM SearchIndexFill f");
    q->Bind(1, kFileTypeFeed);
    return q->Step() ? q->Int(0) : 0;
}

int64_t EnsureSearchIndex(SqliteDb& db) {
    if (!BeginSearchIndex(db)) return -1;
    return SearchIndexPiece(db, std::numeric_limits<int64_t>::max()).indexed;
}

bool TDM::SearchIndexBuilding() const {
    return impl_->searchIndexBuilding;
}

int TDM::SearchIndexPercent() const {
    if (!impl_->searchIndexBuilding) return 100;
    if (impl_->searchIndexTotal <= 0) return 0;
    return static_cast<int>(
        std::min<int64_t>(99, impl_->searchIndexDone * 100 / impl_->searchIndexTotal));
}

bool TDM::BuildSearchIndexPiece(int rows) {
    if (!impl_->searchIndexBuilding) return false;
    const SearchIndexStep step = SearchIndexPiece(impl_->db, std::max(1, rows));
    impl_->searchIndexDone += step.seen;
    impl_->searchIndexIndexed += step.indexed;
    if (!step.finished) return true;
    impl_->searchIndexBuilding = false;
    Log("Built the search index from " + std::to_string(impl_->searchIndexIndexed) +
            " articles, items and bookmarks.",
        kLogDebug, PW_HERE);
    return false;
}

std::vector<SearchHit> TDM::SearchEverything(const std::string& text) {
    std::vector<SearchHit> hits;
    const std::string expression = SearchExpression(text);
    if (expression.empty() || !HasSearchIndex(impl_->db)) return hits;
    SqliteDb& db = impl_->db;
    // The newest first, straight from the index's order: SQLite stops at the
    // limit, so snippets are made for the hits kept only. (A second query for
    // them by rowid ran the whole match once per hit.)
    std::vector<std::pair<int64_t, std::string>> docs;
    {
        auto q = db.Use(
            "SELECT rowid, CASE WHEN Body = '' THEN snippet(SearchIndex, 0, '', '', '…', 16) "
            "ELSE snippet(SearchIndex, 1, '', '', '…', 16) END FROM SearchIndex "
            "WHERE SearchIndex MATCH ?1 ORDER BY rowid DESC LIMIT ?2");
        StatementScope scope(*q);
        q->BindText(1, expression).Bind(2, kSearchLimit);
        while (q->Step()) docs.emplace_back(q->Int(0), q->Text(1));
    }
    // As in the lists, a hit whose bookmark is gone is left out.
    // An article hidden by a rule of its feed is not found either.
    auto article =
        db.Use(RulesReady() ? "SELECT a.Content_Id, IFNULL(c.Title, ''), a.Title, a.Published, "
                              "a.FirstSeen FROM Articles a JOIN Content c ON c.id = a.Content_Id "
                              "WHERE a.id = ? AND a.Hidden = 0"
                            : "SELECT a.Content_Id, IFNULL(c.Title, ''), a.Title, a.Published, "
                              "a.FirstSeen FROM Articles a JOIN Content c ON c.id = a.Content_Id "
                              "WHERE a.id = ?");
    auto item = db.Use(
        "SELECT r.Content_Id, IFNULL(c.Title, ''), r.Content_Date FROM Retrieved r "
        "JOIN Content c ON c.id = r.Content_Id WHERE r.id = ?");
    auto bookmark = db.Use("SELECT Title FROM Content WHERE id = ?");
    for (auto& [rowid, snippet] : docs) {
        SearchHit hit;
        hit.Id = (rowid >> 2) & 0xFFFFFFFF;
        hit.Snippet = std::move(snippet);
        bool found = false;
        switch (rowid & 3) {
            case kKindArticle:
                hit.Kind = SearchKind::Article;
                article->Bind(1, hit.Id);
                if ((found = article->Step())) {
                    hit.Content_Id = static_cast<int32_t>(article->Int(0));
                    hit.BookmarkTitle = article->Text(1);
                    hit.Title = article->Text(2);
                    hit.Published = article->Int(3);
                    hit.Day = static_cast<DayNumber>(article->Int(4));
                }
                article->Reset();
                break;
            case kKindItem:
                hit.Kind = SearchKind::Item;
                item->Bind(1, hit.Id);
                if ((found = item->Step())) {
                    hit.Content_Id = static_cast<int32_t>(item->Int(0));
                    hit.BookmarkTitle = item->Text(1);
                    hit.Title = hit.BookmarkTitle;
                    hit.Day = static_cast<DayNumber>(item->Int(2));
                }
                item->Reset();
                break;
            default:
                hit.Kind = SearchKind::Bookmark;
                hit.Content_Id = static_cast<int32_t>(hit.Id);
                bookmark->Bind(1, hit.Id);
                if ((found = bookmark->Step())) {
                    hit.BookmarkTitle = bookmark->Text(0);
                    hit.Title = hit.BookmarkTitle;
                }
                bookmark->Reset();
                break;
        }
        if (found) hits.push_back(std::move(hit));
    }
    // Within a day the documents go by id: the hits kept take their times.
    auto stamp = [](const SearchHit& h) {
        if (h.Kind == SearchKind::Bookmark) return INT64_MAX;
        return h.Published > 0 ? h.Published : DaySeconds(h.Day);
    };
    std::stable_sort(hits.begin(), hits.end(),
                     [&](const SearchHit& a, const SearchHit& b) { return stamp(a) > stamp(b); });
    return hits;
}

}  // namespace pw
