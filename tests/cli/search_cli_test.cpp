// SPDX-License-Identifier: GPL-3.0-or-later
// pagewren-cli search, end to end on a temporary home.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/exchange/feed_bookmark.h"
#include "core/storage/tdm.h"
#include "support/bookmarks.h"
#include "support/child_process.h"
#include "support/temp_home.h"

namespace pw {
namespace {

// Runs the real command line program as a child process and checks the lines its search prints.
// SetUp fills a temporary home through the storage layer with a feed holding one article, and a
// bookmark holding one retrieved page. Both texts contain "lunar", while other words occur in just
// one record, so the number of hits shows which records matched. Cli starts the program on that
// home, and Lines turns a successful run into one string a hit.
class SearchCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GlobalSettings settings;
        // A local, so the database is closed when SetUp ends, before the child process opens the
        // same folder.
        TDM dm(home / "Data/", settings);
        // The tab in the title would add a column to the output if it were printed as it is; the
        // test expects "Night News".
        Content_Info feed = NewFeedBookmark("Night\tNews", "http://example.org/f", 37620);
        dm.SaveContent(feed);
        int32_t viewed = 0;
        bool replaced = false;
        const int32_t feedItem =
            dm.WriteRetrieved("n.RSS", feed.id, 37620, 0, "n", "", viewed, replaced);
        ParsedFeed parsed;
        parsed.Articles.push_back(ParsedArticle{"m1",
                                                "Moon landing",
                                                "http://example.org/m1",
                                                "",
                                                1070616600,
                                                "<p>The lunar\nmodule</p>",
                                                "",
                                                "",
                                                {}});
        dm.StoreArticles(feed.id, feedItem, parsed);
        Content_Info page = test::SubscribedBookmark("Sky Page", "download() {}");
        dm.SaveContent(page);
        itemId = dm.WriteRetrieved("s.htm", page.id, 37600, 0, "s",
                                   "<div>Lunar eclipse <i>tonight</i></div>", viewed, replaced);
        pageId = page.id;
    }

    test::ProcessResult Cli(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {PAGEWREN_CLI, "--home", home.Path()};
        argv.insert(argv.end(), args.begin(), args.end());
        // The fixed time zone makes the article's time, 1070616600, print as 2003-12-05 09:30:00
        // on any machine.
        return test::RunProcess(argv, {}, {"TZ=UTC"});
    }
    std::vector<std::string> Lines(const std::vector<std::string>& args) {
        test::ProcessResult r = Cli(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string out = Trim(r.out);
        // No output must count as no hits, so it is answered here without relying on how Split
        // treats an empty text.
        return out.empty() ? std::vector<std::string>{} : Split(out, '\n');
    }

    test::TempHome home;
    int32_t itemId = 0, pageId = 0;
};

TEST_F(SearchCliTest, OneHitALineWithEveryColumn) {
    // Words of several arguments are one text; every line has six columns, and
    // tabs and line breaks of titles and texts cannot break them.
    const std::vector<std::string> hits = Lines({"search", "LUN"});
    // "LUN" has to match part of a word in either case: "lunar" in the article, "Lunar" in the
    // page.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].substr(0, 8), "article\t");
    EXPECT_NE(hits[0].find("\tNight News\tMoon landing\t2003-12-05 09:30:00\tThe lunar module"),
              std::string::npos)
        << hits[0];
    EXPECT_EQ(hits[1], "item\t" + std::to_string(itemId) +
                           "\tSky Page\tSky Page\t2002-12-10\tLunar eclipse tonight");
    // Both words must occur in one record; the article has no "tonight", which leaves the page.
    EXPECT_EQ(Lines({"search", "lunar", "tonight"}).size(), 1u);
    // The item line also shows "Sky Page", yet only the bookmark is a hit, and its date column
    // stays empty.
    EXPECT_EQ(Lines({"search", "sky"}),
              std::vector<std::string>{"bookmark\t" + std::to_string(pageId) +
                                       "\tSky Page\tSky Page\t\tSky Page"});
}

TEST_F(SearchCliTest, QuerySyntaxIsPlainTextAndAnEmptyTextIsAUsageError) {
    // Marks around a word leave the word; operators are words that must occur.
    for (const char* text : {"\"lunar", "lunar*", "-lunar", "lunar)", "{lunar}", "lunar^"})
        EXPECT_EQ(Lines({"search", text}).size(), 2u) << text;
    // Read as query syntax, "lunar OR nowhere" would find both records and "lunar NOT module" the
    // page, so an empty result shows that the operators are plain words.
    for (const char* text : {"title:moon", "nowhere", "lunar OR nowhere", "lunar NOT module"})
        EXPECT_TRUE(Lines({"search", text}).empty()) << text;
    const test::ProcessResult r = Cli({"search", "  "});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("search needs a text to look for"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace pw
