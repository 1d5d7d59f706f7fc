// SPDX-License-Identifier: GPL-3.0-or-later
// Articles at scale. A run over 200 changed feeds of 50 articles each
// against a loopback server, beside the parse of the same 200 feeds alone
// (what reading articles adds to the run), and with 2,000 feeds of 50
// articles (100,000 rows) the unread counts of a freshly opened database
// and the article list of a group of 500 feeds.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/quick_server.h"
#include "core/app/global_startup.h"
#include "core/app/main_thread.h"
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/engine/feed_articles.h"
#include "core/engine/processor.h"
#include "core/library/script_calls.h"
#include "core/storage/tdm.h"

namespace pw {
namespace {

// A home of its own under the temporary folder, removed at the end (the
// bench build has no test support library).
class BenchHome {
  public:
    BenchHome() {
        std::string pattern = "/tmp/pagewren-bench-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path_ = pattern + "/";
    }
    ~BenchHome() { DeleteFolderTree(path_); }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

constexpr int kRunFeeds = 200;
constexpr int kArticles = 50;

// A feed of 50 articles with a paragraph of summary and of content each,
// about 60 KiB, its keys and titles its own.
std::string FeedText(int feed) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\" "
        "xmlns:content=\"http://purl.org/rss/1.0/modules/content/\"><channel><title>Feed " +
        std::to_string(feed) + "</title><link>http://example.org/</link>";
    const std::string words(300, 'w');
    for (int i = 0; i < kArticles; ++i) {
        const std::string n = std::to_string(feed) + "-" + std::to_string(i);
        const std::string minute = std::to_string(10 + i % 10) + ":" + std::to_string(10 + i);
        for (const std::string& part :
             {std::string("<item><title>Article "), n,
              std::string("</title><link>http://example.org/"), n, std::string("</link><guid>urn:"),
              n, std::string("</guid><pubDate>Fri, 05 Dec 2003 "), minute,
              std::string(":00 GMT</pubDate><description>&lt;p&gt;"), words,
              std::string("&lt;/p&gt;</description><content:encoded><![CDATA[<p>"), words,
              std::string(" <a href=\"/x\">"), n,
              std::string("</a></p>]]></content:encoded><enclosure url=\"http://example.org/"), n,
              std::string(".mp3\" type=\"audio/mpeg\" length=\"1000\"/></item>")})
            text += part;
    }
    return text + "</channel></rss>";
}

const std::vector<std::string>& Feeds() {
    static const std::vector<std::string> feeds = [] {
        std::vector<std::string> out;
        out.reserve(kRunFeeds);
        for (int i = 0; i < kRunFeeds; ++i) out.push_back(FeedText(i));
        return out;
    }();
    return feeds;
}

using bench::QuickServer;

QuickServer& Server() {
    static QuickServer server;
    static bool ready = [] {
        for (int i = 0; i < kRunFeeds; ++i)
            server.Serve("/feed/" + std::to_string(i) + ".xml", Feeds()[static_cast<size_t>(i)],
                         "application/rss+xml");
        return true;
    }();
    (void)ready;
    return server;
}

// The whole run: fetch, save, parse on the processors, store items and
// articles on the main thread. With the second argument 0 the same feeds are
// fetched and saved by bookmarks that are no feeds: the run without the
// article layer, the floor of the same round. With 2 the feeds' articles
// are stored already but for the newest of each: feeds that changed by one
// article, as feeds do between runs (with 1 every article is new).
void BM_ChangedFeedRun(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const bool feeds = state.range(1) != 0;
    const bool known = state.range(1) == 2;
    QuickServer& server = Server();
    QueueMainThread main;
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_unique<BenchHome>();
        TheStartup().AppFolder = home->Path();
        GlobalSettings settings;
        auto dm = std::make_unique<TDM>(home->Path() + "Data", settings);
        const DayNumber today = TheClock().Today();
        {
            TDM::Batch batch(*dm);
            for (int i = 0; i < kRunFeeds; ++i) {
                Content_Info info;
                info.Title = "Feed " + std::to_string(i);
                info.Scripts =
                    BuildDownloadRssCall(server.Url("/feed/" + std::to_string(i) + ".xml"));
                info.Subscribed = 1;
                info.Group = 1;
                info.FeaturesDays = kFeaturesAnyDay;
                info.FileType = feeds ? kFileTypeFeed : kFileTypeDaily;
                info.LastDownloaded = today - 1;
                dm->SaveContent(info);
                if (known) {
                    ParsedFeed before =
                        *ParseFeedBytes(Feeds()[static_cast<size_t>(i)],
                                        server.Url("/feed/" + std::to_string(i) + ".xml"));
                    before.Articles.erase(before.Articles.begin());
                    dm->StoreArticles(info.id, 0, before);
                }
            }
            batch.Commit();
        }
        int completed = 0;
        std::vector<std::unique_ptr<TProcessor>> pool;
        for (int t = 0; t < threads; ++t) {
            pool.push_back(std::make_unique<TProcessor>(
                main, *dm, ScriptPlaces{TheStartup().AppFolder, TheStartup().ExePath}));
            pool.back()->Tag = t;
            pool.back()->OnCompleted = [&](TProcessor&) { ++completed; };
        }
        const DateTime now = TheClock().Now();
        dm->OpenSubscribedTable(now.day, now.day, now.seconds);
        state.ResumeTiming();

        for (auto& processor : pool) processor->Activate();
        if (!main.PumpUntil([&] { return completed == threads; }, std::chrono::minutes(10)))
            state.SkipWithError("the run did not finish");

        state.PauseTiming();
        const size_t stored = dm->ListArticles({}).size();
        if (stored != (feeds ? static_cast<size_t>(kRunFeeds * kArticles) : 0U))
            state.SkipWithError("not every article was stored");
        if (dm->DateContent(today).size() != static_cast<size_t>(kRunFeeds))
            state.SkipWithError("not every feed gave its item");
        pool.clear();
        dm.reset();
        home.reset();
        state.ResumeTiming();
    }
}

// The parse alone, on one thread: what the run's processors spend on it.
void BM_ParseChangedFeeds(benchmark::State& state) {
    const std::vector<std::string>& feeds = Feeds();
    size_t articles = 0;
    for (auto _ : state) {
        for (const std::string& feed : feeds) {
            std::optional<ParsedFeed> parsed = ParseFeedBytes(feed, "http://example.org/feed");
            articles += parsed ? parsed->Articles.size() : 0;
        }
    }
    benchmark::DoNotOptimize(articles);
}

// The main thread's part: storing 200 feeds' articles into a database that
// already holds them (a re-fetch of changed feeds: every article is looked up).
void BM_StoreChangedFeeds(benchmark::State& state) {
    BenchHome home;
    GlobalSettings settings;
    TDM dm(home.Path() + "Data", settings);
    std::vector<ParsedFeed> parsed;
    std::vector<int32_t> ids;
    for (int i = 0; i < kRunFeeds; ++i) {
        parsed.push_back(*ParseFeedBytes(Feeds()[static_cast<size_t>(i)], ""));
        Content_Info info;
        info.Title = "Feed " + std::to_string(i);
        info.FileType = kFileTypeFeed;
        dm.SaveContent(info);
        ids.push_back(info.id);
    }
    for (auto _ : state) {
        TDM::Batch batch(dm);
        for (size_t i = 0; i < parsed.size(); ++i) dm.StoreArticles(ids[i], 1, parsed[i]);
        batch.Commit();
    }
}

// 2,000 feeds of 50 articles, a fifth of them read, made once.
struct BigHome {
    BenchHome home;
    std::vector<int32_t> ids;
    BigHome() {
        GlobalSettings settings;
        TDM dm(home.Path() + "Data", settings);
        TDM::Batch batch(dm);
        for (int f = 0; f < 2000; ++f) {
            Content_Info info;
            info.Title = "Feed " + std::to_string(f);
            info.FileType = kFileTypeFeed;
            dm.SaveContent(info);
            ids.push_back(info.id);
            ParsedFeed feed;
            for (int a = 0; a < kArticles; ++a) {
                ParsedArticle article;
                article.Key = "urn:" + std::to_string(f) + "-" + std::to_string(a);
                article.Title = "Article " + article.Key;
                article.Published = 1070000000 + (a * 2000 + f) * 60;
                article.Summary = std::string(300, 's');
                article.Content = std::string(600, 'c');
                feed.Articles.push_back(std::move(article));
            }
            dm.StoreArticles(info.id, f + 1, feed);
        }
        batch.Commit();
        for (const ArticleSummary& a : dm.ListArticles({}))
            if (a.id % 5 == 0) dm.SetArticleRead(a.id, true);
    }
};

BigHome& Big() {
    static BigHome big;
    return big;
}

// From opening the database to the counts of every feed: the tree at start.
void BM_UnreadCountsAtStart(benchmark::State& state) {
    BigHome& big = Big();
    for (auto _ : state) {
        GlobalSettings settings;
        TDM dm(big.home.Path() + "Data", settings);
        std::map<int32_t, int64_t> counts = dm.UnreadArticleCounts();
        if (counts.size() != 2000) state.SkipWithError("a feed has no count");
    }
}

// The article list of a group of 500 feeds (25,000 rows), newest first.
void BM_GroupArticleList(benchmark::State& state) {
    BigHome& big = Big();
    GlobalSettings settings;
    TDM dm(big.home.Path() + "Data", settings);
    ArticleQuery query;
    query.ContentIds.assign(big.ids.begin() + 700, big.ids.begin() + 1200);
    query.UnreadOnly = state.range(0) != 0;
    for (auto _ : state) {
        std::vector<ArticleSummary> list = dm.ListArticles(query);
        benchmark::DoNotOptimize(list.data());
    }
}

BENCHMARK(BM_ChangedFeedRun)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({4, 0})
    ->Args({4, 1})
    ->Args({4, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_ParseChangedFeeds)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StoreChangedFeeds)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnreadCountsAtStart)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_GroupArticleList)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
}  // namespace pw
