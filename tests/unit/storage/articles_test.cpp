// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/storage/schema.h"
#include "storage_fixture.h"

namespace pw::test {
namespace {

// Stores parsed feeds through the data manager and checks what its article lists, read marks,
// expiry, enclosures, notices and feed options then return. Art and Feed build the input, and the
// fixture turns titles into ids and back so that the tests can speak in titles. Time passes only
// when a test moves the fixture's clock, so the clock has to move before the store that should see
// the new day. RawExec changes the database file through a connection of its own, and its caller
// closes the data manager first.
void RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only, not from the calling test, and it compiles
    // only in a function that returns void.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // Runs the statements in turn and stops at the first that fails. The message is allocated by
    // SQLite, so it is released with sqlite3_free; it stays null on success.
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    if (error) {
        ADD_FAILURE() << error;
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

// The summary and content are derived from the title, so storing the same key with another title
// changes all three texts at once. The key alone decides whether a later store meets the same
// article.
ParsedArticle Art(const std::string& key, const std::string& title, int64_t published = 0,
                  std::vector<ArticleEnclosure> enclosures = {}) {
    ParsedArticle a;
    a.Key = key;
    a.Title = title;
    a.Link = "http://example.org/" + key;
    a.Published = published;
    a.Summary = "summary of " + title;
    a.Content = "<p>content of " + title + "</p>";
    a.Enclosures = std::move(enclosures);
    return a;
}

ParsedFeed Feed(std::vector<ParsedArticle> articles) {
    ParsedFeed f;
    f.Title = "feed";
    f.Articles = std::move(articles);
    return f;
}

class ArticlesTest : public StorageTest {
  protected:
    // With archiveDays at 0 an article stays until its item is deleted; a positive number lets it
    // expire once it has been out of the feed for longer than that.
    int32_t AddFeed(const std::string& title, int32_t archiveDays = 0) {
        return SaveFeed(title,
                        [archiveDays](Content_Info& info) { info.ArchiveDays = archiveDays; });
    }
    int32_t Item(int32_t contentId) { return FeedItem(contentId); }
    // Keeps the order of the list, so one comparison checks both the filter and the sorting.
    std::vector<std::string> Titles(const ArticleQuery& query) {
        std::vector<std::string> out;
        for (const ArticleSummary& s : Dm().ListArticles(query)) out.push_back(s.Title);
        return out;
    }
    // Searches the unfiltered list and takes the first match, so a title must be unique across the
    // feeds of a test. A miss is recorded as a failure and returns 0, after which the test goes
    // on.
    int64_t IdOf(const std::string& title) {
        for (const ArticleSummary& s : Dm().ListArticles({}))
            if (s.Title == title) return s.id;
        ADD_FAILURE() << "no article " << title;
        return 0;
    }
    // Sets the time to 3600 seconds, 01:00:00, on the later day, whatever the time was before.
    void AdvanceDays(int days) { clock_->Set(DateTime{clock_->Now().day + days, 3600}); }
};

TEST_F(ArticlesTest, ReadStateSurvivesAChangedFeedAndKnownArticlesTakeTheNewTexts) {
    const int32_t feed = AddFeed("Feed");
    Dm().StoreArticles(feed, Item(feed), Feed({Art("a", "A", 300), Art("b", "B", 200)}));
    Dm().SetArticleRead(IdOf("B"), true);
    // Fetched before the next store, because IdOf searches by title and B is about to lose this
    // one.
    const int64_t bId = IdOf("B");

    // The feed changes: B gets a new title, C arrives, A leaves.
    AdvanceDays(1);
    Dm().StoreArticles(feed, Item(feed), Feed({Art("c", "C", 400), Art("b", "B changed", 200)}));
    std::optional<Article> b = Dm().ReadArticle(bId);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Title, "B changed");
    EXPECT_EQ(b->Summary, "summary of B changed");
    EXPECT_EQ(b->Content, "<p>content of B changed</p>");
    EXPECT_TRUE(b->Read);
    EXPECT_EQ(b->FeedTitle, "Feed");
    // Newest first; A stays (archive days 0 keep it with its item).
    EXPECT_EQ(Titles({}), (std::vector<std::string>{"C", "A", "B changed"}));
    // C and A are unread; B stays read although its texts were replaced.
    EXPECT_EQ(Dm().UnreadArticleCounts(), (std::map<int32_t, int64_t>{{feed, 2}}));

    // The same feed fetched again changes nothing of the read state.
    Dm().StoreArticles(feed, Item(feed), Feed({Art("c", "C", 400), Art("b", "B changed", 200)}));
    EXPECT_EQ(Dm().UnreadArticleCounts(), (std::map<int32_t, int64_t>{{feed, 2}}));
}

TEST_F(ArticlesTest, AnArticleThatLeftTheFeedGoesAfterTheArchiveDaysOrWithItsItem) {
    const int32_t feed = AddFeed("Archived", 3);
    Dm().StoreArticles(feed, Item(feed), Feed({Art("old", "Old"), Art("keep", "Keep")}));
    AdvanceDays(1);
    Dm().StoreArticles(feed, Item(feed), Feed({Art("keep", "Keep")}));
    // Old was stored on day 0 and missing on day 1. This makes it day 4, and 4 days unseen exceed
    // the 3 archive days.
    AdvanceDays(3);  // Old was last seen 4 days ago
    Dm().StoreArticles(feed, Item(feed), Feed({Art("keep", "Keep")}));
    EXPECT_EQ(Titles({}), (std::vector<std::string>{"Keep"}));

    // Without archive days an article goes when its newest item is deleted,
    // and one still in a newer item stays.
    const int32_t other = AddFeed("Kept for ever");
    // Remembered because the later Item(other) calls make newer items, and the test deletes
    // precisely this one.
    const int32_t first = Item(other);
    Dm().StoreArticles(other, first, Feed({Art("gone", "Gone"), Art("stays", "Stays")}));
    AdvanceDays(1);
    Dm().StoreArticles(other, Item(other), Feed({Art("stays", "Stays")}));
    AdvanceDays(30);
    Dm().StoreArticles(other, Item(other), Feed({Art("stays", "Stays")}));
    EXPECT_EQ(Titles({{other}, false, ""}), (std::vector<std::string>{"Stays", "Gone"}));
    // This item is the newest that held Gone, so Gone goes with it. Stays was also in the later
    // items and survives.
    Dm().DeleteRetrieved(first);
    EXPECT_EQ(Titles({{other}, false, ""}), (std::vector<std::string>{"Stays"}));
}

TEST_F(ArticlesTest, ListsFilterByFeedUnreadAndLiteralSearch) {
    const int32_t one = AddFeed("One");
    const int32_t two = AddFeed("Two");
    Dm().StoreArticles(
        one, Item(one),
        Feed({Art("1", "Alpha 100%", 50), Art("2", "beta", 0), Art("3", "Gamma", 70)}));
    // Key "1" is already used in the first feed. Keys are distinct per feed, so this adds Delta_x
    // and leaves Alpha 100% alone.
    Dm().StoreArticles(two, Item(two), Feed({Art("1", "Delta_x", 60)}));
    Dm().SetArticleRead(IdOf("Gamma"), true);

    EXPECT_EQ(Titles({}), (std::vector<std::string>{"Gamma", "Delta_x", "Alpha 100%", "beta"}));
    EXPECT_EQ(Titles({{two}, false, ""}), (std::vector<std::string>{"Delta_x"}));
    EXPECT_EQ(Titles({{one}, true, ""}), (std::vector<std::string>{"Alpha 100%", "beta"}));
    // Literal and ASCII case-insensitive, over title and texts.
    EXPECT_EQ(Titles({{}, false, "ALPHA"}), (std::vector<std::string>{"Alpha 100%"}));
    EXPECT_EQ(Titles({{}, false, "0%"}), (std::vector<std::string>{"Alpha 100%"}));
    EXPECT_EQ(Titles({{}, false, "a_x"}), (std::vector<std::string>{"Delta_x"}));
    // As an SQL LIKE wildcard this would match all four articles; taken literally it finds the one
    // title with a percent sign.
    EXPECT_EQ(Titles({{}, false, "%"}), (std::vector<std::string>{"Alpha 100%"}));
    EXPECT_EQ(Titles({{}, false, "content of beta"}), (std::vector<std::string>{"beta"}));
    EXPECT_TRUE(Titles({{}, false, "' OR 1=1 --"}).empty());

    // The count covers articles that changed: feed one has three, but Gamma was read already. The
    // empty list further down stands for every feed, where only Delta_x is left to mark.
    EXPECT_EQ(Dm().MarkArticlesRead({one}), 2);
    // A feed without unread articles has no entry at all, rather than one with 0.
    EXPECT_EQ(Dm().UnreadArticleCounts(), (std::map<int32_t, int64_t>{{two, 1}}));
    EXPECT_EQ(Dm().MarkArticlesRead({}), 1);
    EXPECT_TRUE(Dm().UnreadArticleCounts().empty());
    Dm().SetArticleRead(IdOf("beta"), false);
    EXPECT_EQ(Dm().UnreadArticleCounts(), (std::map<int32_t, int64_t>{{one, 1}}));

    // A deleted bookmark's articles are shown nowhere.
    Dm().DeleteContent(one);
    EXPECT_EQ(Titles({}), (std::vector<std::string>{"Delta_x"}));
    EXPECT_TRUE(Dm().UnreadArticleCounts().empty());
}

TEST_F(ArticlesTest, EnclosuresComeBackInOrderAndADuplicateKeyIsStoredOnce) {
    const int32_t feed = AddFeed("Podcast");
    Dm().StoreArticles(feed, Item(feed),
                       Feed({Art("ep", "Episode", 10,
                                 {{"http://example.org/a.mp3", "audio/mpeg", 1000},
                                  {"http://example.org/a.ogg", "audio/ogg", 0}}),
                             Art("ep", "Episode again", 10), Art("plain", "Plain", 5)}));
    std::vector<ArticleSummary> list = Dm().ListArticles({});
    // Three articles went in but two share the key "ep"; the first of them wins, as its title
    // below shows. Asserted because the next lines index the list.
    ASSERT_EQ(list.size(), 2U);
    EXPECT_TRUE(list[0].HasEnclosure);
    EXPECT_FALSE(list[1].HasEnclosure);
    std::optional<Article> ep = Dm().ReadArticle(list[0].id);
    ASSERT_TRUE(ep);
    EXPECT_EQ(ep->Title, "Episode");
    EXPECT_EQ(ep->Enclosures,
              (std::vector<ArticleEnclosure>{{"http://example.org/a.mp3", "audio/mpeg", 1000},
                                             {"http://example.org/a.ogg", "audio/ogg", 0}}));
    // A new parse replaces the enclosures.
    Dm().StoreArticles(feed, Item(feed), Feed({Art("ep", "Episode", 10)}));
    // The id from the earlier list still works, since storing the same key again updates the
    // article in place.
    EXPECT_TRUE(Dm().ReadArticle(list[0].id)->Enclosures.empty());
    EXPECT_FALSE(Dm().ReadArticle(999999).has_value());
}

TEST_F(ArticlesTest, TheStoredNoticeWaitsForTheBatchAndARolledBackOneNeverComes) {
    const int32_t feed = AddFeed("Noticed");
    std::vector<int32_t> notices;
    // The vector is captured by reference, so each check sees the notices that arrived up to that
    // point.
    Dm().OnArticlesStored = [&](int32_t id) { notices.push_back(id); };
    {
        TDM::Batch batch(Dm());
        Dm().StoreArticles(feed, Item(feed), Feed({Art("a", "A")}));
        EXPECT_TRUE(notices.empty());
        batch.Commit();
    }
    EXPECT_EQ(notices, (std::vector<int32_t>{feed}));
    notices.clear();
    {
        // Leaves its scope without Commit, which rolls the store back: B is not listed afterwards
        // and its notice is dropped, not postponed.
        TDM::Batch batch(Dm());
        Dm().StoreArticles(feed, Item(feed), Feed({Art("b", "B")}));
    }
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(Titles({}), (std::vector<std::string>{"A"}));
    // Outside a batch it comes at once.
    Dm().StoreArticles(feed, Item(feed), Feed({Art("c", "C")}));
    EXPECT_EQ(notices, (std::vector<int32_t>{feed}));
}

TEST_F(ArticlesTest, AnOlderDatabaseGainsTheArticleTablesInPlace) {
    const int32_t feed = AddFeed("Before");
    const int32_t item = Item(feed);
    Close();
    // The database as the first version left it.
    RawExec(DbPath(),
            "DROP TABLE Articles; DROP TABLE ArticleTexts; DROP TABLE Enclosures; "
            "DROP TABLE FeedOptions; "
            "PRAGMA user_version = 1;");

    // Opened read-only it lacks them: article routines find nothing.
    {
        // Opened before the writable Dm() below, while the article tables are still absent, and
        // closed by the end of the block. The queries must answer with empty results and default
        // options instead of failing.
        TDM readOnly(DataPath(), settings_, TDM::Options{5000, true});
        EXPECT_TRUE(readOnly.ListArticles({}).empty());
        EXPECT_TRUE(readOnly.UnreadArticleCounts().empty());
        EXPECT_EQ(readOnly.LoadFeedOptions(feed), FeedOptions{});
    }
    // Opening for writing brings the file up to date: the old bookmark and item are still there,
    // and storing an article works.
    TDM& dm = Dm();
    EXPECT_EQ(dm.LoadContent(feed)->Title, "Before");
    EXPECT_TRUE(dm.RetrievedById(item).has_value());
    dm.StoreArticles(feed, item, Feed({Art("a", "After")}));
    EXPECT_EQ(Titles({}), (std::vector<std::string>{"After"}));
    Close();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA user_version", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The stored version must have been raised as well, from the 1 set above to the current schema
    // number.
    EXPECT_EQ(sqlite3_column_int(st, 0), kSchemaVersion);
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

TEST_F(ArticlesTest, FeedOptionsAreKeptPerBookmark) {
    const int32_t feed = AddFeed("Options");
    EXPECT_EQ(Dm().LoadFeedOptions(feed), FeedOptions{});
    Dm().SaveFeedOptions(feed, FeedOptions{true, 50});
    Dm().SaveFeedOptions(feed, FeedOptions{true, 80});
    // Read after a reopen, so the values come from the file; the second save replaced 50 with 80.
    EXPECT_EQ(Reopen().LoadFeedOptions(feed), (FeedOptions{true, 80}));
    EXPECT_EQ(Dm().LoadFeedOptions(feed + 1), FeedOptions{});
}

}  // namespace
}  // namespace pw::test
