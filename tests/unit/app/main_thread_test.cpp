// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/main_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pw {
namespace {

// Drives QueueMainThread with real threads: workers pass work to Sync and block until the test's
// thread, inside PumpUntil, has run it. Workers call Wake at their end so that PumpUntil checks
// its condition again. Joining must come after pumping, since a worker waiting in Sync could not
// finish otherwise.
TEST(QueueMainThread, WorkRunsOnTheMainThreadAndWorkersWait) {
    QueueMainThread main;
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> done{0};
    int counter = 0;  // touched by the main thread only
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                main.Sync([&] {
                    EXPECT_EQ(std::this_thread::get_id(), mainId);
                    ++counter;
                });
            }
            done.fetch_add(1);
            main.Wake();
        });
    }
    EXPECT_TRUE(main.PumpUntil([&] { return done.load() == 4; }));
    for (auto& t : workers) t.join();
    EXPECT_EQ(counter, 100);
}

TEST(QueueMainThread, SyncOnTheMainThreadRunsAtOnceAndErrorsReachTheCaller) {
    QueueMainThread main;
    bool ran = false;
    // Nobody is pumping yet, so work that was queued here would wait forever.
    main.Sync([&] { ran = true; });
    EXPECT_TRUE(ran);

    std::atomic<bool> caught{false};
    std::thread worker([&] {
        try {
            // Thrown on the main thread while it pumps, but caught in the worker that called Sync.
            // PumpUntil itself goes on.
            main.Sync([] { throw std::runtime_error("boom"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
        main.Wake();
    });
    EXPECT_TRUE(main.PumpUntil([&] { return caught.load(); }));
    worker.join();
}

}  // namespace
}  // namespace pw
