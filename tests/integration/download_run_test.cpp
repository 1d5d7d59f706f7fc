// SPDX-License-Identifier: GPL-3.0-or-later
// The download run with its pool of processors against a loopback server,
// shown through a recording view.
#include "core/run/download_run.h"
#include "core/run/new_items_notice.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/app/main_thread.h"
#include "core/app/message_box.h"
#include "core/base/clock.h"
#include "core/exchange/feed_bookmark.h"
#include "core/run/run_view.h"
#include "core/storage/sqlite_db.h"
#include "core/storage/tdm.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"

namespace pw {
namespace {

// Status setters keep only the last value, while new items, sounds and notices are appended, so a
// test can check how often they came and in what order. Nothing is cleared between runs: after a
// second run on the same view the lists still hold the entries of the first.
struct RecordingView : RunView {
    bool running = false;
    // SetPanel uses its index unchecked, so it must be 0 to 2. The tests read the countdown from
    // panel 1 and the state of the run from panel 2.
    std::string panels[3];
    std::string trayHint, trayStatus, threadStatus;
    bool trayAnimated = false;
    bool countdownTimer = false;
    bool lockDownPage = false;
    std::vector<DayNumber> newItems;
    std::vector<std::string> sounds;
    std::vector<std::string> panel1History;

    void SetRunning(bool r) override { running = r; }
    void SetPanel(int i, const std::string& t) override {
        panels[i] = t;
        if (i == 1) panel1History.push_back(t);
    }
    void SetTrayHint(const std::string& t) override { trayHint = t; }
    void SetTrayStatus(const std::string& t) override { trayStatus = t; }
    void SetTrayAnimated(bool a) override { trayAnimated = a; }
    void SetThreadStatus(const std::string& t) override { threadStatus = t; }
    void NoteNewItem(DayNumber d) override { newItems.push_back(d); }
    void PlaySound(const std::string& f) override { sounds.push_back(f); }
    void ShowLockDownPage() override { lockDownPage = true; }
    void SetCountdownTimer(bool on) override { countdownTimer = on; }
    // Flattens a notice into one comparable string: a count of 2 with the titles "Feed a" and
    // "Feed b" is kept as "2:Feed a|Feed b".
    void NotifyNewItems(int count, const std::vector<std::string>& titles) override {
        notices.push_back(std::to_string(count) + ":" + Join(titles));
    }
    static std::string Join(const std::vector<std::string>& texts) {
        std::string all;
        for (const std::string& t : texts) all += (all.empty() ? "" : "|") + t;
        return all;
    }
    std::vector<std::string> notices;
};

// A feed with exactly one item, so the number of items a first run downloads equals the number of
// feeds served. The title goes into the XML unescaped and must hold no markup characters.
std::string Feed(const std::string& title) {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + title +
           "</title><item><title>One</title><link>http://example.org/1</link></item></channel></"
           "rss>";
}

// Each test makes its DownloadRun as a local, so the run and its processors are gone before
// TearDown frees the TDM they were given. The tests drive the run by pumping `main` until a
// condition holds.
class DownloadRunTest : public ::testing::Test {
  protected:
    // Declared first and so destroyed last: the folder outlives the other members, whose data lies
    // in it.
    test::TempHome home;
    QueueMainThread main;
    ErrorLog log{""};
    std::unique_ptr<TDM> dm;
    RecordingView view;
    DefaultAnswers answers;
    test::LocalHttpServer server;
    const DayNumber today = DayFromYmd(2003, 1, 1);

