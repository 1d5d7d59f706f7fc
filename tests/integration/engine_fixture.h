// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/app/main_thread.h"
#include "core/base/clock.h"
#include "core/base/day.h"
#include "core/engine/processor.h"
#include "core/library/script_calls.h"
#include "core/storage/tdm.h"
#include "support/bookmarks.h"
#include "support/fixed_day.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"

namespace pw::test {

// The lines the error log recorded.
class LogCollector : public ErrorLogListener {
  public:
    void OnLogLine(const LogLine& line) override { lines.push_back(line); }
    bool Has(const std::string& part, int level) const {
        for (const LogLine& line : lines) {
            if (line.level == level && line.message.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::string All() const {
        std::string text;
        for (const LogLine& line : lines)
            text += std::to_string(line.level) + ": " + line.message + "\n";
        return text;
    }
    std::vector<LogLine> lines;
};

// A script text literal.
inline std::string Lit(const std::string& text) {
    return "\"" + EscapeScriptString(text) + "\"";
}
// A download function around some statements.
inline std::string Script(const std::string& body) {
    return "download() {\r\n" + body + "\r\n}\r\n";
}

struct StatusEvent {
    int thread = 0;
    std::string text;
    DayNumber date = 0;
    int viewed = 0;
};

// A temporary home set up as the program sets it up: start-up record, error
// log, clock, data module, a main thread served by the test, a loopback
// server whose endpoints belong to the test, and processors on demand.
class EngineTest : public ::testing::Test {
  protected:
    TempHome home;
    QueueMainThread main;
    LogCollector log;
    std::unique_ptr<ErrorLog> errorLog;
    std::shared_ptr<FixedClock> clock;
    GlobalSettings settings;
    std::unique_ptr<TDM> dm;
    LocalHttpServer server;
    std::vector<StatusEvent> statuses;
    int completed = 0;
    // Where a test hooks into OnStatus (runs on the main thread).
    std::function<void(TProcessor&, const StatusEvent&)> onStatus;
    std::vector<std::unique_ptr<TProcessor>> processors;  // last: ends first

    void SetUp() override {
        TheStartup().AppFolder = home.Path();
        TheStartup().TempFolder = home / "tmp/";
        TheStartup().ExePath = "/opt/pagewren/pagewren";
        errorLog = std::make_unique<ErrorLog>(home / "Pagewren.ERR");
        errorLog->SetMainThread(&main);
        errorLog->AddListener(&log);
        SetTheErrorLog(errorLog.get());
        clock = std::make_shared<FixedClock>(DateTime{kToday, kTenOClock});
        SetClock(clock);
        dm = std::make_unique<TDM>(home / "Data", settings);
        settings.FeatureServer = server.BaseUrl();
    }

    void TearDown() override {
        processors.clear();
        SetTheErrorLog(nullptr);
        errorLog->RemoveListener(&log);
        SetClock(nullptr);
    }

    TProcessor& NewProcessor(int tag = 0) {
        auto processor = std::make_unique<TProcessor>(
            main, *dm, ScriptPlaces{TheStartup().AppFolder, TheStartup().ExePath});
        processor->Tag = tag;
        processor->OnCompleted = [this](TProcessor&) { ++completed; };
        processor->OnStatus = [this](TProcessor& sender, int thread, const std::string& text,
                                     DayNumber date, int viewed) {
            statuses.push_back({thread, text, date, viewed});
            if (onStatus) onStatus(sender, statuses.back());
        };
        processors.push_back(std::move(processor));
        return *processors.back();
    }

    TProcessor& Processor() { return processors.empty() ? NewProcessor() : *processors.front(); }

    // A subscribed bookmark, due now, one day behind unless changed.
    int32_t AddBookmark(const std::string& title, const std::string& script,
                        int32_t fileType = kFileTypeDaily,
                        const std::function<void(Content_Info&)>& change = {}) {
        Content_Info info = SubscribedBookmark(title, script, fileType);
        info.Author = "Joe";
        info.LastDownloaded = kToday - 1;
        if (change) change(info);
        return StoreBookmark(*dm, info);
    }

    Content_Info Bookmark(int32_t id) {
        std::optional<Content_Info> info = dm->LoadContent(id);
        EXPECT_TRUE(info);
        return info.value_or(Content_Info{});
    }

    // One activation over the due bookmarks; waits for its OnCompleted and
    // for the processor to go idle again.
    void Run(TProcessor& processor, TypeOfDownload type = TypeOfDownload::PROCESS_AUTOMATIC) {
        const DateTime now = TheClock().Now();
        dm->OpenSubscribedTable(now.day, now.day, now.seconds);
        const int before = completed;
        processor.TypeOfProcessing = type;
        processor.Activate();
        ASSERT_TRUE(main.PumpUntil(
            [&] { return completed > before && processor.Status() == ProcessStatusList::Done; },
            std::chrono::minutes(2)))
            << log.All();
        EXPECT_EQ(completed, before + 1);
    }
    void Run(TypeOfDownload type = TypeOfDownload::PROCESS_AUTOMATIC) { Run(Processor(), type); }

    std::vector<RetrievedRow> Items(DayNumber day = kToday) { return dm->DateContent(day); }

    // The item statuses (those that report a written item), in order.
    std::vector<StatusEvent> ItemStatuses() const {
        std::vector<StatusEvent> items;
        for (const StatusEvent& s : statuses) {
            if (s.date != 0) items.push_back(s);
        }
        return items;
    }

    std::string Url(const std::string& path) const { return server.Url(path); }
    std::string FeaturePath(const std::string& title) const {
        return home / ("Content/" + title + "/");
    }
};

}  // namespace pw::test
