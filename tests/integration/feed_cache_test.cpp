// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds fetched again ask whether they changed (conditional GET) and an
// unchanged feed costs a 304.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "core/base/paths.h"
#include "core/engine/http_cache.h"
#include "core/library/script_calls.h"
#include "core/storage/sqlite_db.h"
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
    // The body the cache keeps for /feed.xml, read or replaced in its database.
    std::string CacheBody() const { return KeptBody(home / "Data/", Url("/feed.xml")); }
    void SetCacheBody(const std::string& bytes) const {
        SqliteDb db = SqliteDb::Open(home / "Data/httpcache.db", {});
        auto q = db.Use("UPDATE HttpBodies SET Body = ? WHERE Url = ?");
        q->BindBlob(1, bytes).BindText(2, Url("/feed.xml"));
        q->Run();
        ASSERT_EQ(db.Changes(), 1);
    }
    static std::string KeptBody(const std::string& folder, const std::string& url) {
        SqliteDb db = SqliteDb::Open(folder + "httpcache.db", {});
        auto q = db.Use("SELECT Body FROM HttpBodies WHERE Url = ?");
        q->BindText(1, url);
        return q->Step() ? q->Text(0) : std::string();
    }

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
    ASSERT_EQ(CacheBody(), kFeedV1) << log.All();

    // A body of the right size but other bytes, or one cut short: the 304
    // cannot be used, so the feed is asked for again without a validator.
    SetCacheBody(std::string(kFeedV1.size(), 'x'));
    RunAgain(id);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"", "\"v1\"", ""}));
    SetCacheBody("<rss");
    RunAgain(id);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"", "\"v1\"", "", "\"v1\"", ""}));
    EXPECT_EQ(ReadFile(FeedFile()), kFeedV1);

    // A cache database that is not one: a plain GET, and no error.
    processors.clear();  // a new processor opens the cache again
    WriteFile(home / "Data/httpcache.db", std::string(4096, 'j'));
    RunAgain(id);
    EXPECT_EQ(Sent().back(), "");
    EXPECT_EQ(Sent().size(), 6u);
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

// Many feeds behind one server: /many?n=K answers feed K with the ETag "K"
// and 304 to a request that carries it back. Counts what it answered.
class ManyFeedsTest : public FeedCacheTest {
  protected:
    void SetUp() override {
        FeedCacheTest::SetUp();
        server.Get("/many", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string n = req.get_param_value("n");
            const std::string etag = "\"" + n + "\"";
            std::lock_guard lock(mutex);
            if (req.get_header_value("If-None-Match") == etag) {
                ++answered[304];
                res.status = 304;
                return;
            }
            ++answered[200];
            res.set_header("ETag", etag);
            res.set_content(ManyFeed(n), "application/rss+xml");
        });
    }
    static std::string ManyFeed(const std::string& n) {
        return "<rss version=\"2.0\"><channel><title>Feed " + n + "</title></channel></rss>";
    }
    std::string ManyUrl(int n) const { return Url("/many?n=" + std::to_string(n)); }
    std::map<int, int> Answered() {
        std::lock_guard lock(mutex);
        return std::exchange(answered, {});
    }

    // One run of `cache` over feeds [from, to); each body must be the
    // feed's own text, whether fetched or kept. The answers are those the
    // server gives, made here: 20,000 loopback requests would take minutes
    // in this build, and the requests themselves are what the engine tests
    // below send through the real client.
    void FetchAll(HttpCache& cache, int from, int to, bool close = true) {
        int n = 0;
        const HttpCache::Fetcher fetch = [&](const std::string& conditions, std::string& body) {
            const std::string etag = "\"" + std::to_string(n) + "\"";
            HttpResult result;
            std::lock_guard lock(mutex);
            if (conditions == "If-None-Match: " + etag + "\r\n") {
                ++answered[304];
                result.status = 304;
                result.failure = HttpFailure::Status;
                return result;
            }
            EXPECT_EQ(conditions, "");
            ++answered[200];
            result.ok = true;
            result.status = 200;
            result.headers.Add("ETag", etag);
            body = ManyFeed(std::to_string(n));
            return result;
        };
        for (n = from; n < to; ++n) {
            std::string body;
            const HttpResult result = cache.Fetch(ManyUrl(n), body, fetch);
            ASSERT_TRUE(result.ok) << n;
            ASSERT_EQ(body, ManyFeed(std::to_string(n)));
        }
        if (close) cache.Close();
    }

    std::map<int, int> answered;  // status -> how many
};

