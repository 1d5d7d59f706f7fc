// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/app/message_box.h"
#include "core/base/clock.h"
#include "core/storage/tdm.h"
#include "core/update/update_check.h"
#include "support/temp_home.h"
#include "support/update_server.h"

namespace pw::test {

// Answers by caption as the test says, every other question with its
// default answer (what the auto-closing box does when left alone).
class ScriptedAnswers : public Questions {
  public:
    // One question as it was put to the user. Tests compare these fields with the expected wording
    // and box style, by position in the order asked.
    struct Asked {
        std::string text, caption;
        BoxStyle style;
    };
    // The question is recorded before an answer is looked up, so an unscripted one shows in asked
    // too. UnattendedAnswer works from the style, which holds the box's default button.
    Answer Ask(const std::string& text, const std::string& caption, BoxStyle style) override {
        asked.push_back({text, caption, style});
        auto it = byCaption.find(caption);
        return it != byCaption.end() ? it->second : UnattendedAnswer(style);
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const Asked& a : asked) out.push_back(a.caption);
        return out;
    }
    std::map<std::string, Answer> byCaption;
    std::vector<Asked> asked;
};

// Records what the check shows: "open", each step, "close".
class RecordingView : public UpdateCheckView {
  public:
    bool TutorialRunning() override { return tutorial; }
    void OpenStatus() override { events.push_back("open"); }
    void ShowStatus(const std::string& text) override { events.push_back(text); }
    void CloseStatus() override { events.push_back("close"); }
    void ShowAutomaticFailure(const std::string& text) override {
        events.push_back("failed: " + text);
    }
    bool tutorial = false;
    std::vector<std::string> events;
};

// Keeps the address and version of a requested download and fetches nothing, so an accepted offer
// can be checked by its arguments.
class RecordingStarter : public ProgramUpdateStarter {
  public:
    void DownloadProgramUpdate(const std::string& address, const std::string& version) override {
        calls.emplace_back(address, version);
    }
    std::vector<std::pair<std::string, std::string>> calls;
};

// A data module on a temporary home, the clock fixed on 16 June 2003, the
// test server as FeatureServer, last checked the day before.
class UpdateCheckTest : public ::testing::Test {
  protected:
    static constexpr DayNumber kToday = 37788;  // 16 June 2003

    // The clock and the settings are in place before the data module is built. TDM is given
    // settings itself, and tests read the check's changes back from that same object.
    UpdateCheckTest() {
        SetClock(clock_);
        settings.FeatureServer = server.Base();
        settings.LastUpdate = kToday - 1;
        dm = std::make_unique<TDM>(home.Path() + "Data/", settings);
    }
    // The data module goes first, while the fixed clock, the folder and the settings it was built
    // with still exist.
    ~UpdateCheckTest() override {
        dm.reset();
        SetClock(nullptr);
    }

    // A null updater means the recording starter. The probe reports online and the random number
    // is 42, which makes the machine record predictable. Tests may replace these members on the
    // returned check before they run it.
    std::unique_ptr<UpdateCheck> NewCheck(ProgramUpdateStarter* updater = nullptr) {
        auto check = std::make_unique<UpdateCheck>(*dm, answers, view, updater ? updater : &starter,
                                                   "2.0.0.6", home.Path());
        check->OnlineProbe = [] { return true; };
        check->RandomNumber = [] { return 42; };
        check->Timeouts = {std::chrono::seconds(10), 1, std::chrono::seconds(20)};
        return check;
    }

    TempHome home;
    std::shared_ptr<FixedClock> clock_ = std::make_shared<FixedClock>(DateTime{kToday, 36000});
    LogRecorder log;
    UpdateServer server;
    GlobalSettings settings;
    std::unique_ptr<TDM> dm;
    ScriptedAnswers answers;
    RecordingView view;
    RecordingStarter starter;
};

}  // namespace pw::test
