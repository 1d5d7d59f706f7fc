// SPDX-License-Identifier: GPL-3.0-or-later
// The update server's records: installations, releases, notices, messages.
#include "server/record_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/temp_home.h"

namespace pw::server {
namespace {

// Drives the record store through check-ins and administrative calls on a database in a temporary
// folder. A check-in updates the installation's row and answers with the current release, whether
// to show the notice, and the messages above the count it reports. The tests follow that state
// from one call to the next, so the order of calls within a test matters. They also compare a
// batch with single check-ins and write to the same folder from several connections at once.
class RecordStoreTest : public ::testing::Test {
  protected:
    // Declared before store, which needs the path when it is constructed and is destroyed first.
    test::TempHome dir;
    RecordStore store{dir.Path()};

    // The defaults describe an ordinary check-in, so a test spells out only what it is about.
    // Repeated calls with the same who count as the same installation.
    CheckInResult CheckIn(const std::string& who, int32_t lastMessage = 0,
                          const std::string& version = "2.0.0.6", int64_t bookmarks = 3,
                          const std::string& now = "2026-12-01T10:00:00Z") {
        return store.CheckIn({who, version, bookmarks, lastMessage}, now);
    }
};

TEST_F(RecordStoreTest, KeepsOneRowPerInstallationWithItsLatestReport) {
    EXPECT_TRUE(CheckIn("a", 0, "2.0.0.5", 3, "2026-11-01T00:00:00Z").firstSeen);
    EXPECT_FALSE(CheckIn("a", 0, "2.0.0.6", 7, "2026-12-01T00:00:00Z").firstSeen);
    EXPECT_TRUE(CheckIn("b", 0, "2.0.0.6", 1, "2026-11-02T00:00:00Z").firstSeen);

    const StoreStats stats = store.Stats("2026-11-24T00:00:00Z");
    EXPECT_EQ(stats.installations, 2);
    // Counts reports, not rows: two from a and one from b.
    EXPECT_EQ(stats.checkIns, 3);
    EXPECT_EQ(stats.seenLastWeek, 1);  // only a checked in since
    EXPECT_EQ(stats.bookmarks, 8);     // a's latest 7, b's 1
    using Versions = std::vector<std::pair<std::string, int64_t>>;
    EXPECT_EQ(stats.versions, (Versions{{"2.0.0.6", 2}}));
}

TEST_F(RecordStoreTest, TheCurrentReleaseIsTheLastPublishedAndOldInstallersStayServed) {
    // Before anything is published a check-in still succeeds, with an empty version.
    EXPECT_EQ(CheckIn("a").publication.version, "");
    store.Publish("2.0.0.7", "PWU-2.0.0.7.run", "", "t");
    store.Publish("2.0.0.8", "PWU-2.0.0.8.run", "2.0.0.6", "t");
    const Publication p = CheckIn("a").publication;
    EXPECT_EQ(p.version, "2.0.0.8");
    EXPECT_EQ(p.installer, "PWU-2.0.0.8.run");
    EXPECT_EQ(p.lockDown, "2.0.0.6");
    EXPECT_TRUE(store.IsPublishedInstaller("PWU-2.0.0.7.run"));
    EXPECT_FALSE(store.IsPublishedInstaller("pagewren-server.db"));
    // Publishing without a lock-down lifts the earlier one.
    store.Publish("2.0.0.9", "PWU-2.0.0.9.run", "", "t");
    EXPECT_EQ(store.Current().lockDown, "");
}

TEST_F(RecordStoreTest, ANoticeGoesToEachInstallationOnce) {
    EXPECT_FALSE(CheckIn("a").sendNotice);  // none set
    store.SetNotice("Maintenance");
    EXPECT_TRUE(CheckIn("a").sendNotice);
    EXPECT_FALSE(CheckIn("a").sendNotice);
    EXPECT_TRUE(CheckIn("b").sendNotice);  // a new installation sees it too
    store.SetNotice("Maintenance");        // set again: shown again
    EXPECT_TRUE(CheckIn("a").sendNotice);
    store.SetNotice("");  // withdrawn
    // b saw the notice when it was first set but not since it was set again, so without the
    // withdrawal this check-in would have shown it.
    EXPECT_FALSE(CheckIn("b").sendNotice);
}

// Check-ins recorded together answer as they would one by one: a second
// check-in of an installation in the same batch sees the first.
TEST_F(RecordStoreTest, ABatchOfCheckInsAnswersAsOneByOne) {
    store.SetNotice("Maintenance");
    store.AddMessage("one", "t");
    const std::vector<CheckInResult> results =
        store.CheckIns({{"a", "2.0.0.5", 1, 0}, {"b", "2.0.0.6", 2, 1}, {"a", "2.0.0.6", 4, 1}},
                       "2026-12-01T10:00:00Z");
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].firstSeen);
    EXPECT_TRUE(results[0].sendNotice);
    EXPECT_EQ(results[0].messages.size(), 1u);
    EXPECT_TRUE(results[1].firstSeen);
    EXPECT_TRUE(results[1].sendNotice);
    EXPECT_TRUE(results[1].messages.empty());  // it had message 1 already
    EXPECT_FALSE(results[2].firstSeen);
    EXPECT_FALSE(results[2].sendNotice);  // shown to a in this batch already
    // The notice's text comes with the publication even when sendNotice is false, so the flag
    // alone tells whether to show it.
    EXPECT_EQ(results[2].publication.notice, "Maintenance");
    const StoreStats stats = store.Stats("2026-11-24T00:00:00Z");
    EXPECT_EQ(stats.installations, 2);
    EXPECT_EQ(stats.checkIns, 3);
    EXPECT_EQ(stats.bookmarks, 6);  // a's latest 4, b's 2
    // An empty batch is allowed and gives an empty answer.
    EXPECT_TRUE(store.CheckIns({}, "2026-12-01T10:00:00Z").empty());
}