// The bound applies only to what a run did not use: a collection far larger
// than the bound is answered 304 throughout on every later run, and only
// entries left unused go.
TEST_F(ManyFeedsTest, ACollectionOverTheBoundIsAnswered304EveryRunAfterTheFirst) {
    constexpr int kFeeds = 20000;
    HttpCache::Limits limits;
    limits.maxBytes = 64 * 1024;  // about 1,000 of the 20,000 bodies
    limits.keepRecent = std::chrono::seconds(0);
    {
        HttpCache cache(home / "Data/", limits);
        FetchAll(cache, 0, kFeeds);
    }
    EXPECT_EQ(Answered(), (std::map<int, int>{{200, kFeeds}}));
    {
        HttpCache cache(home / "Data/", limits);
        FetchAll(cache, 0, kFeeds);
    }
    EXPECT_EQ(Answered(), (std::map<int, int>{{304, kFeeds}}));

    // A run that needs only the first half: the other half was not used, so
    // it goes, bodies and all, while what this run used stays.
    {
        HttpCache cache(home / "Data/", limits);
        FetchAll(cache, 0, kFeeds / 2);
    }
    EXPECT_EQ(Answered(), (std::map<int, int>{{304, kFeeds / 2}}));
    HttpCache cache(home / "Data/", limits);
    for (int n : {0, kFeeds / 2 - 1}) EXPECT_TRUE(cache.Has(ManyUrl(n))) << n;
    for (int n : {kFeeds / 2, kFeeds - 1}) {
        EXPECT_FALSE(cache.Has(ManyUrl(n))) << n;
        EXPECT_EQ(KeptBody(home / "Data/", ManyUrl(n)), "") << n;
    }
    FetchAll(cache, 0, kFeeds / 2);
    EXPECT_EQ(Answered(), (std::map<int, int>{{304, kFeeds / 2}}));
}

// A body kept in this run, before it is written, answers a 304 as well; a
// cache of the earlier kind (validators beside a folder of body files) is
// dropped, files and all, and its feeds are asked plainly once.
TEST_F(ManyFeedsTest, ABodyNotYetWrittenAndACacheOfTheEarlierKind) {
    {
        HttpCache cache(home / "Data/");
        FetchAll(cache, 0, 3, /*close=*/false);
        FetchAll(cache, 0, 3);
    }
    EXPECT_EQ(Answered(), (std::map<int, int>{{200, 3}, {304, 3}}));

    ASSERT_TRUE(ForceFolders(home / "Old/httpcache/"));
    SqliteDb old = SqliteDb::Open(home / "Old/httpcache.db", {});
    old.Exec(
        "CREATE TABLE HttpCache (Url TEXT PRIMARY KEY, ETag TEXT NOT NULL, LastModified TEXT "
        "NOT NULL, Size INTEGER NOT NULL, Hash INTEGER NOT NULL, Used INTEGER NOT NULL)");
    auto row = old.Use("INSERT INTO HttpCache VALUES (?, '\"0\"', '', 10, 0, 0)");
    row->BindText(1, ManyUrl(0));
    row->Run();
    WriteFile(home / "Old/httpcache/0123456789abcdef.body", "0123456789");
    for (int round = 0; round < 2; ++round) {
        HttpCache cache(home / "Old/");
        FetchAll(cache, 0, 1);
    }
    EXPECT_EQ(Answered(), (std::map<int, int>{{200, 1}, {304, 1}}));
    EXPECT_FALSE(FolderExists(home / "Old/httpcache/"));
}

