// SPDX-License-Identifier: GPL-3.0-or-later
// pagewren-cli end to end: the real program on a temporary home, with a
// local HTTP server for the downloads.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "core/base/date_format.h"
#include "core/base/day.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/library/script_calls.h"
#include "core/storage/sqlite_db.h"
#include "core/storage/tdm.h"
#include "support/bookmarks.h"
#include "support/child_process.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"
#include "support/update_server.h"

namespace pw {
namespace {

// Starts pagewren-cli as a child process for each command and checks exit codes, standard output,
// standard error, the files left behind and the requests a local server counted. Commands share
// nothing but the files under their --home folder, so state passes from one step to the next
// through the database there. Several tests also open that database with TDM, in a block of its
// own, to seed rows beforehand or to look at them afterwards. Commands given kToday see noon of 1
// January 2003 as the present, which keeps due days and printed dates fixed.
constexpr const char* kToday = "2003-01-01T12:00:00";

class CliTest : public ::testing::Test {
  protected:
    // gtest builds a new fixture for each test, so each begins with an empty home. The member
    // outlives the test body, so a mount made inside the home by a local object is undone before
    // the home goes.
    test::TempHome home;

    // The global options go before the command word, so `args` starts with the command. Tests that
    // use another home build the same prefix themselves.
    std::vector<std::string> Argv(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {PAGEWREN_CLI, "--home", home.Path(), "--today", kToday};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    test::ProcessResult Cli(const std::vector<std::string>& args, const std::string& input = {}) {
        return test::RunProcess(Argv(args), input);
    }
    // Runs a command that must succeed and returns its standard output.
    std::string Ok(const std::vector<std::string>& args, const std::string& input = {}) {
        test::ProcessResult r = Cli(args, input);
        // EXPECT and not ASSERT, because gtest's ASSERT returns without a value and cannot stand
        // in a function that returns a string. After a failure the test goes on with whatever was
        // printed.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }
    // Blank lines are dropped, so the final newline adds no row and empty output gives no rows. A
    // caller that indexes the first row relies on there being one.
    std::vector<std::vector<std::string>> Rows(const std::string& out) {
        std::vector<std::vector<std::string>> rows;
        for (const auto& line : Split(out, '\n'))
            if (!line.empty()) rows.push_back(Split(line, '\t'));
        return rows;
    }
};

// Holds a single item, so one fetched feed counts as one item in a run's summary. The title goes
// in unescaped and must be free of XML markup characters.
std::string Feed(const std::string& title) {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + title +
           "</title><link>http://example.org/</link><description>d</description>"
           "<item><title>One</title><link>http://example.org/1</link></item></channel></rss>";
}

TEST_F(CliTest, UsageErrorsVersionAndHelp) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string inErr;
    };
    // Exit code 2 means the command line itself is wrong, 1 that it was understood but cannot be
    // carried out. The home has no bookmarks, so "subscribe 1 maybe" giving 2 also shows that the
    // arguments are checked before the bookmark is looked up.
    const std::vector<Case> cases = {
        {{"frobnicate"}, 2, "pagewren-cli: unknown command \"frobnicate\""},
        {{"list"}, 2, "pagewren-cli: list takes one of"},
        {{"list", "items", "--date", "yesterday"}, 2, "is not a date"},
        {{"subscribe", "1", "maybe"}, 2, "subscribe takes"},
        {{"run", "--threads", "11"}, 2, "--threads takes a number from 1 to 10"},
        {{"run", "--mode", "weekly"}, 2, "--mode takes"},
        {{"list", "bookmarks", "--bogus"}, 2, "unknown option --bogus"},
        {{"subscribe", "77", "on"}, 1, "pagewren-cli: there is no bookmark 77"},
        {{"cleanup", "--days", "0", "--all"}, 1, "You cannot delete anything smaller than 1 day."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        test::ProcessResult r = Cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
    }
    // Started without Argv, so without --home: a bare call gets the usage text and code 2, while
    // --version and --help below succeed without a home being named.
    test::ProcessResult none = test::RunProcess({PAGEWREN_CLI});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.err.find("Usage: pagewren-cli"), std::string::npos);
    EXPECT_EQ(Ok({"version"}), "Pagewren 2.0.0.6\n");
    test::ProcessResult version = test::RunProcess({PAGEWREN_CLI, "--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, "Pagewren 2.0.0.6\n");
    EXPECT_NE(Ok({"run", "--help"}).find("Ctrl-C stops"), std::string::npos);
    EXPECT_NE(test::RunProcess({PAGEWREN_CLI, "--help"}).out.find("check-updates"),
              std::string::npos);
}

TEST_F(CliTest, FeedBookmarksAreAddedListedSubscribedAndDeleted) {
    // Nothing is expected to answer at port 1, and Ok still demands success: a feed that cannot be
    // reached now can be added all the same. The printed id is what the later commands take.
    const std::string id = Trim(Ok({"add-rss", "Daily News", "http://127.0.0.1:1/feed.xml"}));
    ASSERT_FALSE(id.empty());
    auto rows = Rows(Ok({"list", "bookmarks"}));
    ASSERT_EQ(rows.size(), 1u);
    // Due at once: yesterday at midnight.
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{id, "Daily News", "General", "1", "2002-12-31 00:00:00"}));
    // The fourth column of the bookmark list is the subscription, 1 after adding and 0 from here
    // on.
    Ok({"subscribe", id, "off"});
    EXPECT_EQ(Rows(Ok({"list", "bookmarks"}))[0][3], "0");
    EXPECT_EQ(Rows(Ok({"list", "groups"}))[0], (std::vector<std::string>{"1", "General", "0"}));
    Ok({"delete", id});
    EXPECT_EQ(Ok({"list", "bookmarks"}), "");
}

TEST_F(CliTest, SettingsFollowThePreferencesRulesAndAreSaved) {
    struct Case {
        std::string key, value;
        int exitCode;
        std::string stored;  // what `settings KEY` prints afterwards
    };
    // The rows run in order on one home, and some lean on earlier ones: -2 is refused at the end
    // and leaves the 0 stored by the third row. Out-of-range input is not treated alike: 25
    // threads are lowered to 10 with success, while a negative count is an error.
    const std::vector<Case> cases = {
        {"Threads", "25", 0, "10"},
        {"threads", "abc", 0, "1"},
        {"THREADS", "0", 0, "0"},
        {"FeatureServer", "http://example.org/", 0, "http://example.org"},
        {"FeaturePathName", "Comics", 0, "Comics/"},
        {"FeaturePathName", "", 0, "Comics/"},  // an empty path keeps the old one
        {"Filter", "3", 0, "3"},
        {"ShowTip", "2", 1, "1"},
        {"TimeIntervals", "soon", 0, "60"},
        {"ProxyPort", "8080", 0, "8080"},
        {"NoSuchKey", "1", 1, ""},
        // What cannot work is refused and the stored value stays.
        {"RSS_TTL", "0", 1, "60"},
        {"TimeIntervals", "-1", 1, "60"},
        {"ProxyPort", "70000", 1, "8080"},
        {"ProxyPort", "-1", 1, "8080"},
        {"Threads", "-2", 1, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + "=" + c.value);
        test::ProcessResult r = Cli({"settings", c.key, c.value});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // An empty `stored` skips the read-back. The unknown key needs that, since Ok would report
        // the failing read as a test failure.
        if (!c.stored.empty()) {
            EXPECT_EQ(Ok({"settings", c.key}), c.stored + "\n");
        }
    }
    // 63 bytes is one more than the limit named in the message.
    test::ProcessResult tooLong = Cli({"settings", "ProxyPassword", std::string(63, 'p')});
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_NE(tooLong.err.find("The proxy password can be at most 62 bytes long (ProxyPassword)"),
              std::string::npos)
        << tooLong.err;
    // The full listing must show the masked form and not the value. Threads=0 in the same listing
    // is what the table above left stored.
    Ok({"settings", "ProxyPassword", "s3cret"});
    const std::string all = Ok({"settings"});
    EXPECT_NE(all.find("ProxyPassword=********\n"), std::string::npos);
    EXPECT_EQ(all.find("s3cret"), std::string::npos);
    EXPECT_NE(all.find("Threads=0\n"), std::string::npos);
    // Stored protected, never in the clear.
    std::string db;
    // The raw bytes of the file are searched, not a value read through TDM. The read is asserted
    // because an empty buffer would pass the search without proving anything.
    ASSERT_TRUE(ReadWholeFile(home / "Data/pagewren.db", db));
    EXPECT_EQ(db.find("s3cret"), std::string::npos);
}

TEST_F(CliTest, SavingSettingsKeepsTheWindowPlacementItRead) {
    // Opens the database afresh on each call, so it sees what the last command wrote. The fallback
    // "none" tells a key that is not stored from one stored with some value, zero included.
    auto stored = [&](const char* key) {
        GlobalSettings settings;
        TDM dm(home / "Data/", settings);
        return dm.GetSettingString(key, "none");
    };
    // A home the window never opened gets no placement of zero size.
    Ok({"settings", "Threads", "3"});
    EXPECT_EQ(stored("MW_Width"), "none");
    {
        // The block closes this TDM before the next command opens the same database. MW_Width and
        // its neighbours are set directly because no command in this test writes them.
        GlobalSettings settings;
        TDM dm(home / "Data/", settings);
        dm.SetSettingInt("MW_Width", 640);
        dm.SetSettingInt("MW_Height", 400);
        dm.SetSettingInt("MW_Left", 30);
    }
    // Changing one unrelated setting must leave the three values as they were; a save that wrote
    // its own defaults for them would show up as other numbers here.
    Ok({"settings", "Threads", "4"});
    EXPECT_EQ(stored("MW_Width"), "640");
    EXPECT_EQ(stored("MW_Height"), "400");
    EXPECT_EQ(stored("MW_Left"), "30");
}

TEST_F(CliTest, RunWithTwoProcessorsDownloadsEveryDueFeedOnce) {
    test::LocalHttpServer server;
    for (const char* name : {"a", "b", "c"}) {
        server.Serve(std::string("/") + name + ".xml", Feed(name), "text/xml");
        Ok({"add-rss", std::string("Feed ") + name, server.Url(std::string("/") + name + ".xml")});
    }
    // Three feeds for two threads, so one thread has to come back for another. A feed handed to
    // both would show as a third hit below.
    test::ProcessResult r = Cli({"run", "--threads", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Downloaded 3 items.\n0 errors.\n");
    // One look when it was added, one fetch in the run.
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(server.Hits(std::string("/") + name + ".xml"), 2);
    // The title of an item is the bookmark's name followed by the day it belongs to, here the day
    // given with --today.
    auto items = Rows(Ok({"list", "items", "--new"}));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0][2], "Feed a (1/1/03)");
    // Nothing is due again at once: a second run finds nothing.
    EXPECT_EQ(Ok({"run"}), "Downloaded 0 items.\n0 errors.\n");
}

TEST_F(CliTest, InterruptStopsAfterTheBookmarkInHandAndASecondAborts) {
    struct Case {
        const char* name;
        bool abort;  // a second Ctrl-C; else the stalled fetch is let go
        const char* summary;
    };
    // Stopped, the bookmark in hand is finished and saved; aborted, its fetch is cut.
    const Case cases[] = {{"stop", false, "Downloaded 1 items."},
                          {"abort", true, "Downloaded 0 items."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own home and server, because the first case records an item and moves
        // its feed on, which would change what is due in the second.
        test::TempHome caseHome;
        test::LocalHttpServer server;
        // Adding looks at the feed; it stalls only for the run.
        server.Serve("/slow.xml", Feed("slow"), "text/xml");
        server.Serve("/later.xml", Feed("later"), "text/xml");
        auto argv = [&](std::vector<std::string> args) {
            std::vector<std::string> all = {PAGEWREN_CLI, "--home", caseHome.Path(), "--today",
                                            kToday};
            all.insert(all.end(), args.begin(), args.end());
            return all;
        };
        ASSERT_EQ(
            test::RunProcess(argv({"add-rss", "A slow feed", server.Url("/slow.xml")})).exitCode,
            0);
        ASSERT_EQ(
            test::RunProcess(argv({"add-rss", "B later feed", server.Url("/later.xml")})).exitCode,
            0);
        // Replaces the normal answer only after both feeds were added, since adding fetches the
        // address and would hang on a stalled one.
        server.ServeStalled("/slow.xml", "<?xml");
        // Taken after the adding, so the comparison at the end sees only requests made by the run.
        // With one thread the second feed has to wait while the first stalls.
        const int laterLooks = server.Hits("/later.xml");

        test::ChildProcess run(argv({"run", "--threads", "1"}));
        // The signal may go out only once the run has named the bookmark it is working on. Sent
        // earlier, it could find the program before its handler is installed or before a fetch is
        // in hand.
        ASSERT_TRUE(run.WaitForStderr("A slow feed")) << run.Stderr();
        run.Signal(SIGINT);
        // Waiting for the answer to the first Ctrl-C keeps the two apart: a second SIGINT sent
        // while the first is still pending merges with it, and the abort would not happen.
        ASSERT_TRUE(run.WaitForStderr("stopping after the current fetches")) << run.Stderr();
        if (c.abort) {
            run.Signal(SIGINT);
        } else {
            // Lets the stalled response go, so that the current fetch can finish and be counted in
            // the summary.
            server.Release();
        }
        // Both ways of ending give exit code 0; only the messages and the item count tell a stop
        // from an abort.
        EXPECT_EQ(run.Wait(), 0) << run.Stderr();
        EXPECT_EQ(run.Stderr().find("aborting") != std::string::npos, c.abort);
        EXPECT_NE(run.Stderr().find(c.abort ? "Aborted..." : "Stopped..."), std::string::npos)
            << run.Stderr();
        EXPECT_NE(run.Stdout().find(c.summary), std::string::npos) << run.Stdout();
        // The run ended with the bookmark in hand: the second feed was never fetched.
        EXPECT_EQ(server.Hits("/later.xml"), laterLooks);
    }
}

// The content folder on a small file system that fills up: the run says so
// by name once, starts no fetch after it, keeps what it recorded, and the
// next run after space is freed completes the day.
TEST_F(CliTest, AFullDiskIsNamedOnceAndTheNextRunCompletesTheDay) {
    // A picture is 20006 bytes, so at most three fit into the 64 KiB mounted below (60018 bytes;
    // four would need 80024). Ten bookmarks make sure the disk fills up before the run is through.
    constexpr int kBookmarks = 10;
    const std::string content = home / "Content";
    ASSERT_TRUE(ForceFolders(content + "/"));
    if (std::system(
            ("mount -t tmpfs -o size=64k pagewren-test '" + content + "' 2>/dev/null").c_str()) !=
        0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    // The destructor runs on an early return from a failed ASSERT as well. Without it the mount
    // would stay in place and the temporary home could not be removed.
    struct Unmount {
        std::string path;
        ~Unmount() { (void)std::system(("umount '" + path + "'").c_str()); }
    } unmount{content};

    const DayNumber today = DayFromYmd(2003, 1, 1);
    // Each number gets its own letter, so the content of a file shows which bookmark it came from,
    // and a file cut short differs in length.
    auto picture = [](int n) { return "GIF89a" + std::string(20000, static_cast<char>('a' + n)); };
    test::LocalHttpServer server;
    std::map<int32_t, int> numberOf;
    {
        GlobalSettings settings;
        TDM dm(home / "Data/", settings);
        for (int n = 0; n < kBookmarks; ++n) {
            const std::string path = "/p/" + std::to_string(n) + ".gif";
            server.Serve(path, picture(n), "image/gif");
            Content_Info info = test::SubscribedBookmark(
                "Pic " + std::to_string(n), BuildDownloadImageCall(server.Url(path), "", 0));
            info.LastDownloaded = today - 1;
            numberOf[test::StoreBookmark(dm, info)] = n;
        }
    }
    auto hits = [&] {
        int total = 0;
        for (int n = 0; n < kBookmarks; ++n)
            total += server.Hits("/p/" + std::to_string(n) + ".gif");
        return total;
    };
    // Counts today's rows for each bookmark and compares every recorded file with the full
    // picture, so a half-written file that was recorded as an item fails here. It opens its own
    // TDM and closes it on return, before the next run starts.
    auto recorded = [&] {
        GlobalSettings settings;
        TDM dm(home / "Data/", settings);
        std::map<int32_t, int> count;
        for (const RetrievedRow& row : dm.DateContent(today)) {
            ++count[row.Content_Id];
            EXPECT_EQ(test::ReadFile(row.File), picture(numberOf[row.Content_Id])) << row.File;
        }
        return count;
    };
    // The search goes on one character after each find, so overlapping matches would count too;
    // the text looked for here cannot overlap itself.
    auto occurrences = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };

    // One thread keeps the count exact: no second fetch can be under way when the disk fills. With
    // three pictures kept, the server must have seen four requests.
    test::ProcessResult full = Cli({"run", "--threads", "1"});
    EXPECT_EQ(full.exitCode, 1);
    // The message has to name the file being written, not just the condition. The text stops after
    // "/Pic " because which picture fails depends on how many fit.
    const std::string named = "No space left on device (" + content + "/Pic ";
    EXPECT_NE(full.err.find("pagewren-cli: " + named), std::string::npos) << full.err;
    EXPECT_EQ(occurrences(test::ReadFile(home / "Pagewren.ERR"), "No space left on device"), 1u)
        << test::ReadFile(home / "Pagewren.ERR");
    // Taken before the next run, to tell later which pictures were already there.
    const std::map<int32_t, int> kept = recorded();
    EXPECT_GE(kept.size(), 1u);
    EXPECT_LT(kept.size(), static_cast<size_t>(kBookmarks));
    // The fetch that found the disk full was the last one.
    EXPECT_EQ(hits(), static_cast<int>(kept.size()) + 1);

    // A remount changes the size limit and keeps the files, so the second run meets the first
    // one's pictures. All ten need about 200 KB and fit easily into 4 MiB.
    ASSERT_EQ(std::system(("mount -o remount,size=4m '" + content + "'").c_str()), 0);
    test::ProcessResult again = Cli({"run", "--threads", "1"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    const std::map<int32_t, int> all = recorded();
    EXPECT_EQ(all.size(), static_cast<size_t>(kBookmarks));
    for (const auto& [id, n] : numberOf) {
        // The count test comes first because at() throws for a bookmark without a row, which would
        // end the test instead of naming the picture.
        EXPECT_EQ(all.count(id) ? all.at(id) : 0, 1) << "picture " << n;
        // Only kept pictures must have been fetched once. The one that found the disk full was
        // fetched in both runs, so its count is left out.
        if (kept.count(id)) {
            EXPECT_EQ(server.Hits("/p/" + std::to_string(n) + ".gif"), 1);
        }
    }
}

// A script looping over 500 slow fetches ends soon after Ctrl-C (the fetch
// under way finishes, no other starts) or SIGTERM (the fetch is cut), and a
// second signal ends the process at once.
TEST_F(CliTest, SignalsEndALoopOfSlowFetchesWithinSeconds) {
    struct Case {
        const char* name;
        std::vector<int> signals;
        std::vector<int> exitCodes;  // any of these
        std::chrono::milliseconds bound;
    };
    // After two SIGTERMs either ending is accepted: 128 + 15 = 143 when the second one kills the
    // process, or 0 when the first one had already ended it or both arrived as one. The shorter
    // bound of that case is what shows the process did not linger.
    const Case cases[] = {
        {"Ctrl-C", {SIGINT}, {0}, std::chrono::seconds(5)},
        {"SIGTERM", {SIGTERM}, {0}, std::chrono::seconds(5)},
        {"two SIGTERMs", {SIGTERM, SIGTERM}, {0, 128 + SIGTERM}, std::chrono::seconds(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome caseHome;
        test::LocalHttpServer server;
        // Each fetch takes 2 seconds, so the loop of 500 would need about 1000. The 5 second bound
        // leaves time for the fetch under way to finish, but not for a loop that carries on.
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            res.set_content("slow", "text/plain");
        });
        {
            GlobalSettings settings;
            TDM dm(caseHome / "Data/", settings);
            test::StoreBookmark(
                dm, test::SubscribedBookmark(
                        "Slow loop",
                        "download() {\r\n  var i;\r\n  for (i = 0; i < 500; i = i + 1) {\r\n"
                        "    get_http(\"" +
                            server.Url("/slow") + "\", \"\", \"\");\r\n  }\r\n}\r\n"));
        }
        test::ChildProcess run({PAGEWREN_CLI, "--home", caseHome.Path(), "--today", kToday, "run"});
        // The title on standard error shows that the run has reached the bookmark; the clock
        // starts after it, so start-up time does not count against the bound.
        ASSERT_TRUE(run.WaitForStderr("Slow loop")) << run.Stderr();
        const auto start = std::chrono::steady_clock::now();
        for (int signal : c.signals) run.Signal(signal);
        // The long limit only keeps a program that ignores signals from blocking the test for
        // good; the real demand is the bound checked next.
        const int exitCode = run.Wait(std::chrono::seconds(30));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, c.bound) << run.Stderr();
        EXPECT_NE(std::find(c.exitCodes.begin(), c.exitCodes.end(), exitCode), c.exitCodes.end())
            << exitCode << "\n"
            << run.Stderr();
        // One fetch may be under way when the signal arrives; the limit of two leaves room for one
        // more, not for a loop that runs on.
        EXPECT_LE(server.Hits("/slow"), 2);
    }
}

// Runs killed at moments drawn from a fixed seed, ten threads catching up
// several days: what a killed run recorded is sound and complete, and one
// more run the same day fetches exactly what was not recorded, under the
// name it would have had, so every bookmark and day ends with one row and
// one file and nothing else is left on disk.
TEST_F(CliTest, KilledRunsLeaveCompleteItemsAndTheNextRunRecordsTheRestOnce) {
    constexpr int kBookmarks = 60;
    constexpr int kDays = 8;
    // Slow enough that batches commit while processors are inside a
    // bookmark's days.
    constexpr auto kServeTime = std::chrono::milliseconds(20);
    // 60 bookmarks of 8 days each make 480 items.
    constexpr int kItems = kBookmarks * kDays;
    // A handful here; PAGEWREN_KILL_TRIALS asks for more in a probe run.
    const char* trialsAsked = std::getenv("PAGEWREN_KILL_TRIALS");
    // atoi gives 0 for text that is no number, and max turns that and negative values into one
    // trial, so the loop below runs at least once.
    const int kTrials = trialsAsked ? std::max(1, std::atoi(trialsAsked)) : 3;
    const DayNumber today = DayFromYmd(2003, 1, 1);
    // The letter repeats after 26 bookmarks, so 0 and 26 share it; the number and day at the end
    // tell them apart. As they come last, a truncated file cannot pass for a complete one.
    auto picture = [](int n, int dayOfMonth) {
        return "GIF89a" + std::string(3000, static_cast<char>('a' + n % 26)) + std::to_string(n) +
               "/" + std::to_string(dayOfMonth);
    };
    // Seeded once outside the loop, so each trial draws another kill moment while a rerun with the
    // same library draws the same ones. With 480 items the moments lie between 300 and 450
    // fetches.
    std::mt19937 random(20030101);
    for (int trial = 0; trial < kTrials; ++trial) {
        // Late enough that batches have committed (they wait up to 500 ms).
        const int killAt =
            std::uniform_int_distribution<int>(kItems * 5 / 8, kItems * 15 / 16)(random);
        SCOPED_TRACE("trial " + std::to_string(trial) + ", killed after " + std::to_string(killAt) +
                     " fetches");
        test::TempHome trialHome;
        auto argv = [&](const std::vector<std::string>& args) {
            std::vector<std::string> out = {PAGEWREN_CLI, "--home", trialHome.Path(), "--today",
                                            kToday};
            out.insert(out.end(), args.begin(), args.end());
            return out;
        };
        test::LocalHttpServer server;
        // Guards `served`, which the request handlers raise on the server's threads while the test
        // waits for it on its own.
        std::mutex mutex;
        std::condition_variable stalled;
        int served = 0;
        std::map<int32_t, int> numberOf;  // bookmark id -> picture number
        {
            GlobalSettings settings;
            TDM dm(trialHome / "Data/", settings);
            for (int n = 0; n < kBookmarks; ++n) {
                for (int d = 0; d < kDays; ++d) {
                    // The eight days run from 25 December to 1 January, so the day of the month
                    // alone is unique and can stand for the day in the address.
                    const int dayOfMonth = YmdFromDay(today - d).day;
                    const std::string path =
                        "/p/" + std::to_string(n) + "-" + std::to_string(dayOfMonth) + ".gif";
                    // n and dayOfMonth are copied because the loop variables are gone by the time
                    // a request arrives. The rest is captured by reference and lives until the end
                    // of the trial.
                    server.Get(path,
                               [&, n, dayOfMonth](const httplib::Request&, httplib::Response& res) {
                                   bool hold = false;
                                   {
                                       std::lock_guard lock(mutex);
                                       // With killAt 300, requests 1 to 299 are answered and the
                                       // 300th and later ones wait. As the run has ten threads, it
                                       // soon stands still with work unfinished.
                                       hold = ++served >= killAt;
                                   }
                                   stalled.notify_all();
                                   // Everything after the kill moment waits for the kill.
                                   if (hold) server.WaitForRelease();
                                   std::this_thread::sleep_for(kServeTime);
                                   res.set_content(picture(n, dayOfMonth), "image/gif");
                               });
                }
                Content_Info info = test::SubscribedBookmark(
                    "Pic " + std::to_string(n),
                    BuildDownloadImageCall(server.Url("/p/" + std::to_string(n) + "-%D%.gif"), "",
                                           0));
                // Last downloaded eight days back makes eight days due up to and including today.
                // The script's %D% becomes each day's number, which gives the addresses served
                // above.
                info.LastDownloaded = today - kDays;
                numberOf[test::StoreBookmark(dm, info)] = n;
            }
        }
        // Every recorded item names the complete file of its own bookmark
        // and day; `count` gets the rows per bookmark and day.
        auto recorded = [&](std::map<std::pair<int32_t, DayNumber>, int>& count) {
            GlobalSettings settings;
            TDM dm(trialHome / "Data/", settings);
            std::string report;
            // The database comes first: a kill in the middle of a commit must leave it sound, or
            // the rows read next would mean little.
            EXPECT_TRUE(dm.IntegrityCheck(report)) << report;
            std::set<std::string> files;
            for (int d = 0; d < kDays; ++d) {
                for (const RetrievedRow& row : dm.DateContent(today - d)) {
                    ++count[{row.Content_Id, today - d}];
                    // Brought to canonical form so that the paths compare equal with those from
                    // the directory walk at the end, however the database spells them.
                    files.insert(std::filesystem::weakly_canonical(row.File).string());
                    EXPECT_EQ(test::ReadFile(row.File),
                              picture(numberOf[row.Content_Id], YmdFromDay(today - d).day))
                        << row.File;
                }
            }
            return files;
        };

        {
            test::ChildProcess run(argv({"run", "--threads", "10"}));
            // wait_for needs the mutex held: it checks the count under the lock and gives it up
            // while sleeping. A notification sent before the wait begins is not lost, because the
            // count is checked first.
            std::unique_lock lock(mutex);
            ASSERT_TRUE(stalled.wait_for(lock, std::chrono::minutes(2), [&] {
                return served >= killAt;
            })) << run.Stderr();
            // Unlocked before the kill, since handlers need the mutex to count the requests still
            // coming in.
            lock.unlock();
            run.Signal(SIGKILL);
            // SIGKILL cannot be caught, so no handler or destructor of the program runs. 128 + 9 =
            // 137 proves that the signal ended it and that it had not finished by itself.
            EXPECT_EQ(run.Wait(), 128 + SIGKILL);
        }
        // Must come after the kill, or the held fetches could complete in the first run. It must
        // also come before the second run: `served` stays at or above killAt, so each later
        // request takes the waiting branch as well.
        server.Release();
        std::map<std::pair<int32_t, DayNumber>, int> first;
        const size_t kept = recorded(first).size();
        // Both bounds make the trial meaningful: something was committed before the kill, and
        // something was left for the next run.
        EXPECT_GT(kept, 0u);
        EXPECT_LT(kept, static_cast<size_t>(kItems));

        test::ProcessResult again = test::RunProcess(argv({"run", "--threads", "10"}));
        EXPECT_EQ(again.exitCode, 0) << again.err;
        std::map<std::pair<int32_t, DayNumber>, int> all;
        const std::set<std::string> files = recorded(all);
        // The set holds distinct paths, so two items sharing one file would bring it below 480
        // even if each had its row.
        EXPECT_EQ(files.size(), static_cast<size_t>(kItems));
        for (const auto& [id, n] : numberOf) {
            for (int d = 0; d < kDays; ++d) {
                // The index operator yields 0 for a day without a row, so a gap and a duplicate
                // both fail against 1. The extra parentheses keep the comma inside the braces from
                // splitting the macro's arguments.
                EXPECT_EQ((all[{id, today - d}]), 1) << "picture " << n << ", day " << d;
                // What the killed run recorded was not fetched again.
                if (first.count({id, today - d})) {
                    EXPECT_EQ(server.Hits("/p/" + std::to_string(n) + "-" +
                                          std::to_string(YmdFromDay(today - d).day) + ".gif"),
                              1)
                        << "picture " << n << ", day " << d;
                }
            }
        }
        // No file is left beside the recorded ones: no orphan, no "-1" copy.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(trialHome.Path())) {
            // Walks the whole home but looks only at pictures, since the database and the log
            // belong there without being items.
            if (entry.is_regular_file() && entry.path().extension() == ".gif") {
                EXPECT_TRUE(files.count(std::filesystem::weakly_canonical(entry.path()).string()))
                    << entry.path();
            }
        }
    }
}

TEST_F(CliTest, CleanupDeletesTheCutOffDayAndKeepsANewerOne) {
    const DayNumber today = DayFromYmd(2003, 1, 1);
    int32_t bookmark = 0;
    {
        TDM dm(home / "Data/", TheSettings());
        Content_Info info;
        info.Title = "Strip";
        dm.SaveContent(info);
        bookmark = info.id;
        // One item on each side of the limit and one exactly on it. With --days 30 the items aged
        // 31 and 30 days go and the one aged 29 stays, which fixes the limit as inclusive.
        for (int age : {31, 30, 29}) {
            const std::string file = home / ("Content/strip" + std::to_string(age) + ".gif");
            ASSERT_TRUE(test::WriteFile(file, "GIF89a"));
            int32_t viewed = 0;
            bool replaced = false;
            dm.WriteRetrieved(file, bookmark, today - age, 0, "Strip", "out", viewed, replaced);
        }
    }
    EXPECT_EQ(Ok({"cleanup", "--days", "30", "--id", std::to_string(bookmark)}),
              "Deleted 2 items and 2 files.\n");
    EXPECT_FALSE(FileExists(home / "Content/strip30.gif"));
    EXPECT_TRUE(FileExists(home / "Content/strip29.gif"));
    // Deleting files must not take the content folder along, even though it lost most of what was
    // in it.
    EXPECT_TRUE(FolderExists(home / "Content"));
    auto left = Rows(Ok({"list", "items", "--date", IsoDate(today - 29)}));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(Ok({"list", "items", "--date", IsoDate(today - 30)}), "");
}

// A bookmark or outline file far larger than any real one is refused
// before it is read, and nothing is added.
TEST_F(CliTest, ImportRefusesAHugeFileUnread) {
    for (const char* name : {"huge.pwb", "huge.opml"}) {
        SCOPED_TRACE(name);
        const std::string file = home / name;
        // The opening tags look like a real outline, so that a refusal has to come from the size
        // and not from the content.
        ASSERT_TRUE(test::WriteFile(file, "<?xml version=\"1.0\"?><opml version=\"2.0\">"));
        // 64 MiB plus one byte, 67108865 in all: the smallest size over the limit named in the
        // message.
        std::filesystem::resize_file(file, (uintmax_t{64} << 20) + 1);  // sparse: costs no disk
        test::ProcessResult r = Cli({"import", file});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("the file is larger than 64 MiB"), std::string::npos) << r.err;
        EXPECT_EQ(Ok({"list", "bookmarks"}), "");
    }
}

TEST_F(CliTest, ImportListExportRoundTrip) {
    const std::string file = home / "in.pwb";
    // An ordinary bookmark without an id; the entity in its title checks that the text is decoded
    // on import and encoded again on export.
    const std::string record =
        "<CONTENT><TITLE>A&amp;B</TITLE><AUTHOR>Me</AUTHOR><ARCHIVEDAYS>14</ARCHIVEDAYS>"
        "<OFFSETDAYS>0</OFFSETDAYS><FEATUREDAYS>127</FEATUREDAYS><HANDLINGTYPE>0</HANDLINGTYPE>"
        "<FILETYPE>1</FILETYPE><ROUTINES>0</ROUTINES><GROUP>Comics</GROUP><VARIABLES>{x=1}</"
        "VARIABLES>"
        "<SCRIPT>download() {}</SCRIPT></CONTENT>";
    // The record brings its own id, 100000007, which the import has to keep. Bookmarks of this
    // kind are left out of an export and are protected from deletion, as the steps below show.
    const std::string distributed =
        "<CONTENT><ID>100000007</ID><TITLE>Shared</TITLE><AUTHOR></AUTHOR><ARCHIVEDAYS>0</"
        "ARCHIVEDAYS>"
        "<OFFSETDAYS>0</OFFSETDAYS><FEATUREDAYS>128</FEATUREDAYS><HANDLINGTYPE>0</HANDLINGTYPE>"
        "<FILETYPE>1</FILETYPE><ROUTINES>0</ROUTINES><GROUP>Comics</GROUP><VARIABLES></VARIABLES>"
        "<SCRIPT>download() {}</SCRIPT></CONTENT>";
    ASSERT_TRUE(test::WriteFile(file, "<PWB VERSION=1>" + record + distributed + "</PWB>"));
    EXPECT_EQ(Ok({"import", file}), file + ": 2 added\n");
    EXPECT_EQ(Ok({"import", file}),
              file + ": 0 added\n");  // known titles and ids are not added twice

    auto bookmarks = Rows(Ok({"list", "bookmarks"}));
    ASSERT_EQ(bookmarks.size(), 2u);
    EXPECT_EQ(bookmarks[0][1], "A&B");
    EXPECT_EQ(bookmarks[0][2], "Comics");
    EXPECT_EQ(bookmarks[1][0], "100000007");
    // Both records name the group Comics, yet it is created once and comes after the group the
    // home already had.
    auto groups = Rows(Ok({"list", "groups"}));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1][1], "Comics");

