// SPDX-License-Identifier: GPL-3.0-or-later
// A feed run reads the saved feed into articles, in the item's own commit.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <atomic>
#include <mutex>

#include "core/base/paths.h"
#include "core/engine/enclosure_download.h"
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
// Compared with the first version, g1 is gone, g2 has a new title and no enclosure, and g3 is new.
// One refetch thus covers a dropped, an edited and an added article.
const std::string kFeedV2 =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?><rss version=\"2.0\"><channel>"
    "<title>Shop</title>"
    "<item><title>Third</title><guid>g3</guid></item>"
    "<item><title>Second, edited</title><guid>g2</guid></item>"
    "</channel></rss>";

// Serves one of two versions of the same feed, chosen by `version`, so that a second run meets
// changed articles under the same address.
class FeedArticlesTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        server.Get("/feed.xml", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.set_content(version == 1 ? kFeedV1 : kFeedV2, "application/rss+xml");
        });
    }
    // Makes the bookmark due again without moving the clock: the last-download fields are written
    // back as they were, and only the next download is set, to time 0 of the current day.
    void RunAgain(int32_t id) {
        Content_Info info = Bookmark(id);
        dm->SaveDownloadState(id, info.LastDownloaded, info.LastCounter, info.LastDownloadTime, 0,
                              kToday);
        Run();
    }
    // Keeps the order in which the library lists the articles, so the tests check sorting along
    // with the titles.
    std::vector<std::string> Titles() {
        std::vector<std::string> out;
        for (const ArticleSummary& a : dm->ListArticles({})) out.push_back(a.Title);
        return out;
    }

    // Guards `version`, which the server's handler reads on its own thread.
    std::mutex mutex;
    int version = 1;
};

TEST_F(FeedArticlesTest, ARunStoresTheFeedsArticlesAndARefetchKeepsTheirReadState) {
    const int32_t id = AddBookmark("Shop", BuildDownloadRssCall(Url("/feed.xml")), kFileTypeFeed);
    std::vector<int32_t> notices;
    // Collects the id from each notice. The lambda refers to the local vector, and the check after
    // the first run expects exactly one notice for the one feed.
    dm->OnArticlesStored = [&](int32_t contentId) { notices.push_back(contentId); };
    Run();
    ASSERT_EQ(Items().size(), 1u) << log.All();
    EXPECT_EQ(notices, (std::vector<int32_t>{id}));
    // Unknown dates last; the legacy charset read as UTF-8.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"\u201cQuoted\u201d", "Second"}));
    // Taken before the refetch and used again after it: list[1].id must still lead to the same
    // article once its title has changed.
    std::vector<ArticleSummary> list = dm->ListArticles({});
    // Relative addresses against the feed's own address.
    EXPECT_EQ(list[0].Link, Url("/post/1"));
    std::optional<Article> second = dm->ReadArticle(list[1].id);
    // Stops the test before the optional or the first enclosure is used if either is missing.
    ASSERT_TRUE(second && second->Enclosures.size() == 1);
    EXPECT_EQ(second->Enclosures[0].Url, Url("/ep.mp3"));
    EXPECT_EQ(second->FeedTitle, "Shop");
    dm->SetArticleRead(list[1].id, true);

    {
        // The block ends the lock before the run starts. The handler takes the same mutex, so
        // holding it across the run would leave the request waiting.
        std::lock_guard lock(mutex);
        version = 2;
    }
    RunAgain(id);
    // The article with guid g1 is no longer in the feed but stays in the library. It has the only
    // date, so it comes before the two undated ones.
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"\u201cQuoted\u201d", "Third", "Second, edited"}));
    // Matched by its guid, the edited article keeps its id and its read mark.
    EXPECT_TRUE(dm->ReadArticle(list[1].id)->Read);
    // Two of the three are unread: the quoted one, which was never opened, and the new third one.
    EXPECT_EQ(dm->UnreadArticleCounts(), (std::map<int32_t, int64_t>{{id, 2}}));
    EXPECT_FALSE(log.Has("", kLogError)) << log.All();
}

