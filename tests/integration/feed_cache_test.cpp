// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds fetched again ask whether they changed (conditional GET) and an
// unchanged feed costs a 304.
#include <gtest/gtest.h>

#include <mutex>

#include "core/base/paths.h"
#include "core/engine/http_cache.h"
#include "core/library/script_calls.h"
#include "integration/engine_fixture.h"
#include "support/temp_home.h"

namespace pw::test {
namespace {

const std::string kFeedV1 = "<rss version=\"2.0\"><channel><title>One</title></channel></rss>";
const std::string kFeedV2 = "<rss version=\"2.0\"><channel><title>Two</title></channel></rss>";

// Answers /feed.xml with the current feed and one validator, and with 304
// only when the request carries exactly that validator.
class FeedCacheTest : public EngineTest {
  public:
    struct Kind {
        const char* answerHeader;   // what the server sends
        const char* requestHeader;  // what a conditional GET carries back
    };

  protected:
    void ServeFeed(const Kind& kind) {
        server.Get("/feed.xml", [this, kind](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            const std::string validator = "\"v" + std::to_string(version) + "\"";
            sent.push_back(req.get_header_value(kind.requestHeader));
            if (sent.back() == validator) {
                res.status = 304;
                return;
            }
            res.set_header(kind.answerHeader, validator);
            res.set_content(version == 1 ? kFeedV1 : kFeedV2, "application/rss+xml");
        });
    }

    // Makes the feed due again and runs it.
    void RunAgain(int32_t id) {
        Content_Info info = Bookmark(id);
        dm->SaveDownloadState(id, info.LastDownloaded, info.LastCounter, info.LastDownloadTime, 0,
                              kToday);
        Run();
    }

    std::vector<std::string> Sent() {
        std::lock_guard lock(mutex);
        return sent;
    }
    std::string FeedFile() const { return FeaturePath("News") + "News-120503.RSS"; }
    std::string CacheBody() const { return HttpCache(home / "Data/").BodyPath(Url("/feed.xml")); }

    std::mutex mutex;
    int version = 1;
    std::vector<std::string> sent;  // the validator each request carried
};

// Either validator works: an ETag or a Last-Modified date.
class FeedValidatorTest : public FeedCacheTest,
                          public ::testing::WithParamInterface<FeedCacheTest::Kind> {};

INSTANTIATE_TEST_SUITE_P(
    Validators, FeedValidatorTest,
    ::testing::Values(FeedCacheTest::Kind{"ETag", "If-None-Match"},
                      FeedCacheTest::Kind{"Last-Modified", "If-Modified-Since"}),
    [](const auto& param) { return std::string(param.index == 0 ? "ETag" : "LastModified"); });

TEST_P(FeedValidatorTest, AnUnchangedFeedIsAnswered304AndAChangedOneInFull) {
    ServeFeed(GetParam());
    const int32_t id = AddBookmark("News", BuildDownloadRssCall(Url("/feed.xml")), kFileTypeFeed);
    Run();
    ASSERT_EQ(Items().size(), 1u) << log.All();
    const int32_t itemId = Items()[0].id;
    dm->MarkViewed(itemId, kToday);

    // Unchanged: 304, nothing saved or reported again, the item stays seen.
    RunAgain(id);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"", "\"v1\""}));
    EXPECT_EQ(ItemStatuses().size(), 1u);
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(Items()[0].id, itemId);
    EXPECT_EQ(Items()[0].Viewed, 1);
    EXPECT_EQ(ReadFile(FeedFile()), kFeedV1);
    EXPECT_FALSE(log.Has("", kLogError)) << log.All();

    // Changed: the old validator gets the whole new feed, which replaces the
    // day's item and shows as new.
    {
        std::lock_guard lock(mutex);
        version = 2;
    }
    RunAgain(id);
    EXPECT_EQ(Sent().back(), "\"v1\"");
    EXPECT_EQ(ReadFile(FeedFile()), kFeedV2);
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(Items()[0].Viewed, 0);
    ASSERT_EQ(ItemStatuses().size(), 2u);
    EXPECT_EQ(ItemStatuses().back().viewed, 0);
}

TEST_F(FeedCacheTest, ADamagedOrMissingCacheMeansAPlainFetch) {
    ServeFeed({"ETag", "If-None-Match"});
    const int32_t id = AddBookmark("News", BuildDownloadRssCall(Url("/feed.xml")), kFileTypeFeed);
    Run();
    ASSERT_TRUE(FileExists(CacheBody())) << log.All();

    // A body of the right size but other bytes: the 304 cannot be used, so
    // the feed is asked for again without a validator.
    WriteFile(CacheBody(), std::string(ReadFile(CacheBody()).size(), 'x'));
    RunAgain(id);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"", "\"v1\"", ""}));

    // A body cut short is noticed before asking: a plain GET.
    WriteFile(CacheBody(), "<rss");
    RunAgain(id);
    EXPECT_EQ(Sent().back(), "");

    // A cache database that is not one: a plain GET, and no error.
    processors.clear();  // a new processor opens the cache again
    WriteFile(home / "Data/httpcache.db", std::string(4096, 'j'));
    RunAgain(id);
    EXPECT_EQ(Sent().back(), "");
    EXPECT_EQ(Sent().size(), 5u);
    // Every run found the same feed: one item, never an error.
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_EQ(ItemStatuses().size(), 1u);
    EXPECT_FALSE(log.Has("", kLogError)) << log.All();
}

// A feed whose charset only the HTTP header names is kept converted: the 304
// carries no charset, so the kept text must already be UTF-8.
TEST_F(FeedCacheTest, AConvertedFeedAnswered304StaysTheSameText) {
    const std::string latin1Feed =
        "<rss version=\"2.0\"><channel><title>Caf\xE9</title></channel></rss>";
    const std::string utf8Feed =
        "<rss version=\"2.0\"><channel><title>Caf\xC3\xA9</title></channel></rss>";
    server.Get("/feed.xml", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        sent.push_back(req.get_header_value("If-None-Match"));
        if (sent.back() == "\"v1\"") {
            res.status = 304;
            return;
        }
        res.set_header("ETag", "\"v1\"");
        res.set_content(latin1Feed, "application/rss+xml; charset=windows-1252");
    });
    const int32_t id = AddBookmark("News", BuildDownloadRssCall(Url("/feed.xml")), kFileTypeFeed);
    Run();
    ASSERT_EQ(ReadFile(FeedFile()), utf8Feed) << log.All();

    RunAgain(id);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"", "\"v1\""}));
    EXPECT_EQ(ReadFile(FeedFile()), utf8Feed);
    EXPECT_EQ(ItemStatuses().size(), 1u);
    EXPECT_FALSE(log.Has("", kLogError)) << log.All();
}

}  // namespace
}  // namespace pw::test
