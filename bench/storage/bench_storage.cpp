// SPDX-License-Identifier: GPL-3.0-or-later
// TDM at the size of a long-used installation: 2,000 bookmarks and 100,000
// retrieved items (100 download days of 1,000 items).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/storage/tdm.h"

namespace pw {
namespace {

// The fill deals items out in turn, so 100 days of 1,000 items over 2,000 bookmarks give each
// bookmark 50 items, one every second day. Changing one of these values changes which bookmarks
// have items on which day.
constexpr int kBookmarks = 2000;
constexpr int kDays = 100;
constexpr int kItemsPerDay = 1000;
constexpr DayNumber kFirstDay = 37622;

// The constructor builds and fills the database in a new temporary folder, and the destructor
// removes that folder. The clock is moved by hand, so a run does not depend on the real date.
struct Store {
    std::string home;
    GlobalSettings settings;
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime{kFirstDay, 0});
    std::unique_ptr<TDM> dm;
    std::vector<int32_t> ids;

    Store() {
        // mkdtemp overwrites the six X characters in place, so this must be a writable array, not
        // a pointer to a literal.
        char pattern[] = "/tmp/pagewren-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        home = std::string(pattern) + "/";
        SetClock(clock);
        dm = std::make_unique<TDM>(home + "Data/", settings);
        {
            TDM::Batch batch(*dm);
            for (int i = 0; i < kBookmarks; ++i) {
                Content_Info info;
                info.Title = "Bookmark " + std::to_string(i);
                info.Author = "Author";
                info.Scripts = "download() { Download_Comic(\"http://example.org/\"); }";
                info.Variables = {"TTL=30", "N=" + std::to_string(i)};
                info.Subscribed = 1;
                // Every tenth bookmark is a feed, which makes 200 feeds and 1,800 daily ones.
                info.FileType = i % 10 == 0 ? kFileTypeFeed : kFileTypeDaily;
                info.FeaturesDays = kFeaturesAnyDay;
                dm->SaveContent(info);
                ids.push_back(info.id);
            }
            batch.Commit();
        }
        std::string output(600, 'o');
        for (int d = 0; d < kDays; ++d) {
            clock->Set({kFirstDay + d, 0});
            TDM::Batch batch(*dm);
            for (int i = 0; i < kItemsPerDay; ++i) {
                // Of the 1,000 items of a day, 334 start as viewed, and the flag below hides 20.
                int32_t viewed = i % 3 == 0 ? 1 : 0;
                bool replaced = false;
                // Day 0 takes bookmarks 0 to 999, day 1 takes 1000 to 1999, and day 2 starts again
                // at 0.
                int32_t id = ids[static_cast<size_t>((d * kItemsPerDay + i) % kBookmarks)];
                dm->WriteRetrieved(
                    home + "Content/x/" + std::to_string(d) + "_" + std::to_string(i) + ".gif", id,
                    kFirstDay + d, i % 50 == 0 ? kRetrievedHidden : 0, "Bookmark", output, viewed,
                    replaced);
            }
            batch.Commit();
        }
        dm->RetrievedItems().Clear();
        // One day after the last filled day, matching the day and the 3600 that BM_NextDueContent
        // passes.
        clock->Set({kFirstDay + kDays, 3600});
    }
    ~Store() {
        // The TDM goes first, while the clock is still installed and the files it works on still
        // exist.
        dm.reset();
        SetClock(nullptr);
        DeleteFolderTree(home);
    }
};

// Built on the first call and then shared by the benchmarks, which call it before their timed
// loops so that the long fill is not measured.
Store& TheStore() {
    static Store store;
    return store;
}

void BM_NextDueContent(benchmark::State& state) {
    Store& s = TheStore();
    int64_t handed = 0;
    for (auto _ : state) {
        // Each iteration opens the table again, because the loop below runs the previous pass to
        // its end.
        s.dm->OpenSubscribedTable(kFirstDay + kDays, kFirstDay + kDays, 3600);
        while (s.dm->NextDueContent()) ++handed;
    }
    state.SetItemsProcessed(handed);
    state.counters["rows"] = static_cast<double>(handed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NextDueContent)->Unit(benchmark::kMillisecond);

void BM_FillRetrievedList(benchmark::State& state) {
    Store& s = TheStore();
    int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied outside the timing, so each fill starts from the same empty list and only the
        // fill is measured.
        s.dm->RetrievedItems().Clear();
        state.ResumeTiming();
        s.dm->FillRetrievedList(kFirstDay + kDays / 2);
        rows += static_cast<int64_t>(s.dm->RetrievedItems().Size());
    }
    state.SetItemsProcessed(rows);
    state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FillRetrievedList)->Unit(benchmark::kMillisecond);

void BM_CalendarDates(benchmark::State& state) {
    Store& s = TheStore();
    size_t rows = 0;
    for (auto _ : state) {
        auto counts = s.dm->CalendarDates(kFirstDay + 31, kFirstDay + 61);
        // Overwritten, not summed, so the counter below needs no division by the iterations.
        rows = counts.size();
        benchmark::DoNotOptimize(counts);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CalendarDates)->Unit(benchmark::kMicrosecond);

void BM_WriteRetrievedReplace(benchmark::State& state) {
    Store& s = TheStore();
    s.dm->RetrievedItems().Clear();
    std::string output(600, 'n');
    size_t next = 0;
    int64_t replacedCount = 0;
    for (auto _ : state) {
        // Walks the bookmarks in order and wraps after 2,000. The fill gave day offset 10 items
        // only for the first 1,000 of them, so the "replaced" share can depend on how many
        // iterations run.
        int32_t id = s.ids[next++ % s.ids.size()];
        int32_t viewed = 0;
        bool replaced = false;
        s.dm->WriteRetrieved("new.gif", id, kFirstDay + 10, kRetrievedReplace, "Bookmark", output,
                             viewed, replaced);
        replacedCount += replaced ? 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["replaced"] =
        static_cast<double>(replacedCount) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WriteRetrievedReplace)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pw