TEST_F(FeedArticlesTest, RulesOfTheFeedAndItsGroupActOnArticlesAsARunBringsThem) {
    const int32_t group = dm->AddGroup("Shops");
    const int32_t id = AddBookmark("Shop", BuildDownloadRssCall(Url("/feed.xml")), kFileTypeFeed);
    dm->SetContentGroup(id, group);
    // The feed's own rule hides by word: "quoted" matches the title although that is capitalised
    // and wrapped in curly quotes.
    dm->SaveFeedRules({RuleOwnerKind::Bookmark, id},
                      {{RuleField::Title, RuleMatch::Words, "quoted", RuleAction::Hide}});
    // The group's rule reaches the feed through SetContentGroup above. Its pattern matches
    // "Second" regardless of case.
    dm->SaveFeedRules({RuleOwnerKind::Group, group},
                      {{RuleField::Any, RuleMatch::Regex, "^second", RuleAction::MarkRead}});
    Run();
    ASSERT_EQ(Items().size(), 1u) << log.All();
    EXPECT_EQ(Titles(), std::vector<std::string>{"Second"});
    EXPECT_TRUE(dm->ListArticles({})[0].Read);
    EXPECT_EQ(dm->HiddenArticleCount(id), 1);
    // One article is marked read and the other is hidden; a hidden article doesn't count as
    // unread.
    EXPECT_TRUE(dm->UnreadArticleCounts().empty());

    // The next fetch: the new article is unread, the known ones keep their marks.
    {
        std::lock_guard lock(mutex);
        version = 2;
    }
    // Saving an empty list takes the group's rules away. "Second, edited" would match the old
    // pattern again, so only without the rule does its read mark show that the earlier one was
    // kept.
    dm->SaveFeedRules({RuleOwnerKind::Group, group}, {});
    RunAgain(id);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Third", "Second, edited"}));
    // The one unread article is "Third".
    EXPECT_EQ(dm->UnreadArticleCounts(), (std::map<int32_t, int64_t>{{id, 1}}));
    EXPECT_EQ(dm->HiddenArticleCount(id), 1);
    EXPECT_FALSE(log.Has("", kLogError)) << log.All();
}

// The known size serves as the length stated in the feeds and as the total expected from the
// progress calls.
const std::string kEpisode(20000, 'e');

// Enclosures served beside the feeds: one small, one past a feed's limit.
class EnclosureTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        server.Get("/media/ep.mp3", [this](const httplib::Request&, httplib::Response& res) {
            ++episodeRequests;
            res.set_content(kEpisode, "audio/mpeg");
        });
        server.Get("/media/big.mp3", [this](const httplib::Request&, httplib::Response& res) {
            ++bigRequests;
            // 2 << 20 is 2,097,152 bytes, twice the 1 MB the tests set as the limit.
            res.set_content(std::string(2 << 20, 'b'), "audio/mpeg");
        });
        server.Get("/feed.xml", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.set_content(feed, "application/rss+xml");
        });
    }
    // The guid doubles as the title. `length` is only what the feed claims and needn't match what
    // the server sends for that address.
    static std::string Item(const std::string& guid, const std::string& url, int64_t length) {
        return "<item><title>" + guid + "</title><guid>" + guid + "</guid><enclosure url=\"" + url +
               "\" type=\"audio/mpeg\" length=\"" + std::to_string(length) + "\"/></item>";
    }
    void SetFeed(const std::string& items) {
        std::lock_guard lock(mutex);
        feed = "<rss version=\"2.0\"><channel><title>Cast</title>" + items + "</channel></rss>";
    }
    void RunAgain(int32_t id) {
        Content_Info info = Bookmark(id);
        dm->SaveDownloadState(id, info.LastDownloaded, info.LastCounter, info.LastDownloadTime, 0,
                              kToday);
        Run();
    }
    // Returns an empty list if the folder can't be opened. Names that start with a period are
    // skipped, "." and ".." among them.
    static std::vector<std::string> Files(const std::string& folder) {
        std::vector<std::string> names;
        if (std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir); dir) {
            while (dirent* entry = readdir(dir.get()))
                if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        }
        // readdir gives no fixed order; sorting lets two listings of the same folder be compared
        // directly.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Counted on the server's threads and read by the test, hence atomic.
    std::atomic<int> episodeRequests{0};
    std::atomic<int> bigRequests{0};
    std::mutex mutex;
    std::string feed;
};