// Within the recent past nothing goes for size: a run that fetched only
// some feeds keeps the others of yesterday's run.
TEST_F(ManyFeedsTest, FeedsUsedRecentlyStayWhenARunFetchesOthers) {
    HttpCache::Limits limits;
    limits.maxBytes = 1024;
    {
        HttpCache cache(home / "Data/", limits);
        FetchAll(cache, 0, 200);
    }
    {
        HttpCache cache(home / "Data/", limits);
        FetchAll(cache, 0, 10);
    }
    Answered();
    HttpCache cache(home / "Data/", limits);
    FetchAll(cache, 0, 200);
    EXPECT_EQ(Answered(), (std::map<int, int>{{304, 200}}));
}

// Processors of one run share the cache; with a bound far below what the
// feeds need, the second run is still all 304s, saves nothing new and
// reports nothing.
TEST_F(ManyFeedsTest, ProcessorsSharingTheCacheGet304ForEveryFeed) {
    constexpr int kFeeds = 120;
    std::vector<int32_t> ids;
    for (int n = 0; n < kFeeds; ++n)
        ids.push_back(AddBookmark("Many " + std::to_string(n), BuildDownloadRssCall(ManyUrl(n)),
                                  kFileTypeFeed));
    HttpCache::Limits limits;
    limits.maxBytes = 512;
    limits.keepRecent = std::chrono::seconds(0);
    HttpCache cache(home / "Data/", limits);
    for (int tag = 0; tag < 4; ++tag) NewProcessor(tag).UseHttpCache(&cache);
    const auto runAll = [&] {
        ASSERT_TRUE(cache.Open());
        const DateTime now = TheClock().Now();
        dm->OpenSubscribedTable(now.day, now.day, now.seconds);
        const int before = completed;
        for (auto& processor : processors) processor->Activate();
        ASSERT_TRUE(
            main.PumpUntil([&] { return completed == before + 4; }, std::chrono::minutes(2)))
            << log.All();
        cache.Close();
    };
    runAll();
    EXPECT_EQ(Answered(), (std::map<int, int>{{200, kFeeds}})) << log.All();
    ASSERT_EQ(ItemStatuses().size(), static_cast<size_t>(kFeeds));
    for (int32_t id : ids) {
        Content_Info info = Bookmark(id);
        dm->SaveDownloadState(id, info.LastDownloaded, info.LastCounter, info.LastDownloadTime, 0,
                              kToday);
    }
    runAll();
    EXPECT_EQ(Answered(), (std::map<int, int>{{304, kFeeds}})) << log.All();
    EXPECT_EQ(ItemStatuses().size(), static_cast<size_t>(kFeeds));
    EXPECT_EQ(Items().size(), static_cast<size_t>(kFeeds));
    EXPECT_FALSE(log.Has("HTTP cache off", kLogDebug)) << log.All();
    processors.clear();  // before the cache they use
}

// A cache opening a new database while another connection writes to it
// waits its turn instead of turning itself off.
TEST_F(FeedCacheTest, ACacheOpeningWhileTheDatabaseIsBusyStaysOn) {
    // A writer holds the new database while the cache opens (turning a
    // database to WAL then fails at once, whatever the busy time-out); it
    // lets go after a moment.
    ASSERT_TRUE(ForceFolders(home / "Busy/"));
    SqliteDb other = SqliteDb::Open(home / "Busy/httpcache.db", {});
    other.Exec("CREATE TABLE Other (x)");
    other.Exec("BEGIN IMMEDIATE");
    other.Exec("INSERT INTO Other VALUES (1)");
    std::atomic<bool> opened{false};
    std::atomic<bool> done{false};
    std::thread opener([&] {
        opened = HttpCache(home / "Busy/").Open();
        done = true;
        main.Wake();
    });
    main.PumpUntil([&] { return done.load(); }, std::chrono::milliseconds(300));
    other.Exec("COMMIT");
    main.PumpUntil([&] { return done.load(); }, std::chrono::seconds(30));
    opener.join();
    EXPECT_TRUE(opened.load());
    EXPECT_FALSE(log.Has("HTTP cache off", kLogDebug)) << log.All();
}

}  // namespace
}  // namespace pw::test