    // The clock, the folders and the error log are global, so they are set before the TDM is made.
    void SetUp() override {
        SetClock(std::make_shared<FixedClock>(DateTime{today, 12 * 3600}));
        TheStartup().AppFolder = home.Path();
        TheStartup().TempFolder = home.Path() + "tmp/";
        log.SetMainThread(&main);
        SetTheErrorLog(&log);
        dm = std::make_unique<TDM>(home / "Data/", TheSettings());
        // Puts the defaults back first, so that nothing an earlier test left in the settings
        // counts here. Done after the next two lines, it would wipe them.
        dm->Settings() = GlobalSettings();
        dm->Settings().LastUpdate = today;  // no daily update check
        // With this set CheckOnline passes without a question, whatever the online test says, so
        // the runs do not depend on the machine's connection.
        dm->Settings().IgnoreOnlineTest = true;
    }
    // The TDM goes while the log and the clock are still in place. The global log pointer must be
    // cleared because `log` is a member and dies with the fixture.
    void TearDown() override {
        dm.reset();
        SetTheErrorLog(nullptr);
        SetClock(nullptr);
    }
    // The bookmark is called "Feed a" but the channel's own title is just "a", so a test can tell
    // which of the two a notice shows.
    void AddFeed(const std::string& name) {
        server.Serve("/" + name + ".xml", Feed(name), "text/xml");
        Content_Info info = NewFeedBookmark("Feed " + name, server.Url("/" + name + ".xml"), today);
        dm->SaveContent(info);
    }
    // The view must look running as soon as StartDownload returns, before anything is pumped. A
    // failed ASSERT here leaves only this helper; the calling test goes on.
    void RunToEnd(DownloadRun& run) {
        ASSERT_TRUE(run.StartDownload());
        EXPECT_TRUE(view.running);
        ASSERT_TRUE(main.PumpUntil([&] { return !run.RunInProgress(); }));
    }
};

TEST_F(DownloadRunTest, TwoProcessorsThreeFeedsOneSummaryAfterBoth) {
    for (const char* n : {"a", "b", "c"}) AddFeed(n);
    // Set before CreateProcessorPool, which sizes the pool by it.
    dm->Settings().Threads = 2;
    DownloadRun run(main, *dm, view, answers);
    run.CreateProcessorPool();
    EXPECT_EQ(run.PoolSize(), 2);
    RunToEnd(run);
    EXPECT_FALSE(view.running);
    EXPECT_EQ(run.DownloadedCount(), 3);
    // One entry per feed, dated with the fixed clock's day. The three are equal, so it does not
    // matter which processor finished first.
    EXPECT_EQ(view.newItems, (std::vector<DayNumber>{today, today, today}));
    EXPECT_EQ(view.threadStatus, "Downloaded 3 items.\r\n\r\n0 errors.\r\n\r\n");
    EXPECT_EQ(view.trayStatus, "Downloaded 3 items.");
    EXPECT_EQ(view.trayHint, "Pagewren: 1:00");  // the countdown took over the hint
    EXPECT_EQ(view.panels[2], "Completed... Refreshing Timer Started...");
    EXPECT_EQ(view.panels[1], "1:00");
    EXPECT_TRUE(view.countdownTimer);
    EXPECT_FALSE(view.trayAnimated);
    // One sound for the whole run, not one per processor or per item.
    EXPECT_EQ(view.sounds, (std::vector<std::string>{"feature.wav"}));
}

// The processors of a run share one cache, opened before they start and
// written when the run ends: the next run asks every feed conditionally,
// even when the cache's new database was busy as the first run began.
TEST_F(DownloadRunTest, TheNextRunAsksEveryFeedWhetherItChanged) {
    constexpr int kFeeds = 12;
    std::mutex mutex;
    int notModified = 0;
    for (int i = 0; i < kFeeds; ++i) {
        const std::string name = "c" + std::to_string(i);
        // The handler may run on several server threads at once, hence the lock around the
        // counter. `name` is captured by value because it ends with each turn of the loop. Only a
        // request that sends back the feed's own ETag, such as "c3" in its quotes, gets a 304.
        server.Get("/" + name + ".xml",
                   [&, name](const httplib::Request& req, httplib::Response& res) {
                       if (req.get_header_value("If-None-Match") == "\"" + name + "\"") {
                           std::lock_guard lock(mutex);
                           ++notModified;
                           res.status = 304;
                           return;
                       }
                       res.set_header("ETag", "\"" + name + "\"");
                       res.set_content(Feed(name), "text/xml");
                   });
        Content_Info info = NewFeedBookmark("Feed " + name, server.Url("/" + name + ".xml"), today);
        dm->SaveContent(info);
    }
    dm->Settings().Threads = 4;
    DownloadRun run(main, *dm, view, answers);
    run.CreateProcessorPool();
    SqliteDb other = SqliteDb::Open(home / "Data/httpcache.db", {});
    other.Exec("CREATE TABLE Other (x)");
    // IMMEDIATE takes SQLite's write lock at once instead of at the first write, so the cache
    // database is already busy when the run opens it.
    other.Exec("BEGIN IMMEDIATE");
    other.Exec("INSERT INTO Other VALUES (1)");
    // The commit needs a thread of its own, as this one is busy pumping the run. It frees the
    // database after 300 ms, while the run should be waiting for it.
    std::thread releaser([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.Exec("COMMIT");
    });
    RunToEnd(run);
    // Must come before `other` and the thread object go out of scope: destroying a joinable
    // std::thread ends the program. It is reached even if an ASSERT inside RunToEnd fails.
    releaser.join();
    EXPECT_EQ(run.DownloadedCount(), kFeeds);
    EXPECT_EQ(notModified, 0);

    // Due again an hour and more later, unchanged.
    SetClock(std::make_shared<FixedClock>(DateTime{today, 14 * 3600}));
    RunToEnd(run);
    // The count is per run, and a 304 does not count as a download: 12 in the first run, 0 in this
    // one.
    EXPECT_EQ(run.DownloadedCount(), 0);
    std::lock_guard lock(mutex);
    // All 12 ETags must have survived the first run. A processor whose entries were not written
    // would make its feeds answer in full, and the counter would stay below 12.
    EXPECT_EQ(notModified, kFeeds);
}

// With no bookmark stored the run still starts and ends properly. As no countdown follows, the
// tray hint keeps the completion text that the countdown replaces in a run with feeds.
TEST_F(DownloadRunTest, NothingNewPlaysNoSoundAndNoFeedStartsNoCountdown) {
    DownloadRun run(main, *dm, view, answers);
    run.CreateProcessorPool();
    RunToEnd(run);
    EXPECT_EQ(run.DownloadedCount(), 0);
    EXPECT_TRUE(view.sounds.empty());
    EXPECT_EQ(view.panels[2], "Completed...");
    EXPECT_EQ(view.trayHint, "Pagewren: Completed Download.");
    EXPECT_FALSE(view.countdownTimer);
}

TEST_F(DownloadRunTest, CountdownTicksDownAndStartsTheNextRun) {
    AddFeed("a");
    // In minutes: the run ends showing 2, the first tick shows 1 and the second runs out.
    dm->Settings().TimeIntervals = 2;
    DownloadRun run(main, *dm, view, answers);
    run.CreateProcessorPool();
    RunToEnd(run);
    EXPECT_EQ(view.panels[1], "2 minutes");
    run.CountdownTick();
    EXPECT_EQ(view.panels[1], "1 minutes");
    EXPECT_EQ(view.trayHint, "Pagewren: 1 minutes");
    // The feed is due again after its TTL; make it due now for the next run.
    SetClock(std::make_shared<FixedClock>(DateTime{today + 1, 12 * 3600}));
    run.CountdownTick();  // runs out: Go
    EXPECT_TRUE(view.running);
    // The tick has already started this run, so the test only pumps; RunToEnd would call
    // StartDownload a second time.
    ASSERT_TRUE(main.PumpUntil([&] { return !run.RunInProgress(); }));
    EXPECT_EQ(run.DownloadedCount(), 1);
}

TEST_F(DownloadRunTest, StopRightAfterGoStillEndsTheRunOnce) {
    server.ServeStalled("/slow.xml", "<?xml");
    Content_Info slow = NewFeedBookmark("Slow", server.Url("/slow.xml"), today);
    dm->SaveContent(slow);
    AddFeed("a");
    DownloadRun run(main, *dm, view, answers);
    run.CreateProcessorPool();
    ASSERT_TRUE(run.StartDownload());
    run.StopDownloads();  // before the processor has even woken up
    EXPECT_EQ(view.panels[2], "Stopping...");
    // Lets the stalled answer go, so a processor that did get as far as the slow feed can finish
    // and the run can end.
    server.Release();
    ASSERT_TRUE(main.PumpUntil([&] { return !run.RunInProgress(); }));
    EXPECT_FALSE(view.running);
    EXPECT_EQ(view.panels[2], "Stopped...");
    EXPECT_EQ(view.trayHint, "Pagewren: Stopped Downloads.");
    EXPECT_FALSE(view.countdownTimer);
    EXPECT_EQ(server.Hits("/a.xml"), 0);
}

// A processor takes several due feeds at once; a stop still ends the run
// after the one in hand, and those taken with it stay due: the next run
// fetches each of them once.
TEST_F(DownloadRunTest, FeedsTakenWithTheOneInHandStayDueAfterAStop) {
    server.ServeStalled("/slow.xml", "<?xml");
    Content_Info slow = NewFeedBookmark("Slow", server.Url("/slow.xml"), today);
    dm->SaveContent(slow);
    std::vector<std::string> feeds;
    for (int n = 0; n < 99; ++n) {  // enough for a few more per hand-over
        feeds.push_back("f" + std::to_string(n));
        AddFeed(feeds.back());
    }
    // A single processor, so the feeds taken along with the slow one cannot be fetched by another
    // meanwhile.
    dm->Settings().Threads = 1;
    DownloadRun run(main, *dm, view, answers);
    run.CreateProcessorPool();
    ASSERT_TRUE(run.StartDownload());
    // Waits until the slow feed is really in hand; a stop before that would not test the feeds
    // handed over with it.
    ASSERT_TRUE(main.PumpUntil([&] { return run.Processor(0)->Downloading(); }));
    run.StopDownloads();
    server.Release();
    ASSERT_TRUE(main.PumpUntil([&] { return !run.RunInProgress(); }, std::chrono::seconds(20)));
    for (const std::string& f : feeds) ASSERT_EQ(server.Hits("/" + f + ".xml"), 0) << f;

    RunToEnd(run);
    // Exactly one hit each: 0 would mean a feed was lost with the stopped run, 2 that it was
    // handed out twice.
    for (const std::string& f : feeds) EXPECT_EQ(server.Hits("/" + f + ".xml"), 1) << f;
}

TEST_F(DownloadRunTest, AbortEndsInAbortedAndGoIsEnabledAgain) {
    server.ServeStalled("/slow.xml", "<?xml");
    Content_Info slow = NewFeedBookmark("Slow", server.Url("/slow.xml"), today);
    dm->SaveContent(slow);
    DownloadRun run(main, *dm, view, answers);
    run.CreateProcessorPool();
    ASSERT_TRUE(run.StartDownload());
    ASSERT_TRUE(main.PumpUntil([&] { return run.Processor(0)->Downloading(); }));
    run.AbortDownloads();
    // The server is not released here, unlike in the stop tests: an abort has to end the run while
    // the answer is still stalled.
    ASSERT_TRUE(main.PumpUntil([&] { return !run.RunInProgress(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(view.running);
    EXPECT_EQ(view.panels[2], "Aborted...");
    EXPECT_EQ(view.trayHint, "Pagewren: Aborted Downloads.");
    EXPECT_EQ(run.DownloadedCount(), 0);
}

TEST_F(DownloadRunTest, OfflineLockedDownAndThreadsBelowOne) {
    dm->Settings().IgnoreOnlineTest = false;
    {
        DownloadRun run(main, *dm, view, answers);
        run.OnlineTest = [] { return false; };
        EXPECT_FALSE(run.CheckOnline());
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].caption, "Please Connect to the Internet");
        dm->Settings().IgnoreOnlineTest = true;
        // OnlineTest still returns false, so it is the setting alone that lets this pass, and it
        // is read at each call.
        EXPECT_TRUE(run.CheckOnline());
    }
    {
        dm->Settings().LockedDown = true;
        DownloadRun run(main, *dm, view, answers);
        run.CreateProcessorPool();
        EXPECT_FALSE(run.StartDownload());
        EXPECT_TRUE(view.lockDownPage);
        EXPECT_TRUE(view.running);  // the window keeps its running look
        // Put back because the blocks share one TDM; otherwise the next StartDownload would be
        // refused too.
        dm->Settings().LockedDown = false;
    }
    {
        AddFeed("a");
        dm->Settings().Threads = 0;
        DownloadRun run(main, *dm, view, answers);
        run.CreateProcessorPool();
        // A thread count of 0 still gives one processor, or the feed would never be fetched.
        EXPECT_EQ(run.PoolSize(), 1);
        RunToEnd(run);
        EXPECT_EQ(run.DownloadedCount(), 1);
    }
}

TEST(Countdown, Texts) {
    struct Case {
        int minutes;
        const char* text;
    };
    // Below 60 the text is plain minutes, with no singular form; from 60 on it is hours and
    // two-digit minutes, so 65 gives 1 hour and 5 minutes, "1:05".
    const Case cases[] = {{59, "59 minutes"}, {60, "1:00"},     {90, "1:30"},  {65, "1:05"},
                          {1, "1 minutes"},   {0, "0 minutes"}, {600, "10:00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(DownloadRun::CountdownText(c.minutes), c.text);
    }
}

TEST_F(DownloadRunTest, ARunWithNewItemsNotifiesOnceWithItsBookmarksUnlessTurnedOff) {
    for (const char* n : {"a", "b"}) AddFeed(n);
    dm->Settings().Threads = 2;
    DownloadRun run(main, *dm, view, answers);
    run.CreateProcessorPool();
    RunToEnd(run);
    ASSERT_EQ(view.notices.size(), 1u);
    // The order depends on which processor came first.
    EXPECT_TRUE(view.notices[0] == "2:Feed a|Feed b" || view.notices[0] == "2:Feed b|Feed a")
        << view.notices[0];

    // Nothing new: no notification.
    RunToEnd(run);
    EXPECT_EQ(view.notices.size(), 1u);

    // Turning it off silences only the notice: feed "c" is still downloaded and counted, while the
    // list stays at the one entry from the first run.
    dm->Settings().NotifyNewItems = false;
    AddFeed("c");
    RunToEnd(run);
    EXPECT_EQ(run.DownloadedCount(), 1);
    EXPECT_EQ(view.notices.size(), 1u);
}

TEST(NewItemsNotice, CountsTheItemsAndNamesTheFirstFewBookmarksEscaped) {
    struct Case {
        int count;
        std::vector<std::string> titles;
        std::string summary, body;
    };
    // At most five titles are named, and "more" counts items, not titles: 7 items with 6 titles
    // show 5 and leave 7 - 5 = 2. A single title for 2 items likewise leaves 1.
    const std::vector<Case> cases = {
        {1, {"News"}, "1 new item", "News"},
        {3, {"News", "Comic"}, "3 new items", "News\nComic\nand 1 more"},
        {2, {"A & B <i>"}, "2 new items", "A &amp; B &lt;i&gt;\nand 1 more"},
        {7, {"1", "2", "3", "4", "5", "6"}, "7 new items", "1\n2\n3\n4\n5\nand 2 more"},
    };
    for (const Case& c : cases) {
        const NewItemsNotice notice = MakeNewItemsNotice(c.count, c.titles);
        EXPECT_EQ(notice.summary, c.summary);
        EXPECT_EQ(notice.body, c.body);
    }
}

}  // namespace
}  // namespace pw