TEST_F(EnclosureTest, ADownloadSavesWholeFilesUnderFreeNamesAndLeavesNothingWhenItFails) {
    HttpClient client;
    // The test doesn't create this folder, so the download has to make it before it can save.
    const std::string folder = home / "Content/Cast/";
    std::vector<std::pair<uint64_t, uint64_t>> progress;
    EnclosureDownloadResult r = DownloadEnclosure(
        client, Url("/media/ep.mp3"), folder, 20000,
        [&](uint64_t bytes, uint64_t total) { progress.emplace_back(bytes, total); });
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.path, folder + "ep.mp3");
    EXPECT_EQ(ReadFile(r.path), kEpisode);
    // back() on an empty vector is undefined, so the test stops here if no progress was reported.
    // Only the last report is checked, where the bytes received equal the total.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), (std::pair<uint64_t, uint64_t>{20000, 20000}));

    // Never over a file that is there.
    EnclosureDownloadResult again = DownloadEnclosure(client, Url("/media/ep.mp3"), folder, 0);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_NE(again.path, r.path);
    EXPECT_EQ(ReadFile(again.path), kEpisode);

    // Failures leave no file, not even the part.
    const std::vector<std::string> before = Files(folder);
    EnclosureDownloadResult missing = DownloadEnclosure(client, Url("/media/none.mp3"), folder, 0);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find(Url("/media/none.mp3")), std::string::npos) << missing.error;
    // From here on the client carries the limit made with 1, which the 2 MiB file exceeds. The
    // call itself states a length of 0, so the feed's claim plays no part in the failure.
    client.SetTimeouts(EnclosureTimeouts(settings, 1));
    EnclosureDownloadResult big = DownloadEnclosure(client, Url("/media/big.mp3"), folder, 0);
    EXPECT_FALSE(big.ok);
    // An address that isn't fetched over HTTP fails as well, rather than copying a local file.
    EnclosureDownloadResult local = DownloadEnclosure(client, "file:///etc/passwd", folder, 0);
    EXPECT_FALSE(local.ok);
    EXPECT_EQ(Files(folder), before);
}

TEST(EnclosureFileNameTest, TheNameIsOnePartOfTheFeedsFolder) {
    // Query and fragment are cut off, and percent signs stay undecoded, so "%20" can't turn into
    // another character. Without a last path part the name is "enclosure"; ".." becomes "_", and a
    // leading period is dropped.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://example.org/a/b/ep%201.mp3?x=1#f", "ep%201.mp3"},
        {"http://example.org/", "enclosure"},
        {"http://example.org", "enclosure"},
        {"http://example.org/a/..", "_"},
        {"http://example.org/.hidden", "hidden"},
    };
    for (const auto& [url, name] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(EnclosureFileName(url), name);
    }
}

TEST(FeedContentFolderTest, TheFeedsTitleGoesInPathSafe) {
    GlobalSettings s;
    s.FeaturePathName = "Content/%TITLE%/";
    // The slashes and the ".." are taken out of the title, so it stays a single folder name. A
    // relative pattern goes under the home folder.
    EXPECT_EQ(FeedContentFolder(s, "/h/", "../My/Cast"), "/h/Content/MyCast/");
    s.FeaturePathName = "/srv/pod/%title%";
    // An absolute pattern ignores the home folder. The variable works in lower case too, and the
    // missing slash at the end is added.
    EXPECT_EQ(FeedContentFolder(s, "/h/", "Cast"), "/srv/pod/Cast/");
}

TEST_F(EnclosureTest, AFeedWithTheOptionFetchesNewEnclosuresUpToItsSize) {
    SetFeed(Item("one", Url("/media/ep.mp3"), 20000) + Item("two", Url("/media/big.mp3"), 2 << 20));
    const int32_t id = AddBookmark("Cast", BuildDownloadRssCall(Url("/feed.xml")), kFileTypeFeed);
    // Turns the option on with a limit of 1 MB. It is set before the first run, so that run
    // already fetches.
    dm->SaveFeedOptions(id, FeedOptions{true, 1});
    Run();
    EXPECT_EQ(Files(FeaturePath("Cast")).size(), 2u);  // the feed item and ep.mp3
    EXPECT_EQ(ReadFile(FeaturePath("Cast") + "ep.mp3"), kEpisode);
    EXPECT_EQ(bigRequests, 0);  // its stated length is past the feed's 1 MB
    EXPECT_FALSE(log.Has("", kLogError)) << log.All();

    // Changed feed: only the new article's enclosure is fetched.
    SetFeed(Item("three", Url("/media/ep.mp3?second"), 100) +
            Item("one", Url("/media/ep.mp3"), 20000));
    // Frees the name, so finding ep.mp3 after the next run shows that it was downloaded anew.
    std::remove((FeaturePath("Cast") + "ep.mp3").c_str());
    RunAgain(id);
    // One request from each run. Article "one" is still in the feed and its file is gone, but it
    // is already known and isn't fetched again.
    EXPECT_EQ(episodeRequests, 2);
    EXPECT_EQ(ReadFile(FeaturePath("Cast") + "ep.mp3"), kEpisode);

    // Without the option nothing is fetched.
    dm->SaveFeedOptions(id, FeedOptions{false, 0});
    SetFeed(Item("four", Url("/media/ep.mp3?third"), 100));
    std::remove((FeaturePath("Cast") + "ep.mp3").c_str());
    RunAgain(id);
    // The count stays at 2 although article "four" brings a new address.
    EXPECT_EQ(episodeRequests, 2);
    // All four articles are stored, "two" with its skipped enclosure and "four" with the option
    // off: leaving out a download doesn't leave out the article.
    EXPECT_EQ(dm->ListArticles({}).size(), 4u);
}

}  // namespace
}  // namespace pw::test
