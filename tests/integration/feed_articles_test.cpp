// A feed run reads the saved feed into articles, in the item's own commit.
#include <gtest/gtest.h>

#include <mutex>

#include "core/library/script_calls.h"
#include "integration/engine_fixture.h"

namespace pw::test {
namespace {

// windows-1252 bytes, as many feeds still are: the quotes are 0x93/0x94.
const std::string kFeedV1 =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?><rss version=\"2.0\"><channel>"
    "<title>Shop</title>"
    "<item><title>\x93Quoted\x94</title><link>/post/1</link><guid>g1</guid>"
    "<pubDate>Fri, 05 Dec 2003 09:00:00 GMT</pubDate></item>"
    "<item><title>Second</title><guid>g2</guid>"
    "<enclosure url=\"/ep.mp3\" type=\"audio/mpeg\" length=\"10\"/></item>"
    "</channel></rss>";
const std::string kFeedV2 =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?><rss version=\"2.0\"><channel>"
    "<title>Shop</title>"
    "<item><title>Third</title><guid>g3</guid></item>"
    "<item><title>Second, edited</title><guid>g2</guid></item>"
    "</channel></rss>";

class FeedArticlesTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        server.Get("/feed.xml", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.set_content(version == 1 ? kFeedV1 : kFeedV2, "application/rss+xml");
        });
    }
    void RunAgain(int32_t id) {
        Content_Info info = Bookmark(id);
        dm->SaveDownloadState(id, info.LastDownloaded, info.LastCounter, info.LastDownloadTime, 0,
                              kToday);
        Run();
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> out;
        for (const ArticleSummary& a : dm->ListArticles({})) out.push_back(a.Title);
        return out;
    }

    std::mutex mutex;
    int version = 1;
};

TEST_F(FeedArticlesTest, ARunStoresTheFeedsArticlesAndARefetchKeepsTheirReadState) {
    const int32_t id = AddBookmark("Shop", BuildDownloadRssCall(Url("/feed.xml")), kFileTypeFeed);
    std::vector<int32_t> notices;
    dm->OnArticlesStored = [&](int32_t contentId) { notices.push_back(contentId); };
    Run();
    ASSERT_EQ(Items().size(), 1u) << log.All();
    EXPECT_EQ(notices, (std::vector<int32_t>{id}));
    // Unknown dates last; the legacy charset read as UTF-8.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"\u201cQuoted\u201d", "Second"}));
    std::vector<ArticleSummary> list = dm->ListArticles({});
    // Relative addresses against the feed's own address.
    EXPECT_EQ(list[0].Link, Url("/post/1"));
    std::optional<Article> second = dm->ReadArticle(list[1].id);
    ASSERT_TRUE(second && second->Enclosures.size() == 1);
    EXPECT_EQ(second->Enclosures[0].Url, Url("/ep.mp3"));
    EXPECT_EQ(second->FeedTitle, "Shop");
    dm->SetArticleRead(list[1].id, true);

    {
        std::lock_guard lock(mutex);
        version = 2;
    }
    RunAgain(id);
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"\u201cQuoted\u201d", "Third", "Second, edited"}));
    EXPECT_TRUE(dm->ReadArticle(list[1].id)->Read);
    EXPECT_EQ(dm->UnreadArticleCounts(), (std::map<int32_t, int64_t>{{id, 2}}));
    EXPECT_FALSE(log.Has("", kLogError)) << log.All();
}

}  // namespace
}  // namespace pw::test