    const std::string out = home / "out.pwb";
    // Two bookmarks are stored but one is exported: --all does not include the distributed one.
    EXPECT_EQ(Ok({"export", out, "--all"}), out + ": 1 exported\n");
    // The export must give back the local record byte for byte, with the same tags in the same
    // order, between the opening and closing PWB tags.
    EXPECT_EQ(test::ReadFile(out),
              "<PWB VERSION=1>" + std::string(record).replace(record.find("<AUTHOR>Me"), 0, "") +
                  "</PWB>");

    // Protected bookmarks stay unless the developer deletes them.
    test::ProcessResult r = Cli({"delete", "100000007"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("needs --developer"), std::string::npos);
    Ok({"delete", "100000007", "--developer"});
    EXPECT_EQ(Rows(Ok({"list", "bookmarks"})).size(), 1u);

    r = Cli({"import", home / "missing.pwb"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot read"), std::string::npos);

    // A damaged file says what it skipped; one with nothing readable fails.
    struct Case {
        std::string text;
        int exitCode;
        std::string err;
    };
    // The first 60 characters of the record end inside the ARCHIVEDAYS tag, so its closing CONTENT
    // tag is not there. Alone, such a piece makes the import fail; after one good record the
    // import succeeds, and the loss is only reported.
    const std::vector<Case> damaged = {
        {"PK\x03\x04 not a bookmark file at all", 1,
         "pagewren-cli: " + file + ": nothing could be read: not a bookmark file"},
        {"<PWB VERSION=1>" + record.substr(0, 60), 1,
         "pagewren-cli: " + file +
             ": nothing could be read: 1 record skipped (1 cut off before their end)"},
        {"<PWB VERSION=1><CONTENT><TITLE>New</TITLE><SCRIPT>s</SCRIPT></CONTENT>" +
             record.substr(0, 60),
         0, file + ": 1 record skipped (1 cut off before their end)"},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.err);
        ASSERT_TRUE(test::WriteFile(file, c.text));
        r = Cli({"import", file});
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

TEST_F(CliTest, ExportTakesSeveralIdsAfterOneOptionAndRefusesAnUnknownOne) {
    // The three bookmarks share one address, so adding goes by neither address nor reachability;
    // their titles tell them apart in the exported file.
    std::vector<std::string> ids;
    for (const char* title : {"One", "Two", "Three"})
        ids.push_back(Trim(Ok({"add-rss", title, "http://127.0.0.1:1/feed.xml"})));
    const std::string out = home / "out.pwb";
    // Ids 0 and 2 leave out the middle one, so an export of a range, or of the first id alone,
    // would fail the checks below.
    EXPECT_EQ(Ok({"export", out, "--id", ids[0], ids[2]}), out + ": 2 exported\n");
    const std::string written = test::ReadFile(out);
    EXPECT_NE(written.find("<TITLE>One</TITLE>"), std::string::npos);
    EXPECT_EQ(written.find("<TITLE>Two</TITLE>"), std::string::npos);
    EXPECT_NE(written.find("<TITLE>Three</TITLE>"), std::string::npos);
    // The ids may come before the file, and as one --id each.
    EXPECT_EQ(Ok({"export", "--id", ids[1], ids[2], out}), out + ": 2 exported\n");
    EXPECT_EQ(Ok({"export", out, "--id", ids[0], "--id", ids[1]}), out + ": 2 exported\n");
    EXPECT_EQ(Ok({"export", "--opml", home / "feeds.opml", "--id", ids[0], ids[1]}),
              home / "feeds.opml" + ": 2 feeds exported\n");

    // In the first row a good id stands before the unknown one. All ids have to be checked before
    // the output file is created, or new.pwb would be left with part of the export.
    const std::vector<std::vector<std::string>> unknown = {
        {"export", home / "new.pwb", "--id", ids[0], "77"},
        {"export", "--opml", home / "new.pwb", "--id", "77"},
    };
    for (const auto& args : unknown) {
        SCOPED_TRACE(args[1]);
        test::ProcessResult r = Cli(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("pagewren-cli: there is no bookmark 77"), std::string::npos) << r.err;
        EXPECT_FALSE(FileExists(home / "new.pwb"));
    }
    // Not a number at all, so it is a usage error with code 2, unlike the well-formed but unknown
    // 77.
    EXPECT_EQ(Cli({"export", out, "--id", "one"}).exitCode, 2);
}

// A tmpfs the test mounts and can make read-only, so that root (who may
// write anywhere) meets a home that cannot be written.
class MountedFolder {
  public:
    // Creates the folder first, as mount needs one to exist. When the mount fails, usually for
    // lack of root, the plain folder remains and `mounted_` stays false, which sends the other
    // methods down the chmod path.
    explicit MountedFolder(const std::string& path) : path_(path) {
        ForceFolders(path_);
        mounted_ =
            std::system(("mount -t tmpfs -o size=16m none '" + path_ + "' 2>/dev/null").c_str()) ==
            0;
    }
    // Undoes whatever the constructor and MakeReadOnly did. In the chmod case the write permission
    // has to come back, or the temporary home around the folder could not be deleted.
    ~MountedFolder() {
        if (mounted_)
            std::system(("umount '" + path_ + "'").c_str());
        else
            std::system(("chmod -R u+w '" + path_ + "'").c_str());
    }
    // False only for root without a mount: permission bits do not hold root back, so chmod would
    // leave the folder writable and the test would prove nothing.
    bool Usable() const { return mounted_ || geteuid() != 0; }
    // To be called once the folder has been filled. A read-only mount refuses writes from root
    // too, while the chmod path works only for other users; Usable tells whether the chosen way
    // has any effect.
    bool MakeReadOnly() {
        const std::string command =
            mounted_ ? "mount -o remount,ro '" + path_ + "'" : "chmod -R a-w '" + path_ + "'";
        return std::system(command.c_str()) == 0;
    }

  private:
    std::string path_;
    bool mounted_ = false;
};

TEST_F(CliTest, AReadOnlyHomeIsReadAndSaysNothingCanBeChanged) {
    const std::string roHome = home / "ro/";
    MountedFolder folder(roHome);
    if (!folder.Usable()) GTEST_SKIP() << "root cannot mount a tmpfs here";
    // Like Cli, but on the folder inside the fixture's home. The fixture's own home stays
    // writable, and the export further down makes use of that.
    auto cli = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {PAGEWREN_CLI, "--home", roHome, "--today", kToday});
        return test::RunProcess(args);
    };
    int32_t item = 0;
    {
        // The block has to close the database before MakeReadOnly, because Linux refuses to
        // remount read-only while a file there is open for writing.
        GlobalSettings settings;
        TDM dm(roHome + "Data/", settings);
        Content_Info info;
        info.Title = "Feed";
        dm.SaveContent(info);
        int32_t viewed = 0;
        bool replaced = false;
        item = dm.WriteRetrieved("", info.id, DayFromYmd(2003, 1, 1), 0, "Feed", "<p>kept</p>",
                                 viewed, replaced);
    }
    // Written while the folder still accepts it, so that reading the setting later must give this
    // 4 and not a default.
    ASSERT_EQ(cli({"settings", "Threads", "4"}).exitCode, 0);
    ASSERT_TRUE(folder.MakeReadOnly());

    // Reading succeeds with code 0 and the warning goes to standard error, which leaves the rows
    // on standard output clean for scripts.
    test::ProcessResult r = cli({"list", "bookmarks"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Rows(r.out).at(0).at(1), "Feed");
    EXPECT_NE(r.err.find("cannot be written: reading only, nothing can be changed"),
              std::string::npos)
        << r.err;
    r = cli({"show", std::to_string(item)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "<p>kept</p>");
    r = cli({"list", "items", "--date", "2003-01-01"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Rows(r.out).size(), 1u);
    EXPECT_EQ(Trim(cli({"settings", "Threads"}).out), "4");
    // The target lies outside the read-only folder, so the export can work: it only reads the
    // database.
    r = cli({"export", home / "out.pwb", "--all"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(test::ReadFile(home / "out.pwb").find("<TITLE>Feed</TITLE>"), std::string::npos);

    // A change fails and says why.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"settings", "Threads", "5"},
          std::vector<std::string>{"subscribe", "1", "off"}}) {
        SCOPED_TRACE(args[0]);
        // Both commands change the database and have to fail with code 1 instead of reporting a
        // success that was not stored.
        r = cli(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("is read-only"), std::string::npos) << r.err;
    }
}

TEST_F(CliTest, SettingsAreNotWrittenIntoADamagedDatabase) {
    // Also creates the database that is damaged below, and stores the 3 that is read back from it.
    Ok({"settings", "Threads", "3"});
    const std::string file = home / "Data/pagewren.db";
    int64_t page = 0;
    int64_t pageSize = 0;
    {
        SqliteDb db = SqliteDb::Open(file, SqliteDb::OpenOptions{});
        // sqlite_master gives the root page of an index by name. Damage there leaves the settings
        // readable, so the refusal has to come from a check of the database and not from a failing
        // settings query.
        auto q = db.Use("SELECT rootpage FROM sqlite_master WHERE name = 'Retrieved_FileName'");
        ASSERT_TRUE(q->Step());
        page = q->Int(0);
        auto size = db.Use("PRAGMA page_size");
        ASSERT_TRUE(size->Step());
        pageSize = size->Int(0);
    }
    // Read after the block above has closed the database. SQLite numbers its pages from 1, so page
    // p begins at byte (p - 1) * pageSize: page 5 of 4096 bytes starts at 16384.
    std::string bytes = test::ReadFile(file);
    ASSERT_GE(static_cast<int64_t>(bytes.size()), page * pageSize);
    // An index page no settings query reads, made garbage.
    for (int64_t i = 0; i < pageSize; ++i)
        bytes[static_cast<size_t>((page - 1) * pageSize + i)] = static_cast<char>(0xA5 ^ i);
    ASSERT_TRUE(test::WriteFile(file, bytes));

    // Reading a setting from the damaged file still works; only the change that follows is
    // refused.
    EXPECT_EQ(Ok({"settings", "Threads"}), "3\n");
    test::ProcessResult r = Cli({"settings", "Threads", "5"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("pagewren-cli: The database \"" + file + "\" is damaged"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Nothing was written into it."), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadFile(file), bytes);
    // The comparison above covers the main file only. A write could also sit in SQLite's
    // write-ahead log, so that file must be absent or empty.
    EXPECT_FALSE(FileExists(file + "-wal") && !test::ReadFile(file + "-wal").empty());
}

TEST_F(CliTest, ScriptRunsReportThroughTheErrorLog) {
    struct Case {
        std::string name;
        std::string script;
        std::vector<std::string> options;
        std::vector<std::string> expectedLines;  // in this order on stderr
        int exitCode = 1;                        // 1 when the run logged errors
    };
    // Each script stands for one way of reporting: its own log_error, a language error, a refused
    // path or a failed request. The quiet run alone ends with 0. In the range, 30 January to 1
    // February gives three runs, with the day written in two digits.
    const std::vector<Case> cases = {
        {"substitution codes",
         "download() {\r\n log_error(\"%TITLE% %YYYY%-%MM%-%DD% %COUNTER%\");\r\n}\r\n",
         {"--title", "Demo", "--date", "2003-01-01", "--counter", "41"},
         {"Error: Demo 2003-01-01 42"}},  // the day's counter is the last one plus one
        {"every day of a range",
         "download() {\r\n log_error(\"%DD%\");\r\n}\r\n",
         {"--date", "2003-01-30", "--to", "2003-02-01"},
         {"Error: 30", "Error: 31", "Error: 01"}},
        {"language error with its line",
         "download() {\r\n x = ;\r\n}\r\n",
         {},
         {"Error: LC Error: 1, "}},
        {"a refused path says what it is",
         "download() {\r\n save_file(\"Data/pagewren.db\", 0);\r\n}\r\n",
         {},
         {"Error: LC Error: 1, Path refused (only the content and support folders are open to "
          "scripts): Data/pagewren.db in line "}},
        {"a failed request is an error",
         "download() {\r\n get_http(\"http://127.0.0.1:1/x\", \"\", \"\");\r\n}\r\n",
         {"--title", "Refused"},
         {"Debug: Download failed: ", "(http://127.0.0.1:1/x)", "Error: Refused (",
          "): nothing retrieved: "}},
        {"a quiet run", "download() {\r\n add_output(\"x\");\r\n}\r\n", {}, {}, 0},
        // As a Linux editor writes it; the line break inside the literal stays.
        {"lines ended with LF alone",
         "download() {\n log_error(\"%DD%\n\");\n log_error(\"second\");\n}\n",
         {"--date", "2003-01-07"},
         {"Error: 07\n", "Error: second"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The "-" makes the command read the script from standard input, where Cli passes
        // c.script.
        std::vector<std::string> args = {"script", "-"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        test::ProcessResult r = Cli(args, c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // Each search begins where the last match ended, so the lines must come in order, with
        // anything in between. That is how the failed request is checked in pieces, around the
        // changing reason text.
        size_t at = 0;
        for (const auto& line : c.expectedLines) {
            size_t found = r.err.find(line, at);
            // ASSERT, because after a failed search `found` is npos and no position could be
            // worked out for the next one.
            ASSERT_NE(found, std::string::npos) << "missing \"" << line << "\" in:\n" << r.err;
            at = found + line.size();
        }
        if (c.name == "lines ended with LF alone") {
            EXPECT_EQ(r.err.find("syntax error"), std::string::npos) << r.err;
        }
    }
    test::ProcessResult missing = Cli({"script", home / "nope.script"});
    EXPECT_EQ(missing.exitCode, 1);

    // A relative script file is found from the folder the command started in.
    test::TempHome elsewhere;
    ASSERT_TRUE(test::WriteFile(elsewhere / "job.script",
                                "download() {\r\n log_error(\"from a relative path\");\r\n}\r\n"));
    // The shell receives the folder as $0 and the command as "$@", so no path needs quoting inside
    // the script text. exec replaces the shell, which makes the result that of pagewren-cli
    // itself.
    std::vector<std::string> inFolder = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"",
                                         elsewhere.Path()};
    for (const std::string& arg : Argv({"script", "job.script"})) inFolder.push_back(arg);
    test::ProcessResult relative = test::RunProcess(inFolder);
    EXPECT_NE(relative.err.find("Error: from a relative path"), std::string::npos) << relative.err;
}

TEST_F(CliTest, ShowWritesTheViewerTextAndMarksTheItemViewed) {
    const DayNumber today = DayFromYmd(2003, 1, 1);
    // The template whose path the placeholders for the default RSS style are expected to resolve
    // to.
    ASSERT_TRUE(test::WriteFile(home / "Templates/Plain.xsl", "<xsl/>"));
    int32_t item = 0;
    {
        TDM dm(home / "Data/", TheSettings());
        Content_Info info;
        info.Title = "Feed";
        dm.SaveContent(info);
        int32_t viewed = 0;
        bool replaced = false;
        item = dm.WriteRetrieved(
            "", info.id, today, 0, "Feed",
            "<head>%FILTER%</head><a href=\"%URL_DEFAULT_RSS%\">%Default_RSS%</a>", viewed,
            replaced);
    }
    // With the filter off, %FILTER% becomes nothing, which allows the whole text to be compared.
    // The two other placeholders give the same template path, once as a FILE address and once
    // bare.
    Ok({"settings", "Filter", "0"});
    const std::string plain = Ok({"show", std::to_string(item), "--mark-viewed"});
    EXPECT_EQ(plain, "<head></head><a href=\"FILE://" + home.Path() + "Templates/Plain.xsl\">" +
                         home.Path() + "Templates/Plain.xsl</a>");
    // The fifth column is the viewed mark, set by --mark-viewed in the command above.
    EXPECT_EQ(Rows(Ok({"list", "items", "--date", "2003-01-01"}))[0][4], "1");
    Ok({"settings", "Filter", "1"});
    EXPECT_NE(Ok({"show", std::to_string(item)})
                  .find("progid:DXImageTransform.Microsoft.Fade(Overlap=.75)"),
              std::string::npos);
    EXPECT_EQ(Cli({"show", "999"}).exitCode, 1);
}

TEST_F(CliTest, LockedDownRunStartsNoDownload) {
    test::UpdateServer server;
    // A newer version that locks this one out; its installer is not there.
    server.Answer("<VERSION>2.0.0.7</VERSION><LOCKDOWN>2.0.0.7</LOCKDOWN><VERSIONLOCATION>" +
                  server.http.Url("/missing.run") + "</VERSIONLOCATION>");
    // The feed has a server of its own, apart from the one that answers the update check, so its
    // hits are not mixed with the check's requests.
    test::LocalHttpServer feeds;
    feeds.Serve("/a.xml", Feed("a"), "text/xml");
    Ok({"add-rss", "Feed a", feeds.Url("/a.xml")});
    // Adding the feed already fetched it, so the locked run is measured against this count and not
    // against zero.
    const int looks = feeds.Hits("/a.xml");
    Ok({"settings", "FeatureServer", server.Base()});
    test::ProcessResult r = Cli({"run", "--check-updates"});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("locked out"), std::string::npos) << r.err;
    EXPECT_EQ(feeds.Hits("/a.xml"), looks);
    // One post shows that the run did ask the server, so the lock came from its answer and not
    // from a check that failed.
    EXPECT_EQ(server.Posts().size(), 1u);
    // The check was made today; a later run without it is not locked (the
    // lock lives for one program run only).
    EXPECT_EQ(Ok({"settings", "LastUpdate"}), std::to_string(DayFromYmd(2003, 1, 1)) + "\n");
    // The feed is still due, because the locked run recorded nothing for it.
    EXPECT_EQ(Ok({"run"}), "Downloaded 1 items.\n0 errors.\n");
}

TEST_F(CliTest, TheNewVersionOfferIsDeclinedUnlessYesIsGiven) {
    test::UpdateServer server;
    server.http.Serve("/PWU.run", std::string(200, 'x'), "application/octet-stream");
    server.Answer("<VERSION>2.0.0.7</VERSION><VERSIONLOCATION>" + server.http.Url("/PWU.run") +
                  "</VERSIONLOCATION><MESSAGE>Maintenance on Sunday</MESSAGE>");
    Ok({"settings", "FeatureServer", server.Base()});
    Ok({"settings", "IgnoreOnlineTest", "1"});
    struct Case {
        std::vector<std::string> args;
        int installerFetches;
        int exitCode;
    };
    // The fetched installer carries no signature: it is refused, and the
    // command says so.
    const std::vector<Case> cases = {
        {{"check-updates"}, 0, 0},
        {{"run", "--check-updates"}, 0, 0},
        {{"check-updates", "--no"}, 0, 0},
        {{"check-updates", "--yes"}, 1, 1},
    };
    // Posts add up over the cases, so each must add exactly one. A check that was skipped or
    // repeated would break the count at that case.
    size_t posts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // The previous case stored today as the day of the last check; without this reset, run
        // --check-updates could find nothing left to do.
        Ok({"settings", "LastUpdate", "0"});  // not checked today
        test::ProcessResult r = Cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(server.Posts().size(), ++posts);
        EXPECT_NE(r.err.find("New Version: There is a new version of Pagewren"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("Notice: Maintenance on Sunday"), std::string::npos) << r.err;
        // These hits add up as well. The expected 0, 0, 0, 1 works because only the last case
        // fetches; a case added after it would have to count that fetch too.
        EXPECT_EQ(server.http.Hits("/PWU.run"), c.installerFetches);
    }
    // What the server said is kept in the error log too.
    std::string log;
    ASSERT_TRUE(ReadWholeFile(home / "Pagewren.ERR", log));
    EXPECT_NE(log.find("Debug: Notice: Maintenance on Sunday"), std::string::npos) << log;
}

TEST_F(CliTest, WithoutAServerTheRunSkipsTheCheckAndTheCommandSaysHowToSetOne) {
    // A new home has no server: none is built in.
    EXPECT_EQ(Ok({"settings", "FeatureServer"}), "\n");
    // Without a server the check is passed over in silence: the run succeeds, its summary is the
    // usual one and standard error does not mention a server.
    test::ProcessResult r = Cli({"run", "--check-updates"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Downloaded 0 items.\n0 errors.\n");
    EXPECT_EQ(r.err.find("server"), std::string::npos) << r.err;
    // A skipped check does not count as made, so the day stays 0 and a check is still open once a
    // server is set.
    EXPECT_EQ(Ok({"settings", "LastUpdate"}), "0\n");

    // Here the check is the whole request, so the same situation is an error, and the message
    // names the command that sets a server.
    r = Cli({"check-updates"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("No update server is configured"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("pagewren-cli settings FeatureServer ADDRESS"), std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace pw
