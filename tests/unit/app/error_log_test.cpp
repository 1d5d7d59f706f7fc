// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/error_log.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/app/main_thread.h"
#include "core/base/text.h"
#include "support/temp_home.h"

namespace pw {
namespace {

// Checks the error log at both of its ends, the listener and the file. The fixture gives each test
// a log file in its own temporary home and registers the recorder in SetUp, so the same AddLine
// calls can be compared in recorder.lines and in FileLines. The recorder has no lock of its own;
// the test with two threads relies on PostLine delivering its lines on the thread that pumps the
// main-thread queue.
struct Recorder : ErrorLogListener {
    std::vector<LogLine> lines;
    void OnLogLine(const LogLine& line) override { lines.push_back(line); }
};

class ErrorLogTest : public ::testing::Test {
  protected:
    test::TempHome home;
    // Members are built in the order of declaration: home must exist before the path is made from
    // it, and the path before the log is given it.
    std::string file = home / "Pagewren.ERR";
    ErrorLog log{file};
    Recorder recorder;
    void SetUp() override { log.AddListener(&recorder); }
    std::vector<std::string> FileLines() {
        std::vector<std::string> out;
        // Lines in the file end in CR LF, so cutting at the line feed leaves a "\r" on each, which
        // the expected texts below include. Empty pieces, as after the last line feed, are
        // dropped.
        for (auto& l : Split(test::ReadFile(file), '\n'))
            if (!l.empty()) out.push_back(l);
        return out;
    }
};

TEST_F(ErrorLogTest, ColoursAlternatePerLevel) {
    struct Step {
        int level;
        LogColor color;
    };
    // Errors and debug lines each keep their own turn: the fourth error is maroon although two
    // debug lines came in between. Level 5 shows the colour of the line before it, maroon after
    // maroon and then navy after navy.
    const Step steps[] = {
        {kLogError, kColorRed},  {kLogError, kColorMaroon}, {kLogError, kColorRed},
        {kLogDebug, kColorNavy}, {kLogDebug, kColorBlue},   {kLogError, kColorMaroon},
        {5, kColorMaroon},       {kLogDebug, kColorNavy},   {5, kColorNavy},
    };
    for (const auto& s : steps) log.AddLine("x", s.level, "Test (1)");
    // Has to stop the test on a mismatch, because the loop below indexes recorder.lines by the
    // position in steps.
    ASSERT_EQ(recorder.lines.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.lines[i].color, steps[i].color);
    }
}

TEST_F(ErrorLogTest, CountsPrefixesAndFileLines) {
    log.AddLine("broken", kLogError, "Processor (10)");
    log.AddLine("note", kLogDebug, "MainWindow (2037)");
    log.AddLine("plain", 5, "Loader (3)");
    log.AddLine("hidden", kLogExtendedDebug, "X (1)");
    // The two are "broken" and "plain". Debug lines do not count, as the test with two threads
    // shows, and neither does an extended line, as the end of this test shows.
    EXPECT_EQ(log.ErrorCount(), 2);
    ASSERT_EQ(recorder.lines.size(), 3u);  // the extended line is not recorded
    EXPECT_EQ(recorder.lines[0].message, "broken");
    EXPECT_EQ(recorder.lines[0].fileText, "Error: broken");

    auto lines = FileLines();
    ASSERT_EQ(lines.size(), 3u);
    // The date is cut from the first line and expected again in the other two, so the test does
    // not depend on its format.
    const std::string date = lines[0].substr(0, lines[0].find(" - "));
    EXPECT_EQ(lines[0], date + " - Processor (10) - Error: broken\r");
    EXPECT_EQ(lines[1], date + " - MainWindow (2037) - Debug: note\r");
    EXPECT_EQ(lines[2], date + " - Loader (3) - plain\r");

    // The hidden line still moved the colour on.
    log.SetShowExtendedDebug(true);
    log.AddLine("shown", kLogExtendedDebug, "X (2)");
    EXPECT_EQ(recorder.lines.back().fileText, "Debug (EU): shown");
    EXPECT_EQ(recorder.lines.back().color, kColorTeal);
    EXPECT_EQ(log.ErrorCount(), 2);
}

TEST_F(ErrorLogTest, FileIsAppendedAcrossRunsAndTerminatingLinesSkipTheWindow) {
    log.AddLine("first", kLogError, "A (1)");
    {
        // A second log on the same path while the first still exists. Its line lands between the
        // two of the first log, so both write at the end of the file. It has its own count and no
        // listener, which is why log still reports one error below.
        ErrorLog second(file);
        second.AddLine("second", kLogError, "A (2)");
    }
    // From here on a line goes to the file alone: no listener, no count, and no "Error: " before
    // the text.
    log.SetTerminating(true);
    log.AddLine("late", kLogError, "A (3)");
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(recorder.lines.size(), 1u);
    auto lines = FileLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("Error: second"), std::string::npos);
    EXPECT_NE(lines[2].find(" - A (3) - late"), std::string::npos);
}