TEST_F(RecordStoreTest, SystemMessagesAreTheOnesAboveTheInstallationsCount) {
    EXPECT_EQ(store.AddMessage("one", "t"), 1);
    EXPECT_EQ(store.AddMessage("two", "t"), 2);
    EXPECT_EQ(store.AddMessage("three", "t"), 3);
    struct Case {
        int32_t count;
        std::vector<int64_t> numbers;
    };
    // The count is the number of the last message seen: 2 leaves message 3, and 9, beyond the last
    // number, gives none and is no error.
    for (const Case& c : std::vector<Case>{{0, {1, 2, 3}}, {2, {3}}, {3, {}}, {9, {}}}) {
        SCOPED_TRACE(c.count);
        std::vector<int64_t> numbers;
        for (const SystemMessage& m : CheckIn("a", c.count).messages) numbers.push_back(m.number);
        EXPECT_EQ(numbers, c.numbers);
    }
    EXPECT_EQ(CheckIn("a", 1).messages.front().text, "two");
    // A long backlog comes in portions.
    for (int i = 0; i < RecordStore::kMessagesPerAnswer; ++i) store.AddMessage("more", "t");
    // The store now holds three messages more than one answer may carry, so the size shows the cap
    // at work.
    EXPECT_EQ(CheckIn("a", 0).messages.size(), size_t(RecordStore::kMessagesPerAnswer));
}

TEST_F(RecordStoreTest, ConcurrentCheckInsFromSeveralConnectionsAreAllCounted) {
    // The server's lock serialises its own threads; an administration
    // command is another process. Separate connections stand for both.
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            try {
                // Opened inside the try block, so that a failure to open the database is counted
                // as well.
                RecordStore own(dir.Path());
                for (int i = 0; i < kEach; ++i) {
                    // All threads use the same ten names, i0 to i9, so they compete for the same
                    // rows and leave 10 installations after 200 check-ins.
                    own.CheckIn({"i" + std::to_string(i % 10), "2.0.0.6", t, 0}, "t");
                    // True for i = 0, 10, 20, 30 and 40: five messages a thread, 20 in all.
                    if (i % 10 == 0) own.AddMessage("m", "t");
                }
            } catch (const std::exception&) {
                // An exception leaving a thread's function would end the whole program, so it is
                // counted here and checked after the joins.
                ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, 0);
    const StoreStats stats = store.Stats("");
    EXPECT_EQ(stats.installations, 10);
    EXPECT_EQ(stats.checkIns, kThreads * kEach);
    EXPECT_EQ(stats.messages, kThreads * kEach / 10);
}

}  // namespace
}  // namespace pw::server
