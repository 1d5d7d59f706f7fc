// SPDX-License-Identifier: GPL-3.0-or-later
// A download run over 1,000 due bookmarks (half pictures, half feeds)
// against a loopback server, with 1 and with 4 processors, beside the bare
// HTTP time of the same 1,000 requests. The difference is what the engine
// adds per bookmark: the database hand-overs, the script run, the file
// writes and the item records.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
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
#include "core/engine/http_client.h"
#include "core/engine/processor.h"
#include "core/library/script_calls.h"
#include "core/storage/tdm.h"
#include "support/temp_home.h"

namespace pw {
namespace {

// Measures a download run end to end and, for comparison, plain requests for the same two
// addresses. Both benchmarks share one loopback server with two fixed answers, and both alternate
// between picture and feed. The run fills a new database with due bookmarks, opens the table of
// those to fetch, then lets a pool of processors work through it while the benchmark's own thread
// pumps the main-thread queue. Set-up, checks and teardown happen with the timer paused.
constexpr int kBookmarks = 1000;

const std::string kPicture(8 * 1024, 'p');
// The padding brings the feed to a little over 4 KiB; it has no items, so a run stores no articles
// from it.
const std::string kFeed = "<rss version=\"2.0\"><channel><title>Bench</title>" +
                          std::string(4 * 1024, ' ') + "</channel></rss>";

using bench::QuickServer;

QuickServer& Server() {
    static QuickServer server;
    // A local static is initialised once, so both answers are registered before the first caller
    // gets the server, and later calls skip this.
    static bool ready = [] {
        server.Serve("/strip.gif", kPicture, "image/gif");
        server.Serve("/feed.xml", kFeed, "application/rss+xml");
        return true;
    }();
    (void)ready;
    return server;
}

// The bare HTTP time of the run's 1,000 requests, one after the other.
void BM_HttpOnly(benchmark::State& state) {
    QuickServer& server = Server();
    HttpClient client;
    std::string body;
    for (auto _ : state) {
        for (int i = 0; i < kBookmarks; ++i) {
            HttpRequest request;
            request.url = server.Url(i % 2 == 0 ? "/strip.gif" : "/feed.xml");
            if (!client.Get(request, body).ok) state.SkipWithError("request failed");
        }
    }
    // A rate divides the count by the elapsed time and kInvert turns it over, giving seconds per
    // request: 3 iterations make 3,000 requests, so 1.5 s in all shows as 500 microseconds.
    state.counters["per_request"] = benchmark::Counter(
        static_cast<double>(kBookmarks) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_DownloadRun(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    QuickServer& server = Server();
    QueueMainThread main;
    int64_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets a new folder and database, since a finished run leaves nothing due
        // for the next one.
        auto home = std::make_unique<test::TempHome>();
        TheStartup().AppFolder = home->Path();
        GlobalSettings settings;
        auto dm = std::make_unique<TDM>(home->Path() + "Data", settings);
        const DayNumber today = TheClock().Today();
        {
            TDM::Batch batch(*dm);
            for (int i = 0; i < kBookmarks; ++i) {
                Content_Info info;
                const bool feed = i % 2 == 1;
                info.Title = (feed ? "Feed " : "Picture ") + std::to_string(i);
                info.Scripts = feed ? BuildDownloadRssCall(server.Url("/feed.xml"))
                                    : BuildDownloadImageCall(server.Url("/strip.gif"), "", 0);
                info.Subscribed = 1;
                info.Group = 1;
                info.FeaturesDays = kFeaturesAnyDay;
                info.FileType = feed ? kFileTypeFeed : kFileTypeDaily;
                // Last fetched yesterday and allowed on any day, so each bookmark is due today.
                info.LastDownloaded = today - 1;
                dm->SaveContent(info);
            }
            batch.Commit();
        }
        int completed = 0;
        int written = 0;
        std::vector<std::unique_ptr<TProcessor>> pool;
        for (int t = 0; t < threads; ++t) {
            pool.push_back(std::make_unique<TProcessor>(
                main, *dm, ScriptPlaces{TheStartup().AppFolder, TheStartup().ExePath}));
            pool.back()->Tag = t;
            // Counts processors that have finished, not bookmarks. Both counters are plain ints,
            // so these callbacks must run on the thread that pumps the queue.
            pool.back()->OnCompleted = [&](TProcessor&) { ++completed; };
            // Only a status that carries a date is counted as a written item; those with date 0
            // are passed over.
            pool.back()->OnStatus = [&](TProcessor&, int, const std::string&, DayNumber date, int) {
                if (date != 0) ++written;
            };
        }
        const DateTime now = TheClock().Now();
        dm->OpenSubscribedTable(now.day, now.day, now.seconds);
        state.ResumeTiming();

        for (auto& processor : pool) processor->Activate();
        // The processors hand work to this thread through the queue, so it has to keep pumping
        // until the last one reports; merely waiting would stall them. The time limit turns a hang
        // into a reported error.
        if (!main.PumpUntil([&] { return completed == threads; }, std::chrono::minutes(10))) {
            state.SkipWithError("the run did not finish");
        }

        state.PauseTiming();
        items += written;
        if (written != kBookmarks) state.SkipWithError("not every bookmark produced its item");
        // The order matters: the processors refer to the database, and the database lives in the
        // folder, so each goes before what it depends on.
        pool.clear();
        dm.reset();
        home.reset();
        state.ResumeTiming();
    }
    // Items are summed over the iterations: 3,000 items in 6 s give 500 per second here and 2 ms
    // each in per_item.
    state.counters["items_per_s"] =
        benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsRate);
    state.counters["per_item"] = benchmark::Counter(
        static_cast<double>(items), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}

BENCHMARK(BM_HttpOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// The argument is the number of processors. Their work is done on other threads, so real time is
// measured; this thread's CPU time would miss most of it.
BENCHMARK(BM_DownloadRun)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
}  // namespace pw
