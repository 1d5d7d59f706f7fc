// SPDX-License-Identifier: GPL-3.0-or-later
// Article routines of TDM: the articles of feed items with their read state.
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "core/app/error_log.h"
#include "core/base/clock.h"
#include "core/base/text.h"
#include "core/storage/schema.h"
#include "core/storage/search_index.h"
#include "core/storage/tdm.h"
#include "core/storage/tdm_impl.h"

namespace pw {

namespace {

// The bookmark of an article must still exist, as for the list of items.
constexpr const char* kSummaryColumns =
    "SELECT a.id, a.Content_Id, a.Title, a.Link, a.Author, a.Published, a.Read, a.Enclosures "
    "FROM Articles a JOIN Content c ON c.id = a.Content_Id";

// Columns are read by position, so the order here is tied to the SELECT list of kSummaryColumns
// and to the first eight columns of the query in ReadArticle. A column inserted into one of them
// shifts the fields of both readers.
void ReadSummary(const SqliteStatement& q, ArticleSummary& out) {
    out.id = q.Int(0);
    out.Content_Id = static_cast<int32_t>(q.Int(1));
    out.Title = q.Text(2);
    out.Link = q.Text(3);
    out.Author = q.Text(4);
    out.Published = q.Int(5);
    out.Read = q.Int(6) != 0;
    // Articles.Enclosures holds a number of enclosures, written by StoreArticles, so a summary can
    // tell whether there are any without reading the Enclosures table.
    out.HasEnclosure = q.Int(7) != 0;
}

// A LIKE pattern that finds `text` literally.
std::string LiteralPattern(const std::string& text) {
    // The pattern matches the text anywhere in a column, and it depends on the ESCAPE '\' clause
    // in the LIKE tests of ListArticles. For example 50%_a becomes %50\%\_a%, so the percent sign
    // and underscore typed by the user match only themselves.
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

// A list of ids as one bound text for json_each, so the statement's text
// (and its cache entry) stays the same however many feeds a group holds.
std::string IdList(const std::vector<int32_t>& ids) {
    // The ids 3 and 8 give [3,8], and no ids give [], which is still valid JSON and from which
    // json_each yields no rows. Integers need no quoting or escaping.
    std::string out = "[";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(ids[i]);
    }
    out += ']';
    return out;
}

// Removes the articles a condition picks (over Articles, binding ?1 and ?2)
// with their texts and enclosures.
void DeleteArticlesWhere(SqliteDb& db, const std::string& condition, int64_t first,
                         int64_t second) {
    // The condition becomes part of the SQL text, so it is meant to be fixed text with its values
    // passed through ?1 and ?2. Both callers already hold a WriteTransaction, which makes the
    // three deletes take effect together or not at all.
    const std::string picked = "SELECT id FROM Articles WHERE " + condition;
    // The rows of Articles go last, because the first two statements find their rows by selecting
    // from Articles. With the articles deleted first, that selection would be empty and the texts
    // and enclosures would stay behind.
    for (const std::string& sql : {"DELETE FROM Enclosures WHERE Article_Id IN (" + picked + ")",
                                   "DELETE FROM ArticleTexts WHERE Article_Id IN (" + picked + ")",
                                   "DELETE FROM Articles WHERE " + condition}) {
        auto q = db.Use(sql.c_str());
        q->Bind(1, first);
        // A condition may use ?1 alone, as in DeleteArticlesOfItem. The statement then has no
        // second parameter to bind, and the value passed for it is ignored.
        if (sql.find("?2") != std::string::npos) q->Bind(2, second);
        q->Run();
    }
}

}  // namespace

bool TDM::ArticlesReady() {
    // The tables are looked up once and the answer is kept for later calls. The checked flag is
    // set last, so if a lookup throws, the next call looks again. Rules count as ready only when
    // the article tables are there too.
    if (!impl_->articlesChecked) {
        impl_->articlesReady = HasArticleTables(impl_->db);
        impl_->rulesReady = impl_->articlesReady && HasFeedRuleTables(impl_->db);
        impl_->articlesChecked = true;
    }
    return impl_->articlesReady;
}

// What a parse says of an article, so that an unchanged one (most of a
// changed feed) costs one small update.
int64_t ArticleDigest(const ParsedArticle& a) {
    std::string all;
    for (const std::string* part :
         {&a.Title, &a.Link, &a.Author, &a.Summary, &a.Content, &a.Thumbnail}) {
        all += *part;
        // The zero byte ends each field, so that text moving from one field to the next changes
        // the digest: "ab" with "c" would otherwise equal "a" with "bc".
        all += '\0';
    }
    all += std::to_string(a.Published);
    for (const ArticleEnclosure& e : a.Enclosures)
        all += e.Url + '\0' + e.Type + '\0' + std::to_string(e.Length) + '\0';
    // The mask clears the top bit, which keeps the digest non-negative as a signed 64-bit integer.
    // The digest is only compared for equality with the stored one, and a difference makes
    // StoreArticles write the article again.
    return static_cast<int64_t>(std::hash<std::string>{}(all)&0x7fffffffffffffffULL);
}

void TDM::StoreArticles(int32_t contentId, int32_t retrievedId, const ParsedFeed& feed) {
    if (!ArticlesReady()) return;
    SqliteDb& db = impl_->db;
    // The day is read once, so all rows of this parse carry the same LastSeen and the archive
    // limit below is counted from that same day.
    const DayNumber today = TheClock().Today();
    {
        // The steps inside this block are one transaction: match each article by key, write the
        // new and changed ones, apply rules to the new ones, refresh the unchanged ones, then drop
        // the expired ones. An exception on the way leaves the block without reaching Commit.
        WriteTransaction tx(db);
        // The bookmark's keys in one read: a changed feed is mostly known articles.
        struct Known {
            int64_t id = 0;
            int64_t digest = 0;
        };
        std::unordered_map<std::string, Known> known;
        {
            auto keys = db.Use("SELECT ArticleKey, id, Digest FROM Articles WHERE Content_Id = ?");
            keys->Bind(1, contentId);
            while (keys->Step()) known[keys->Text(0)] = Known{keys->Int(1), keys->Int(2)};
        }
        std::unordered_set<std::string> seen;
        std::string unchanged = "[";
        std::vector<std::pair<int64_t, const ParsedArticle*>> fresh;
        for (const ParsedArticle& a : feed.Articles) {
            // A feed that repeats an entry stores it once, the first time.
            if (a.Key.empty() || !seen.insert(a.Key).second) continue;
            const int64_t digest = ArticleDigest(a);
            auto found = known.find(a.Key);
            // An id of 0 stands for an article the bookmark does not have yet; the insert branch
            // below replaces it with the new row's id.
            int64_t id = found == known.end() ? 0 : found->second.id;
            // An unchanged article only has its id collected for the single UPDATE after the loop.
            // Its texts, enclosures and search index entry are left as they are.
            if (id && found->second.digest == digest) {
                if (unchanged.size() > 1) unchanged += ',';
                unchanged += std::to_string(id);
                continue;
            }
            const int64_t enclosures = static_cast<int64_t>(a.Enclosures.size());
            // Read and FirstSeen are not in the SET list, so a changed article keeps its read
            // state and the day it first appeared.
            if (id) {
                auto q = db.Use(
                    "UPDATE Articles SET Retrieved_Id = ?, Title = ?, Link = ?, Author = ?, "
                    "Published = ?, Thumbnail = ?, LastSeen = ?, Enclosures = ?, Digest = ? "
                    "WHERE id = ?");
                q->Bind(1, retrievedId)
                    .BindText(2, a.Title)
                    .BindText(3, a.Link)
                    .BindText(4, a.Author)
                    .Bind(5, a.Published)
                    .BindText(6, a.Thumbnail)
                    .Bind(7, today)
                    .Bind(8, enclosures)
                    .Bind(9, digest)
                    .Bind(10, id);
                q->Run();
                // The old enclosures are removed because the code shared by both branches inserts
                // the whole current set again, numbered from 0.
                auto del = db.Use("DELETE FROM Enclosures WHERE Article_Id = ?");
                del->Bind(1, id);
                del->Run();
            } else {
                auto q = db.Use(
                    "INSERT INTO Articles (Content_Id, Retrieved_Id, ArticleKey, Title, Link, "
                    "Author, Published, Thumbnail, Read, FirstSeen, LastSeen, Enclosures, Digest) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)");
                q->Bind(1, contentId)
                    .Bind(2, retrievedId)
                    .BindText(3, a.Key)
                    .BindText(4, a.Title)
                    .BindText(5, a.Link)
                    .BindText(6, a.Author)
                    .Bind(7, a.Published)
                    .BindText(8, a.Thumbnail)
                    .Bind(9, today)
                    .Bind(10, today)
                    .Bind(11, enclosures)
                    .Bind(12, digest);
                q->Run();
                // The id has to be taken here, before the inserts into ArticleTexts and Enclosures
                // below can change what SQLite reports as the last inserted row.
                id = db.LastInsertId();
                // The pointer refers to the element inside feed.Articles, which the loop does not
                // modify or move, so it is still valid when the rules are applied after the loop.
                fresh.emplace_back(id, &a);
            }
            auto texts = db.Use(
                "INSERT OR REPLACE INTO ArticleTexts (Article_Id, Summary, Content) VALUES (?, ?, "
                "?)");
            texts->Bind(1, id).BindText(2, a.Summary).BindText(3, a.Content);
            texts->Run();
            IndexArticle(db, id, a.Title, a.Summary, a.Content, a.Published, today);
            auto add = db.Use(
                "INSERT INTO Enclosures (Article_Id, Position, Url, Type, Length) VALUES (?, ?, ?, "
                "?, ?)");
            // Positions follow the order in the feed, and ReadArticle sorts by them to give the
            // enclosures back in that order.
            int64_t position = 0;
            for (const ArticleEnclosure& e : a.Enclosures) {
                add->Bind(1, id)
                    .Bind(2, position++)
                    .BindText(3, e.Url)
                    .BindText(4, e.Type)
                    .Bind(5, e.Length);
                add->Run();
                // SQLite accepts new bindings only on a statement that has been reset, so this
                // prepares it for the next enclosure.
                add->Reset();
            }
        }
        // Rules see only the articles inserted by this call. A known article whose text changed
        // does not go through them again. They run before the commit, so no other connection sees
        // the new articles without the effect of the rules.
        if (!fresh.empty() && RulesReady()) {
            const RuleMatcher matcher(RulesForBookmark(contentId));
            // Troubles reported by the matcher are logged and do not stop the feed from being
            // stored.
            for (const std::string& trouble : matcher.Troubles()) Log(trouble, kLogError, PW_HERE);
            if (!matcher.Empty()) ApplyRules(matcher, fresh);
        }
        unchanged += ']';
        // A length of 2 is the bare pair of brackets, meaning no article was unchanged. Ids 7 and
        // 12 give [7,12] and are updated by one statement. Its last condition passes over rows
        // that already name this item and this day, so storing the same item again on one day does
        // not rewrite them.
        if (unchanged.size() > 2) {
            auto q = db.Use(
                "UPDATE Articles SET Retrieved_Id = ?1, LastSeen = ?2 WHERE id IN (SELECT value "
                "FROM json_each(?3)) AND (Retrieved_Id != ?1 OR LastSeen != ?2)");
            q->Bind(1, retrievedId).Bind(2, today).BindText(3, unchanged);
            q->Run();
        }
        // Those that left the feed longer ago than the archive days go now.
        auto q = db.Use("SELECT ArchiveDays FROM Content WHERE id = ?");
        q->Bind(1, contentId);
        // A missing bookmark row counts as 0 days, which, like a stored 0, removes nothing.
        const int64_t archiveDays = q->Step() ? q->Int(0) : 0;
        // Ends the read of the bookmark row before articles are deleted and the transaction
        // commits.
        q->Reset();
        // With today at 1000 and 30 archive days the limit is 970: an article last seen on 969
        // goes, one last seen on 970 stays. Articles present in this parse were given today's date
        // above, so they are not picked.
        if (archiveDays > 0)
            DeleteArticlesWhere(db, "Content_Id = ?1 AND LastSeen < ?2", contentId,
                                today - archiveDays);
        tx.Commit();
    }
    // This comes after the block above, when the transaction of this call has ended. If the
    // database is still in a transaction here, an outer one is open and the notice has to wait.
    NoteArticlesStored(contentId);
}

void TDM::NoteArticlesStored(int32_t contentId) {
    // The bookmark is queued once however many times it is stored inside the batch, so it is
    // reported once when FlushArticleNotices runs.
    if (impl_->db.InTransaction()) {
        std::vector<int32_t>& notices = impl_->articleNotices;
        if (std::find(notices.begin(), notices.end(), contentId) == notices.end())
            notices.push_back(contentId);
        return;
    }
    if (OnArticlesStored) OnArticlesStored(contentId);
}

void TDM::FlushArticleNotices(bool committed) {
    // A nested batch leaves the notices to the outermost one.
    if (impl_->db.InTransaction()) return;
    // The queue is emptied before a callback runs. A callback that stores articles itself can then
    // add to the queue without disturbing the list being walked here, and no notice is delivered
    // twice.
    std::vector<int32_t> notices = std::move(impl_->articleNotices);
    impl_->articleNotices.clear();
    // After a rollback the notices are dropped along with the rows they spoke of.
    if (!committed || !OnArticlesStored) return;
    for (int32_t id : notices) OnArticlesStored(id);
}

// An article carries the id of the latest item it was seen in, because StoreArticles rewrites
// Retrieved_Id on each store. Deleting an older item therefore leaves alone the articles that also
// appeared in a later one.
void TDM::DeleteArticlesOfItem(int32_t retrievedId) {
    if (!ArticlesReady()) return;
    WriteTransaction tx(impl_->db);
    DeleteArticlesWhere(impl_->db, "Retrieved_Id = ?1", retrievedId, 0);
    tx.Commit();
}

std::vector<std::string> TDM::NewArticleKeys(int32_t contentId,
                                             const std::vector<std::string>& keys) {
    // Without article tables nothing can be known, so all keys are handed back as new.
    if (!ArticlesReady()) return keys;
    std::vector<std::string> fresh;
    auto q = impl_->db.Use("SELECT 1 FROM Articles WHERE Content_Id = ? AND ArticleKey = ?");
    // The result keeps the order of the input, and a key given twice that is not stored comes back
    // twice.
    for (const std::string& key : keys) {
        q->Bind(1, contentId).BindText(2, key);
        if (!q->Step()) fresh.push_back(key);
        q->Reset();
    }
    return fresh;
}

std::map<int32_t, int64_t> TDM::UnreadArticleCounts() {
    std::map<int32_t, int64_t> counts;
    if (!ArticlesReady()) return counts;
    // INDEXED BY makes SQLite refuse the statement if the index Articles_Unread is missing or
    // cannot serve the query, rather than fall back to a full scan. The subquery leaves out
    // articles whose bookmark no longer exists.
    auto q = impl_->db.Use(
        "SELECT a.Content_Id, count(*) FROM Articles a INDEXED BY Articles_Unread "
        "WHERE a.Read = 0 AND a.Content_Id IN (SELECT id FROM Content) GROUP BY a.Content_Id");
    while (q->Step()) counts[static_cast<int32_t>(q->Int(0))] = q->Int(1);
    return counts;
}

std::vector<ArticleSummary> TDM::ListArticles(const ArticleQuery& query) {
    std::vector<ArticleSummary> rows;
    if (!ArticlesReady()) return rows;
    // One text per form, so that a list of feeds reaches the per-feed index
    // (an "or" around the feed test would make SQLite scan every article).
    // Hidden articles are left out (a database from before the rules, read
    // only, has no such mark).
    static const std::string kTail =
        " AND (?3 = 0 OR a.Read = 0) AND (?4 = '' OR a.Title LIKE ?5 ESCAPE '\\' OR EXISTS "
        "(SELECT 1 FROM ArticleTexts t WHERE t.Article_Id = a.id AND (t.Summary LIKE ?5 ESCAPE "
        "'\\' OR t.Content LIKE ?5 ESCAPE '\\'))) ORDER BY a.Published DESC, a.id DESC";
    // The tests ?1 = ?1 and ?2 = ?2 are true for the values bound below. They keep both parameters
    // in the text, so one sequence of binds serves all four forms.
    static const std::string kEvery = " WHERE ?1 = ?1 AND ?2 = ?2";
    static const std::string kOfFeeds =
        " WHERE ?1 = ?1 AND a.Content_Id IN (SELECT value FROM json_each(?2))";
    static const std::string kColumns = kSummaryColumns;
    static const std::string kForms[2][2] = {
        {kColumns + kEvery + kTail, kColumns + kOfFeeds + kTail},
        {kColumns + kEvery + " AND a.Hidden = 0" + kTail,
         kColumns + kOfFeeds + " AND a.Hidden = 0" + kTail}};
    // The first index chooses whether hidden articles are filtered out, the second whether the
    // list is limited to given bookmarks. An empty ContentIds means the articles of every
    // bookmark.
    const std::string& sql = kForms[RulesReady() ? 1 : 0][query.ContentIds.empty() ? 0 : 1];
    auto q = impl_->db.Use(sql.c_str());
    q->Bind(1, 0)
        .BindText(2, IdList(query.ContentIds))
        .Bind(3, query.UnreadOnly ? 1 : 0)
        .BindText(4, query.Search)
        .BindText(5, LiteralPattern(query.Search));
    while (q->Step()) ReadSummary(*q, rows.emplace_back());
    return rows;
}

std::optional<Article> TDM::ReadArticle(int64_t id) {
    if (!ArticlesReady()) return std::nullopt;
    Article out;
    {
        // The first eight columns repeat those of kSummaryColumns for ReadSummary. The LEFT JOIN
        // still finds an article that has no row in ArticleTexts, while the plain join with
        // Content makes an article without its bookmark count as not found.
        static const std::string kSql = std::string(
                                            "SELECT a.id, a.Content_Id, a.Title, a.Link, "
                                            "a.Author, a.Published, a.Read, a.Enclosures, "
                                            "t.Summary, t.Content, a.Thumbnail, c.Title FROM "
                                            "Articles a JOIN Content c ON c.id = a.Content_Id "
                                            "LEFT JOIN ArticleTexts t ON t.Article_Id = a.id") +
                                        " WHERE a.id = ?";
        auto q = impl_->db.Use(kSql.c_str());
        q->Bind(1, id);
        if (!q->Step()) return std::nullopt;
        ReadSummary(*q, out);
        out.Summary = q->Text(8);
        out.Content = q->Text(9);
        out.Thumbnail = q->Text(10);
        out.FeedTitle = q->Text(11);
    }
    auto e = impl_->db.Use(
        "SELECT Url, Type, Length FROM Enclosures WHERE Article_Id = ? ORDER BY Position");
    e->Bind(1, id);
    while (e->Step()) out.Enclosures.push_back({e->Text(0), e->Text(1), e->Int(2)});
    return out;
}

void TDM::SetArticleRead(int64_t id, bool read) {
    if (!ArticlesReady()) return;
    // A hidden article stays read, so that it is never counted.
    auto q =
        impl_->db.Use(RulesReady() ? "UPDATE Articles SET Read = ?1 WHERE id = ?2 AND Hidden = 0"
                                   : "UPDATE Articles SET Read = ?1 WHERE id = ?2");
    q->Bind(1, read ? 1 : 0).Bind(2, id);
    q->Run();
}

int64_t TDM::MarkArticlesRead(const std::vector<int32_t>& contentIds) {
    if (!ArticlesReady()) return 0;
    // Restricting the update to Read = 0 makes the number of changed rows the number of articles
    // that were really unread. With ?1 bound to 0 the list of ids is not consulted and the update
    // covers all bookmarks.
    auto q = impl_->db.Use(
        "UPDATE Articles SET Read = 1 WHERE Read = 0 AND (?1 = 0 OR Content_Id IN (SELECT value "
        "FROM json_each(?2)))");
    q->Bind(1, contentIds.empty() ? 0 : 1).BindText(2, IdList(contentIds));
    q->Run();
    return impl_->db.Changes();
}

FeedOptions TDM::LoadFeedOptions(int32_t contentId) {
    FeedOptions out;
    if (!ArticlesReady()) return out;
    auto q = impl_->db.Use(
        "SELECT AutoEnclosures, MaxEnclosureMB FROM FeedOptions WHERE Content_Id = ?");
    q->Bind(1, contentId);
    // When the bookmark has no stored row, the defaults of FeedOptions are returned unchanged.
    if (q->Step()) {
        out.AutoEnclosures = q->Int(0) != 0;
        out.MaxEnclosureMB = static_cast<int32_t>(q->Int(1));
    }
    return out;
}

void TDM::SaveFeedOptions(int32_t contentId, const FeedOptions& options) {
    // The other routines here quietly do nothing without article tables. Saving raises an error
    // instead, so the caller learns that the options were not kept.
    if (!ArticlesReady()) throw StorageError("The database has no article tables (read-only).");
    // The first save for a bookmark inserts its row and later ones overwrite both options in
    // place. This relies on Content_Id being unique in FeedOptions.
    auto q = impl_->db.Use(
        "INSERT INTO FeedOptions (Content_Id, AutoEnclosures, MaxEnclosureMB) VALUES (?, ?, ?) "
        "ON CONFLICT(Content_Id) DO UPDATE SET AutoEnclosures = excluded.AutoEnclosures, "
        "MaxEnclosureMB = excluded.MaxEnclosureMB");
    q->Bind(1, contentId).Bind(2, options.AutoEnclosures ? 1 : 0).Bind(3, options.MaxEnclosureMB);
    q->Run();
}

}  // namespace pw