// A flood of one line stays a few lines and a count; a file past its size
// moves to "<log>.old" and a new one begins.
TEST_F(ErrorLogTest, RepeatedLinesCollapseAndTheFileRotates) {
    for (int i = 0; i < 1000; ++i) log.AddLine("again", kLogError, "M (1)");
    log.AddLine("other", kLogError, "M (2)");
    EXPECT_EQ(log.ErrorCount(), 1001) << "every line still counts";
    const std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), 6u);  // the first and three repeats, the count, the other
    EXPECT_NE(lines[3].find("Error: again"), std::string::npos);
    EXPECT_NE(lines[4].find("(the line before was repeated 996 more times)"), std::string::npos);
    EXPECT_NE(lines[5].find("Error: other"), std::string::npos);

    // With room for 400 bytes the 20 lines need more than one move. The first move takes the
    // "again" lines to the old file and a later one overwrites it, so their absence there shows
    // that the file moved at least twice.
    log.SetMaxFileBytes(400);
    for (int i = 0; i < 20; ++i) log.AddLine("line " + std::to_string(i), kLogError, "M (3)");
    const std::string current = test::ReadFile(file);
    const std::string old = test::ReadFile(file + kOldLogSuffix);
    EXPECT_LE(current.size(), 400u);
    EXPECT_LE(old.size(), 400u);
    EXPECT_NE(current.find("line 19"), std::string::npos);
    EXPECT_EQ(old.find("again"), std::string::npos) << "only one older file is kept";
}

TEST_F(ErrorLogTest, TwoThreadsPostingThroughTheMainThread) {
    QueueMainThread main;
    log.SetMainThread(&main);
    std::atomic<int> finished{0};
    const int perThread = 50;
    auto poster = [&](int level, const std::string& where) {
        for (int i = 0; i < perThread; ++i) log.PostLine("line " + std::to_string(i), level, where);
        // The counter rises only after the thread's last PostLine, and Wake makes PumpUntil look
        // at its condition again. Without it the main thread could go on waiting with no work left
        // to wake it.
        finished.fetch_add(1);
        main.Wake();
    };
    std::thread a(poster, kLogError, "A (1)");
    std::thread b(poster, kLogDebug, "B (2)");
    EXPECT_TRUE(main.PumpUntil([&] { return finished.load() == 2; }));
    a.join();
    b.join();
    ASSERT_EQ(recorder.lines.size(), 2u * perThread);
    int errors = 0;
    // The order of lines from different threads is left open. What must hold is that each line
    // kept the level and the location it was posted with.
    for (const auto& l : recorder.lines) {
        if (l.level == kLogError) {
            ++errors;
            EXPECT_EQ(l.location, "A (1)");
        } else {
            EXPECT_EQ(l.location, "B (2)");
        }
    }
    EXPECT_EQ(errors, perThread);
    EXPECT_EQ(log.ErrorCount(), perThread);
    EXPECT_EQ(FileLines().size(), 2u * perThread);
}

TEST(ErrorLogLocation, ModuleNameAndLine) {
    // The folder and the extension are dropped; a bare module name is used as it stands.
    EXPECT_EQ(SourceLocation("/src/core/engine/processor.cpp", 120), "processor (120)");
    EXPECT_EQ(SourceLocation("MainWindow", 2037), "MainWindow (2037)");
}

}  // namespace
}  // namespace pw
