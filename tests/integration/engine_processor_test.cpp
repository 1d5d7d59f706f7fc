// SPDX-License-Identifier: GPL-3.0-or-later
// The processor: which days run, the download state it stores, its events
// and how its owner stops, aborts and ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/base/date_format.h"
#include "core/base/paths.h"
#include "core/library/script_calls.h"
#include "engine_fixture.h"

namespace pw::test {
namespace {

// Writes one item per processed day telling which day and counter it ran with.
const std::string kDayScript = Script(
    "add_output(\"%YYYY%-%MM%-%DD%|%DD+O%|%COUNTER%|\"); add_output(ProcessDay); "
    "process_output();");

class ProcessorTest : public EngineTest {};

TEST_F(ProcessorTest, RunsTheDaysOfEachKindOldestFirst) {
    const DayNumber monday = DayFromYmd(2003, 12, 1);
    struct Case {
        const char* name;
        TypeOfDownload type;
        int32_t fileType = kFileTypeDaily;
        int32_t lastDownloaded = kToday - 1;
        int32_t archiveDays = 0;
        int32_t featuresDays = kFeaturesAnyDay;
        int32_t offsetDays = 0;
        DayNumber rangeStart = 0, rangeEnd = 0;
        std::vector<DayNumber> expected = {};  // content days, in order
    };
    auto days = [](DayNumber first, DayNumber last) {
        std::vector<DayNumber> list;
        for (DayNumber d = first; d <= last; ++d) list.push_back(d);
        return list;
    };
    const std::vector<Case> cases = {
        {.name = "three days behind",
         .type = TypeOfDownload::PROCESS_AUTOMATIC,
         .lastDownloaded = kToday - 3,
         .archiveDays = 14,
         .expected = days(kToday - 2, kToday)},
        {.name = "missing days and the last again",
         .type = TypeOfDownload::PROCESS_MISSING,
         .lastDownloaded = kToday - 3,
         .archiveDays = 14,
         .expected = days(kToday - 3, kToday)},
        {.name = "up to date", .type = TypeOfDownload::PROCESS_AUTOMATIC, .lastDownloaded = kToday},
        {.name = "Monday only, over a week",
         .type = TypeOfDownload::PROCESS_WEEK,
         .lastDownloaded = kToday,
         .featuresDays = 2,
         .expected = {monday}},
        {.name = "any day beats the weekday mask",
         .type = TypeOfDownload::PROCESS_WEEK,
         .lastDownloaded = kToday,
         .featuresDays = kFeaturesAnyDay | 2,
         .expected = days(kToday - 6, kToday)},
        {.name = "offset of one day",
         .type = TypeOfDownload::PROCESS_TODAY,
         .lastDownloaded = kToday,
         .offsetDays = 1,
         .expected = {kToday}},
        {.name = "archive caps the month",
         .type = TypeOfDownload::PROCESS_MONTH,
         .lastDownloaded = kToday,
         .archiveDays = 5,
         .expected = days(kToday - 4, kToday)},
        {.name = "range",
         .type = TypeOfDownload::PROCESS_RANGE,
         .lastDownloaded = kToday,
         .rangeStart = kToday - 5,
         .rangeEnd = kToday - 3,
         .expected = days(kToday - 5, kToday - 3)},
        {.name = "feed: today only",
         .type = TypeOfDownload::PROCESS_AUTOMATIC,
         .fileType = kFileTypeFeed,
         .lastDownloaded = kToday - 10,
         .expected = {kToday}},
        {.name = "never downloaded",
         .type = TypeOfDownload::PROCESS_AUTOMATIC,
         .lastDownloaded = 0,
         .expected = days(kToday - 30, kToday)},
    };
    TProcessor& processor = NewProcessor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        statuses.clear();
        const int32_t id = AddBookmark(c.name, kDayScript, c.fileType, [&](Content_Info& info) {
            info.LastDownloaded = c.lastDownloaded;
            info.ArchiveDays = c.archiveDays;
            info.FeaturesDays = c.featuresDays;
            info.OffsetDays = c.offsetDays;
        });
        processor.TypeRangeStart = c.rangeStart;
        processor.TypeRangeEnd = c.rangeEnd;
        Run(processor, c.type);
        std::vector<DayNumber> reported;
        for (const StatusEvent& s : ItemStatuses()) reported.push_back(s.date);
        EXPECT_EQ(reported, c.expected) << log.All();
        // Each processed day's state is stored, whether or not a script ran.
        if (c.lastDownloaded != kToday || c.type != TypeOfDownload::PROCESS_AUTOMATIC) {
            EXPECT_EQ(Bookmark(id).NextDownloadDate,
                      kToday + (c.fileType == kFileTypeDaily ? 1 : 0));
        }
        // Make this bookmark no longer due for the cases after it.
        dm->SetSubscribed(id, 0);
    }
}

TEST_F(ProcessorTest, OffsetDayRunsTheScriptForTheDayBefore) {
    const int32_t id = AddBookmark("Late", kDayScript, kFileTypeDaily,
                                   [](Content_Info& info) { info.OffsetDays = 1; });
    Run();
    const std::optional<RetrievedRow> row = dm->FindRetrieved(id, kToday);
    ASSERT_TRUE(row) << log.All();
    EXPECT_EQ(row->Output, "2003-12-04|05|1|" + std::to_string(kToday - 1));
    EXPECT_EQ(Bookmark(id).LastDownloaded, kToday);
}

TEST_F(ProcessorTest, CounterAdvancesWithEachDayWhenAsked) {
    const std::string quiet = Script("add_output(Counter);");
    const int32_t advancing =
        AddBookmark("Advancing", quiet, kFileTypeDaily, [](Content_Info& info) {
            info.LastDownloaded = kToday - 3;
            info.LastCounter = 7;
            info.HandlingType = kHandlingAdvanceCounter;
        });
    const int32_t still = AddBookmark("Still", quiet, kFileTypeDaily, [](Content_Info& info) {
        info.LastDownloaded = kToday - 3;
        info.LastCounter = 7;
    });
    const int32_t written =
        AddBookmark("Written", kDayScript, kFileTypeDaily, [](Content_Info& info) {
            info.LastDownloaded = kToday - 3;
            info.LastCounter = 7;
        });
    Run();
    EXPECT_EQ(Bookmark(advancing).LastCounter, 10);
    EXPECT_EQ(Bookmark(still).LastCounter, 7);
    // Writing an item stores the day's counter.
    EXPECT_EQ(Bookmark(written).LastCounter, 10);
    const std::optional<RetrievedRow> row = dm->FindRetrieved(written, kToday - 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Output, "2003-12-04|04|9|" + std::to_string(kToday - 1));
}

TEST_F(ProcessorTest, RecordedDaysAreNotRunAgainButShowAsNew) {
    const std::string hiddenScript =
        Script("get_http(" + Lit(Url("/x%DD%")) +
               ", \"\", \"\"); save_file(\"%FULLFEATUREPATH%%FILE%.txt\", 2);");
    for (const char* day : {"/x03", "/x04", "/x05"}) server.Serve(day, "x", "text/plain");
    auto threeBehind = [](Content_Info& info) { info.LastDownloaded = kToday - 3; };
    const int32_t shown = AddBookmark("Shown", kDayScript, kFileTypeDaily, threeBehind);
    const int32_t hidden = AddBookmark("Hidden", hiddenScript, kFileTypeDaily, threeBehind);
    Run();
    ASSERT_EQ(ItemStatuses().size(), 6u) << log.All();
    EXPECT_EQ(dm->RetrievedItems().Size(), 3u);

    // Both are due again for the same three days.
    dm->RetrievedItems().Clear();
    statuses.clear();
    for (int32_t id : {shown, hidden}) dm->SaveDownloadState(id, kToday - 3, 0, 0, 0, 0);
    Run();
    EXPECT_TRUE(ItemStatuses().empty());
    EXPECT_EQ(Items(kToday).size(), 2u);
    for (const char* day : {"/x03", "/x04", "/x05"}) EXPECT_EQ(server.Hits(day), 1);
    // The shown bookmark's items are back in the list of new items; hidden ones are not.
    ASSERT_EQ(dm->RetrievedItems().Size(), 3u);
    for (const RetrievedListRow& row : dm->RetrievedItems().SortedRows())
        EXPECT_EQ(row.Content_Id, shown);

    // With the middle day's item gone, only that day runs again.
    const std::optional<RetrievedRow> middle = dm->FindRetrieved(shown, kToday - 1);
    ASSERT_TRUE(middle);
    dm->DeleteRetrieved(middle->id);
    dm->SaveDownloadState(shown, kToday - 3, 0, 0, 0, 0);
    statuses.clear();
    Run();
    ASSERT_EQ(ItemStatuses().size(), 1u) << log.All();
    EXPECT_EQ(ItemStatuses()[0].date, kToday - 1);
    EXPECT_GT(dm->FindRetrieved(shown, kToday - 1).value_or(RetrievedRow{}).id, middle->id);
}

// After 17 days away a page whose address has no date is fetched once, for
// today; a comic whose address follows the day catches up its archive days.
TEST_F(ProcessorTest, CatchUpRunsOnlyForScriptsThatFollowTheDay) {
    server.Serve("/news.html", "<p>Intro</p><td>News</td><p>End</p>");
    auto away = [](Content_Info& info) {
        info.LastDownloaded = kToday - 17;
        info.ArchiveDays = 14;
    };
    const int32_t undated =
        AddBookmark("News", BuildDownloadHtmlCall(Url("/news.html"), "", "<td>", "</td>", 0),
                    kFileTypeDaily, away);
    const int32_t dated =
        AddBookmark("Strip",
                    Script("get_http(" + Lit(Url("/s%YYYY%%MM%%DD%")) +
                           ", \"\", \"\"); add_output(\"%DD%\"); process_output();"),
                    kFileTypeDaily, away);
    for (int back = 0; back < 14; ++back)
        server.Serve("/s" + FormatDate(kToday - back, "yyyymmdd"), "s", "text/plain");
    Run();

    EXPECT_EQ(server.Hits("/news.html"), 1);
    const std::optional<RetrievedRow> today = dm->FindRetrieved(undated, kToday);
    ASSERT_TRUE(today) << log.All();
    EXPECT_NE(today->Output.find("<td>News</td>"), std::string::npos);
    for (int back = 1; back < 17; ++back) {
        SCOPED_TRACE(back);
        EXPECT_FALSE(dm->FindRetrieved(undated, kToday - back));
        EXPECT_EQ(dm->FindRetrieved(dated, kToday - back).has_value(), back < 14);
    }
    EXPECT_TRUE(dm->FindRetrieved(dated, kToday));
    EXPECT_EQ(Bookmark(undated).LastDownloaded, kToday);
    EXPECT_EQ(Bookmark(dated).LastDownloaded, kToday);
}

TEST_F(ProcessorTest, ScriptErrorsAreLoggedAtTheProcessorsLevel) {
    TProcessor& processor = NewProcessor(3);
    AddBookmark("Broken", Script("strlen(\"a\", \"b\"); add_output(\"after\"); process_output();"));
    Run(processor);
    EXPECT_TRUE(log.Has("LC Error: 1, parentheses expected", 3)) << log.All();
    // The run went on after the error.
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_EQ(ItemStatuses().at(0).thread, 3);
}

TEST_F(ProcessorTest, ProgressIsReportedOnlyWhenItsTextChanges) {
    server.Serve("/big", std::string(300000, 'x'), "application/octet-stream");
    AddBookmark("Big", Script("get_http(" + Lit(Url("/big")) + ", \"\", \"\");"));
    Run();
    ASSERT_FALSE(statuses.empty());
    for (size_t i = 0; i < statuses.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(statuses[i].date, 0);
        EXPECT_EQ(statuses[i].viewed, 1);
        EXPECT_EQ(statuses[i].text.rfind("Big\r\n  ", 0), 0u);
        if (i > 0) {
            EXPECT_NE(statuses[i].text, statuses[i - 1].text);
        }
    }
    // Reports are few (a few a second) and never pass what arrived.
    const std::string& last = statuses.back().text;
    EXPECT_LE(std::stoi(last.substr(last.rfind(' ') + 1)), 292);
}

// A stop lets the script in hand finish its day, then no further day of
// that bookmark runs and it stays due, so the next run takes up the rest.
TEST_F(ProcessorTest, StopEndsTheBookmarkInHandAfterItsDayThenCompletesOnce) {
    auto threeBehind = [](Content_Info& info) { info.LastDownloaded = kToday - 3; };
    const std::string script = Script("process_output(); log_error(\"day %DD%\");");
    const int32_t first = AddBookmark("First", script, kFileTypeDaily, threeBehind);
    const int32_t second = AddBookmark("Second", script, kFileTypeDaily, threeBehind);
    // The first line a script logs stops the processor (on the main thread,
    // while the script waits for the line to be written).
    struct StopAtFirstLine : ErrorLogListener {
        TProcessor* processor = nullptr;
        void OnLogLine(const LogLine&) override {
            if (processor->Status() == ProcessStatusList::Working) processor->Stop();
        }
    } stopper;
    stopper.processor = &Processor();
    errorLog->AddListener(&stopper);
    Run();
    errorLog->RemoveListener(&stopper);
    EXPECT_EQ(ItemStatuses().size(), 1u);
    const Content_Info a = Bookmark(first);
    const Content_Info b = Bookmark(second);
    // One of them ran its first day only; the other was not begun.
    EXPECT_EQ(a.LastDownloaded + b.LastDownloaded, kToday - 2 + kToday - 3);
    EXPECT_LE(a.NextDownloadDate, kToday);
    EXPECT_LE(b.NextDownloadDate, kToday);
    EXPECT_FALSE(Processor().Active());
    // The next run takes up the rest of both (the one not begun may have
    // been handed out ahead already), each day once.
    Run();
    for (int32_t id : {first, second}) {
        for (DayNumber day = kToday - 2; day <= kToday; ++day)
            EXPECT_TRUE(dm->FindRetrieved(id, day)) << id << " " << day << log.All();
    }
    // Each day ran once over both runs.
    const auto ran = std::count_if(log.lines.begin(), log.lines.end(), [](const LogLine& line) {
        return line.message.find("day ") != std::string::npos;
    });
    EXPECT_EQ(ran, 6) << log.All();
}

// An abort cuts the fetch in progress and ends the script at once: no
// further fetch and no further day, nothing counted as an error, and the
// bookmark stays due.
TEST_F(ProcessorTest, AbortCutsTheFetchInProgressThenCompletesOnce) {
    server.ServeStalled("/slow", "partial");
    const int32_t slow =
        AddBookmark("Slow",
                    Script("if (get_http(" + Lit(Url("/slow")) +
                           ", \"\", \"\") == 1) { add_output(\"got %DD%\"); process_output(); } "
                           "else { log_error(\"failed %DD%\"); }"),
                    kFileTypeDaily, [](Content_Info& info) { info.LastDownloaded = kToday - 2; });
    const int32_t other = AddBookmark("Other", kDayScript);
    int progress = 0;
    onStatus = [&](TProcessor& sender, const StatusEvent& status) {
        if (status.date == 0 && ++progress == 1) sender.Abort();
    };
    Run();
    server.Release();
    EXPECT_FALSE(log.Has("failed", kLogError)) << log.All();
    EXPECT_FALSE(log.Has("Internal error", 0)) << log.All();
    EXPECT_EQ(server.Hits("/slow"), 1);
    EXPECT_FALSE(dm->FindRetrieved(slow, kToday - 1));
    EXPECT_FALSE(dm->FindRetrieved(slow, kToday));
    EXPECT_LE(Bookmark(slow).NextDownloadDate, kToday);
    EXPECT_FALSE(dm->FindRetrieved(other, kToday));
    EXPECT_FALSE(Processor().Downloading());
}

TEST_F(ProcessorTest, AnEndlessScriptEndsAtItsStepBudget) {
    TProcessor& processor = NewProcessor();
    processor.SetStepLimit(20000);
    AddBookmark("Endless", Script("var i; i = 0; while (1) { i = i + 1; }"));
    AddBookmark("Next", kDayScript);
    Run(processor);
    EXPECT_TRUE(log.Has("LC Error: 0, ", kLogError)) << log.All();
    EXPECT_EQ(Items().size(), 1u);
}

TEST_F(ProcessorTest, AnEndlessScriptDoesNotKeepTheProgramFromClosing) {
    TProcessor& processor = NewProcessor();
    processor.SetStepLimit(std::numeric_limits<uint64_t>::max());
    AddBookmark("Endless", Script("process_output(); log_error(\"looping\"); while (1) { }"));
    dm->OpenSubscribedTable(kToday, kToday, kTenOClock);
    processor.Activate();
    ASSERT_TRUE(main.PumpUntil([&] { return log.Has("looping", 0); }, std::chrono::minutes(2)))
        << log.All();
    processor.Terminate();
    EXPECT_TRUE(main.PumpUntil([&] { return processor.Finished(); }, std::chrono::minutes(1)));
    processors.clear();
    EXPECT_EQ(completed, 0);
    // The item written before the end is still recorded and reported.
    EXPECT_EQ(ItemStatuses().size(), 1u);
    EXPECT_EQ(Items().size(), 1u);
}

// Closing the window during a fetch: the user's doing, logged for the
// curious, not among the errors.
TEST_F(ProcessorTest, EndingDuringAFetchIsNoError) {
    server.ServeStalled("/slow", "partial");
    TProcessor& processor = NewProcessor();
    AddBookmark("Slow", Script("get_http(" + Lit(Url("/slow")) +
                               ", \"\", \"\"); var i; i = 0; while (i < 100) { i = i + 1; }"));
    dm->OpenSubscribedTable(kToday, kToday, kTenOClock);
    processor.Activate();
    ASSERT_TRUE(main.PumpUntil([&] { return processor.Downloading(); }, std::chrono::minutes(1)));
    processor.Terminate();
    EXPECT_TRUE(main.PumpUntil([&] { return processor.Finished(); }, std::chrono::minutes(1)));
    server.Release();
    processors.clear();
    for (const LogLine& line : log.lines) EXPECT_NE(line.level, kLogError) << line.message;
    EXPECT_FALSE(log.All().find("LC Error") != std::string::npos) << log.All();
    EXPECT_TRUE(log.Has("stopped", kLogDebug)) << log.All();
}

TEST_F(ProcessorTest, ProcessorsCanBeEndedWhileIdleOrNeverActivated) {
    NewProcessor(0);
    TProcessor& used = NewProcessor(1);
    AddBookmark("One", kDayScript);
    Run(used);
    processors.clear();  // must not hang
    EXPECT_EQ(completed, 1);
}

TEST_F(ProcessorTest, TwoProcessorsShareTheDueBookmarks) {
    TProcessor& a = NewProcessor(0);
    TProcessor& b = NewProcessor(1);
    for (int i = 0; i < 6; ++i) AddBookmark("Shared " + std::to_string(i), kDayScript);
    dm->OpenSubscribedTable(kToday, kToday, kTenOClock);
    a.Activate();
    b.Activate();
    ASSERT_TRUE(main.PumpUntil([&] {
        return completed == 2 && a.Status() == ProcessStatusList::Done &&
               b.Status() == ProcessStatusList::Done;
    }));
    EXPECT_EQ(Items().size(), 6u);  // each bookmark once
}

// A processor takes the next bookmark ahead only while many are due: of a
// few, none waits behind a slow one that another processor could run now.
TEST_F(ProcessorTest, AFewBookmarksGoToWhicheverProcessorIsFree) {
    server.ServeStalled("/slow", "partial");
    // First by id and by title: the first processor takes it.
    AddBookmark("A slow",
                Script("get_http(" + Lit(Url("/slow")) + ", \"\", \"\"); process_output();"));
    const int32_t other = AddBookmark("B other", kDayScript);
    TProcessor& a = NewProcessor(0);
    TProcessor& b = NewProcessor(1);
    dm->OpenSubscribedTable(kToday, kToday, kTenOClock);
    a.Activate();
    ASSERT_TRUE(main.PumpUntil([&] { return server.Hits("/slow") == 1; }));
    b.Activate();
    const bool otherRan = main.PumpUntil(
        [&] { return dm->FindRetrieved(other, kToday).has_value(); }, std::chrono::seconds(20));
    server.Release();
    EXPECT_TRUE(otherRan) << log.All();
    ASSERT_TRUE(main.PumpUntil([&] {
        return completed == 2 && a.Status() == ProcessStatusList::Done &&
               b.Status() == ProcessStatusList::Done;
    }));
}

// Of many, a bookmark handed out ahead and dropped at a stop stays due:
// the next run fetches every bookmark, each once.
TEST_F(ProcessorTest, ABookmarkTakenAheadOfAStopRunsInTheNextRun) {
    std::vector<int32_t> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back(AddBookmark("Many " + std::to_string(i),
                                  Script("process_output(); log_error(\"ran\");")));
    struct StopAtFirstLine : ErrorLogListener {
        TProcessor* processor = nullptr;
        void OnLogLine(const LogLine&) override {
            if (processor->Status() == ProcessStatusList::Working) processor->Stop();
        }
    } stopper;
    stopper.processor = &Processor();
    errorLog->AddListener(&stopper);
    Run();
    errorLog->RemoveListener(&stopper);
    EXPECT_EQ(ItemStatuses().size(), 1u);
    Run();
    for (int32_t id : ids) EXPECT_TRUE(dm->FindRetrieved(id, kToday)) << id;
    const auto ran = std::count_if(log.lines.begin(), log.lines.end(), [](const LogLine& line) {
        return line.message.find("ran") != std::string::npos;
    });
    EXPECT_EQ(ran, 20) << log.All();
}

TEST_F(ProcessorTest, ScriptRunFetchesTheProgramUpdateForItsOwner) {
    server.Serve("/PWU.run", "installer", "application/octet-stream");
    struct Case {
        std::string address;
        std::string version;
        int32_t result;
        std::string file;  // relative to the home; empty: none
    };
    const std::vector<Case> cases = {
        {Url("/PWU.run"), "2.0", 1, "Updates/PWU-2.0.run"},
        {Url("/none.run"), "3.0", 0, ""},
        {Url("/none.run"), "2.0", 1, "Updates/PWU-2.0.run"},  // already there
        {Url("/PWU.run"), "/../../../escaped", 0, ""},
    };
    TProcessor& processor = NewProcessor(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Content_Info info;
        info.Title = "Program Update";
        info.FeaturesDays = kFeaturesAnyDay;
        info.Scripts = Script("get_pw_update(" + Lit(c.address) + ", " + Lit(c.version) + ");");
        processor.SetScriptContent(info);
        processor.TypeRangeStart = kToday;
        processor.TypeRangeEnd = kToday;
        Run(processor, TypeOfDownload::PROCESS_SCRIPT);
        EXPECT_EQ(processor.Scripts_Return(), c.result);
        if (!c.file.empty()) {
            EXPECT_EQ(processor.ScriptContent().Author, home / c.file);
            EXPECT_EQ(ReadFile(home / c.file), "installer");
        }
    }
    EXPECT_FALSE(FileExists(home / "Updates/PWU-3.0.run"));
    EXPECT_EQ(server.Hits("/PWU.run"), 1);
    EXPECT_TRUE(log.Has("LC Error: 1, Path refused", 10)) << log.All();
}

}  // namespace
}  // namespace pw::test
