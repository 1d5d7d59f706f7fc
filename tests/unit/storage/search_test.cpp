// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/storage/search.h"
#include "storage_fixture.h"

namespace pw::test {
namespace {

// Checks full-text search through real writes: items, articles and bookmarks go in by the store's
// own methods, and a search must then return the right hits in the right order. A bookmark's id is
// needed to write an item, and the item's id to store articles under it; Find then flattens the
// hits to strings that compare as one vector. RawExec changes the database file behind the store,
// so its callers call Close() first and let the next open meet what was left. The later tests
// remove the index this way and watch it being rebuilt, at once or in pieces.
void RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed assertion returns from this helper only; the calling test goes on with the failure
    // recorded.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // No row callback is passed, as only the error text matters. SQLite allocates that text, so it
    // has to go back through sqlite3_free.
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    if (error) {
        ADD_FAILURE() << error;
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

class SearchTest : public StorageTest {
  protected:
    int32_t AddBookmark(const std::string& title, int32_t fileType = kFileTypeDaily) {
        Content_Info info = Bookmark(title);
        info.FileType = fileType;
        Dm().SaveContent(info);
        return info.id;
    }
    // The day goes into the file name as well as the row, so items of different days get different
    // paths. The results in viewed and replaced are dropped, as no test here looks at them.
    int32_t WriteItem(int32_t contentId, DayNumber day, const std::string& output) {
        int32_t viewed = 0;
        bool replaced = false;
        return Dm().WriteRetrieved("Content/x/" + std::to_string(day) + ".htm", contentId, day, 0,
                                   "t", output, viewed, replaced);
    }
    // Each row is key, title and content, and all three must be there because they are read by
    // index without a check. The day comes from kToday and not from the item, so pass an item
    // written for kToday. Unix seconds are days since 1970 times 86400, plus 3600 for 01:00; in 32
    // bits this would overflow from day 24856 on, hence the cast.
    void Articles(int32_t feed, int32_t item, std::vector<std::vector<std::string>> rows) {
        ParsedFeed f;
        // Published on the day of the item, seconds apart.
        int64_t published = (static_cast<int64_t>(kToday) - kDayOf1Jan1970) * 86400 + 3600;
        for (auto& r : rows) {
            ParsedArticle a;
            a.Key = r[0];
            a.Title = r[1];
            a.Content = r[2];
            // The first row gets 01:00:00, the second 01:00:01 and so on, so no two articles of
            // one call share a time.
            a.Published = published++;
            f.Articles.push_back(a);
        }
        Dm().StoreArticles(feed, item, f);
    }
    // "kind:title" of each hit, in order.
    std::vector<std::string> Find(const std::string& text) {
        std::vector<std::string> out;
        // The order of SearchEverything is kept, so comparing the result with a vector checks the
        // ranking as well as the hits.
        for (const SearchHit& h : Dm().SearchEverything(text))
            out.push_back(std::string(SearchKindName(h.Kind)) + ":" + h.Title);
        return out;
    }
};

TEST_F(SearchTest, WordsOfSeveralScriptsPrefixesAndTextThatLooksLikeQuerySyntax) {
    const int32_t feed = AddBookmark("Feed", kFileTypeFeed);
    const int32_t item = WriteItem(feed, kToday, "<rss/>");
    Articles(feed, item,
             {{"1", "Straßenbahn in München", "<p>Die Müller fahren mit</p>"},
              {"2", "Καλημέρα κόσμε", "Ελληνικά νέα"},
              {"3", "Привет мир", "Новости дня"},
              {"4", "東京タワー", "夜景"},
              {"5", "Café crème", "computers and C++ &quot;quoted&quot; text"},
              {"6", "Memo", "apple, not banana; the secret plan"},
              {"7", "Secret", "apple only"}});
    // Each case is a typed text and the exact hits it must give. "cafe comput" finds article 5
    // although one word is in the title and the other in the content, while "cafe banana" finds
    // nothing because its words are in different articles.
    struct Case {
        const char* text;
        std::vector<std::string> hits;
    } cases[] = {
        {"münchen", {"article:Straßenbahn in München"}},
        {"MUNCHEN muller", {"article:Straßenbahn in München"}},  // accents and case ignored
        {"ΚΑΛΗΜ", {"article:Καλημέρα κόσμε"}},
        {"новост", {"article:Привет мир"}},  // a prefix in Cyrillic
        {"東京", {"article:東京タワー"}},
        {"cafe comput", {"article:Café crème"}},
        {"cafe banana", {}},  // every word must occur
        // Operators, quotes, column filters and stars stay words of the text.
        {"C++ \"quoted", {"article:Café crème"}},
        {"apple NOT banana", {"article:Memo"}},
        {"apple OR nothing", {}},
        {"title:secret", {}},
        {"NEAR(apple secret)", {}},
        {"* ^ \"\" ()", {}},
        {"", {}},
    };
    // The operator cases are picked so that a real operator would give another answer. "apple NOT
    // banana" would drop Memo and find Secret, but as plain words it needs "not" too, which only
    // Memo has. "apple OR nothing" would find both, and "title:secret" would find Secret. Text
    // without any letters gives no hits instead of a syntax error.
    for (const Case& c : cases) EXPECT_EQ(Find(c.text), c.hits) << c.text;
}

TEST_F(SearchTest, ItemsAreFoundByTheirTextNotTheirMarkupAndFeedItemsByTheirArticles) {
    const int32_t daily = AddBookmark("Weather Page");
    const int32_t feed = AddBookmark("News", kFileTypeFeed);
    WriteItem(daily, kToday - 2,
              "<div class=\"sunny\"><script>var hiddenword = 1;</script><style>.x{}</style>"
              "<!-- commentword --><b>Storm</b>&nbsp;warning &amp; rain &#x2603;</div>");
    WriteItem(daily, kToday - 1, "<img src=\"storm.png\">");  // no text: not indexed
    const int32_t feedItem = WriteItem(feed, kToday, "<rss><item>feedonlyword</item></rss>");
    // The word "storm" now occurs in the daily page's text, in an image name and in the article,
    // but only the first and last may count.
    Articles(feed, feedItem, {{"s", "Storm ahead", "<p>More storm</p>"}});

    const std::vector<SearchHit> hits = Dm().SearchEverything("storm");
    // Must be an ASSERT, as the lines below index into hits. The size also proves that the image
    // name gave no hit.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].Kind, SearchKind::Article);  // newest first
    EXPECT_EQ(hits[0].BookmarkTitle, "News");
    EXPECT_EQ(hits[1].Kind, SearchKind::Item);
    EXPECT_EQ(hits[1].BookmarkTitle, "Weather Page");
    EXPECT_EQ(hits[1].Day, kToday - 2);
    // The snippet is the readable text: tags are gone, &nbsp; has become a blank, and the named
    // and the numeric entity are decoded.
    EXPECT_EQ(hits[1].Snippet, "Storm warning & rain ☃");
    // These words stand in a script, a comment, an attribute, a tag name and the raw feed, in that
    // order. The last is missing because a feed item is searched through its stored articles.
    for (const char* absent : {"hiddenword", "commentword", "sunny", "div", "feedonlyword"})
        EXPECT_TRUE(Find(absent).empty()) << absent;
}

TEST_F(SearchTest, BookmarksComeFirstAndFollowRenamesAndDeletion) {
    const int32_t daily = AddBookmark("Garden Diary");
    WriteItem(daily, kToday, "<p>garden roses</p>");
    EXPECT_EQ(Find("garden"),
              (std::vector<std::string>{"bookmark:Garden Diary", "item:Garden Diary"}));
    // The record is loaded, changed and saved under its own id, so this is a rename and not a
    // second bookmark.
    Content_Info info = *Dm().LoadContent(daily);
    info.Title = "Roses";
    Dm().SaveContent(info);
    EXPECT_EQ(Find("diary"), std::vector<std::string>{});
    // The item is found by its unchanged text "garden roses", yet its hit carries the new title,
    // so an item's title must follow its bookmark.
    EXPECT_EQ(Find("roses"), (std::vector<std::string>{"bookmark:Roses", "item:Roses"}));
    Dm().DeleteContent(daily);
    EXPECT_EQ(Find("roses"), std::vector<std::string>{});
}

TEST_F(SearchTest, RowsLeaveTheIndexWithTheirItemsAndArticles) {
    const int32_t daily = AddBookmark("Daily");
    const int32_t feed = AddBookmark("Feed", kFileTypeFeed);
    const int32_t cut = WriteItem(daily, kToday, "<p>zebra crossing</p>");
    const int32_t feedItem = WriteItem(feed, kToday, "<rss/>");
    // The key "z" is used again below, which makes the second call an update of this article and
    // not a new one.
    Articles(feed, feedItem, {{"z", "Zebra news", "stripes"}});
    ASSERT_EQ(Find("zebra").size(), 2u);
    // A changed article takes its new texts into the index.
    Articles(feed, feedItem, {{"z", "Zebra news", "spots"}});
    EXPECT_TRUE(Find("stripes").empty());
    EXPECT_EQ(Find("spots"), std::vector<std::string>{"article:Zebra news"});

    Dm().DeleteRetrieved(cut);
    EXPECT_EQ(Find("zebra"), std::vector<std::string>{"article:Zebra news"});
    Dm().DeleteRetrieved(feedItem);  // its articles go with it
    EXPECT_TRUE(Find("zebra").empty());
    // Rows deleted behind the store's back leave the index too.
    const int32_t again = WriteItem(daily, kToday - 1, "<p>zebra again</p>");
    ASSERT_EQ(Find("again").size(), 1u);
    Close();
    // The delete runs on a plain connection with the store closed. It bypasses DeleteRetrieved, so
    // the index must not depend on that method for its cleanup.
    RawExec(DbPath(), "DELETE FROM Retrieved WHERE id = " + std::to_string(again));
    EXPECT_TRUE(Find("again").empty());
}

TEST_F(SearchTest, ADatabaseWithoutTheIndexGetsItBuiltOnOpenWithALogLine) {
    const int32_t daily = AddBookmark("Old Comic");
    const int32_t feed = AddBookmark("Old Feed", kFileTypeFeed);
    WriteItem(daily, kToday, "<p>vintage strip</p>");
    Articles(feed, WriteItem(feed, kToday, "<rss/>"), {{"v", "Vintage post", "<b>old</b>"}});
    Close();
    // Dropping both tables and the five triggers leaves the bookmarks, items and articles but
    // nothing of the index. A trigger left behind would still refer to the dropped tables.
    RawExec(DbPath(),
            "DROP TABLE SearchIndex; DROP TABLE SearchKeys; DROP TRIGGER SearchIndex_Article_Gone; "
            "DROP TRIGGER SearchIndex_Item_Gone; DROP TRIGGER SearchIndex_Bookmark_Gone; "
            "DROP TRIGGER SearchIndex_Bookmark_New; DROP TRIGGER SearchIndex_Bookmark_Renamed;");

    {
        // Read-only it cannot be built: the search finds nothing, and fails not.
        TDM readOnly(DataPath(), settings_, TDM::Options{5000, true});
        EXPECT_TRUE(readOnly.SearchEverything("vintage").empty());
    }
    std::vector<std::string> lines;
    // Dm() opens the store before SetLog runs, and the line is expected with no call in between. A
    // message from the opening must therefore still reach a log that is attached afterwards. The 4
    // are one article, the daily item and two bookmarks; the feed's own item is not counted.
    Dm().SetLog(
        [&](const std::string& message, int, const std::string&) { lines.push_back(message); });
    EXPECT_EQ(lines, std::vector<std::string>{
                         "Built the search index from 4 articles, items and bookmarks."});
    EXPECT_EQ(Find("vintage"),
              (std::vector<std::string>{"article:Vintage post", "item:Old Comic"}));
    // The bookmark added last comes first. The item of "Old Comic" is not among the hits, because
    // an item is matched by its own text and not by its bookmark's title.
    EXPECT_EQ(Find("old"), (std::vector<std::string>{"bookmark:Old Feed", "bookmark:Old Comic",
                                                     "article:Vintage post"}));
    // Kept current from then on; the next open builds nothing.
    WriteItem(daily, kToday + 1, "<p>fresh strip</p>");
    lines.clear();
    Reopen().SetLog(
        [&](const std::string& message, int, const std::string&) { lines.push_back(message); });
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(Find("strip"), (std::vector<std::string>{"item:Old Comic", "item:Old Comic"}));
}

// The window builds a missing index in pieces after its first paint: each
// piece is its own transaction, writes in between are kept, and a building
// cut short by a close goes on at the next open.
TEST_F(SearchTest, AMissingIndexBuiltInPiecesKeepsUpWithWritesAndGoesOnAfterAReopen) {
    const int32_t daily = AddBookmark("Old Comic");
    const int32_t feed = AddBookmark("Old Feed", kFileTypeFeed);
    const int32_t first = WriteItem(daily, kToday - 2, "<p>vintage strip one</p>");
    WriteItem(daily, kToday - 1, "<p>vintage strip two</p>");
    Articles(feed, WriteItem(feed, kToday, "<rss/>"), {{"v", "Vintage post", "<b>old</b>"}});
    Close();
    RawExec(DbPath(),
            "DROP TABLE SearchIndex; DROP TABLE SearchKeys; DROP TRIGGER SearchIndex_Article_Gone; "
            "DROP TRIGGER SearchIndex_Item_Gone; DROP TRIGGER SearchIndex_Bookmark_Gone; "
            "DROP TRIGGER SearchIndex_Bookmark_New; DROP TRIGGER SearchIndex_Bookmark_Renamed;");
    // With these options an open leaves the missing index unbuilt, and the work is done by calls
    // of BuildSearchIndexPiece.
    const TDM::Options inPieces{5000, false, true, 0};
    std::vector<std::string> lines;
    auto logTo = [&](TDM& dm) {
        dm.SetLog(
            [&](const std::string& message, int, const std::string&) { lines.push_back(message); });
    };
    {
        // The inner scope closes this store with the index half built, before the next one opens
        // the same file.
        TDM dm(DataPath(), settings_, inPieces);
        logTo(dm);
        EXPECT_TRUE(dm.SearchIndexBuilding());
        EXPECT_EQ(dm.SearchIndexPercent(), 0);
        EXPECT_TRUE(dm.SearchEverything("vintage").empty()) << "nothing indexed yet";
        // One article, then the first item.
        EXPECT_TRUE(dm.BuildSearchIndexPiece(2));
        EXPECT_GT(dm.SearchIndexPercent(), 0);
        EXPECT_LT(dm.SearchIndexPercent(), 100);
        EXPECT_EQ(dm.SearchEverything("vintage").size(), 2u);
        // Written and deleted while it builds.
        int32_t viewed = 0;
        bool replaced = false;
        // Called directly because WriteItem works on Dm(), which would be another store than dm.
        dm.WriteRetrieved("Content/x/new.htm", daily, kToday, 0, "t", "<p>vintage strip three</p>",
                          viewed, replaced);
        // This item is already in the index, so its row there must go at once; the final search
        // would otherwise show a third item.
        dm.DeleteRetrieved(first);
    }
    // A building that was cut short logs nothing; the line comes only with the end of the work.
    EXPECT_TRUE(lines.empty());
    // Set directly, so that the same options apply to this open too.
    dm_ = std::make_unique<TDM>(DataPath(), settings_, inPieces);
    logTo(Dm());
    EXPECT_TRUE(Dm().SearchIndexBuilding()) << "goes on where it was";
    // Of what is left: the second item, the new one and the two bookmarks.
    EXPECT_TRUE(Dm().BuildSearchIndexPiece(1));
    // The percentage counts from this open and not from the first: one of the four rows left is
    // done, so 25.
    EXPECT_EQ(Dm().SearchIndexPercent(), 25);
    // Three rows are left, so the bound of 20 only stops a building that never reports its end.
    int pieces = 0;
    while (Dm().BuildSearchIndexPiece(1)) ASSERT_LT(++pieces, 20);
    EXPECT_FALSE(Dm().SearchIndexBuilding());
    EXPECT_EQ(Dm().SearchIndexPercent(), 100);
    // On this open: the second item and the new one (none of them twice)
    // and the two bookmarks.
    EXPECT_EQ(lines, std::vector<std::string>{
                         "Built the search index from 4 articles, items and bookmarks."});
    EXPECT_EQ(Find("vintage"), (std::vector<std::string>{"article:Vintage post", "item:Old Comic",
                                                         "item:Old Comic"}));
    EXPECT_EQ(Find("old"), (std::vector<std::string>{"bookmark:Old Feed", "bookmark:Old Comic",
                                                     "article:Vintage post"}));
    lines.clear();
    // The new store is constructed before the assignment destroys the old one, so for a moment
    // both have the database open.
    dm_ = std::make_unique<TDM>(DataPath(), settings_, inPieces);
    EXPECT_FALSE(Dm().SearchIndexBuilding());
    // A call on a finished index is allowed and reports that there is nothing more to do.
    EXPECT_FALSE(Dm().BuildSearchIndexPiece(10));
}

TEST(SearchExpressionTest, EveryWordIsQuotedAndAPrefix) {
    // Blanks separate the words and extra ones vanish. Each word is put in quotes with a star
    // after them, which makes it a prefix. A quote inside is doubled, so a"b becomes "a""b"*, and
    // a typed star stays inside the quotes, where it is plain text.
    EXPECT_EQ(SearchExpression("  a\"b  c* "), "\"a\"\"b\"* \"c*\"*");
    // Words of punctuation alone are left out, and an empty expression means there is nothing to
    // search for.
    EXPECT_EQ(SearchExpression("-- ()"), "");
}

}  // namespace
}  // namespace pw::test
