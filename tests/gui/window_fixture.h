// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/app/message_box.h"
#include "core/base/clock.h"
#include "core/base/day.h"
#include "core/storage/settings_store.h"
#include "core/storage/tdm.h"
#include "gui/window/main_screen.h"
#include "support/fixed_day.h"
#include "support/temp_home.h"

namespace pw::test {

// Runs `step` on the next modal dialog of type T once it is shown (the
// dialog's exec() does not return before the step has closed it).
template <typename T>
void WhenModal(std::function<void(T*)> step, int boundMs = 10000) {
    QTimer::singleShot(0, [step, boundMs] {
        T* dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (dialog = qobject_cast<T*>(QApplication::activeModalWidget())) != nullptr, boundMs);
        step(dialog);
    });
}

// Answers the window's questions from a script (then with the default
// answer) and remembers them as "caption: text".
class ScriptedAnswers : public Questions {
  public:
    Answer Ask(const std::string& text, const std::string& caption, BoxStyle style) override {
        asked.push_back(caption + ": " + text);
        if (answers.empty()) return UnattendedAnswer(style);
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    Answer AskAndWait(const std::string& text, const std::string& caption,
                      BoxStyle style) override {
        waitedFor.push_back(caption);
        return Ask(text, caption, style);
    }
    std::deque<Answer> answers;
    std::vector<std::string> asked;
    std::vector<std::string> waitedFor;  // captions of the questions that wait
};

// A temporary home made the program's home (start-up record, current
// folder, a fixed clock), and the main window on it on demand. The window
// registers no file type and asks its questions of `answers`.
class WindowHome {
  public:
    explicit WindowHome(bool developer = false) {
        if (!getcwd(oldCwd_, sizeof oldCwd_)) oldCwd_[0] = 0;
        [[maybe_unused]] int rc = chdir(home.Path().c_str());
        GlobalStartupStruct& g = TheStartup();
        g.AppFolder = home.Path();
        g.ImportPaths.clear();
        g.Developer = developer;
        g.FileVersion = "2.0.1.7";
        AutoUpdateAllowed() = false;
        TheSettings() = GlobalSettings{};
        clock = std::make_shared<FixedClock>(DateTime{kToday, kTenOClock});
        SetClock(clock);
    }
    ~WindowHome() {
        window.reset();
        SetClock(nullptr);
        TheSettings() = GlobalSettings{};
        if (oldCwd_[0]) [[maybe_unused]]
            int rc = chdir(oldCwd_);
    }

    // Stores settings before the window opens (it loads them at start).
    void PresetSettings(const std::function<void(GlobalSettings&, WindowPlacement&)>& change) {
        GlobalSettings settings;
        TDM dm(home.Path() + "Data/", settings);
        WindowPlacement placement;
        LoadSettings(dm, placement);
        change(settings, placement);
        SaveSettings(dm, placement);
    }

    // realBoxes: the window asks with its own boxes, counting down in
    // steps of a few milliseconds instead of seconds.
    TPWMainScreen& Open(bool realBoxes = false) {
        MainScreenOptions options;
        options.questions = realBoxes ? nullptr : &answers;
        options.boxTickInterval = kShortTick;
        options.registerFileType = false;
        TheSettings() = GlobalSettings{};
        window = std::make_unique<TPWMainScreen>(options);
        return *window;
    }

    static constexpr int kShortTick = 5;
    TempHome home;
    ScriptedAnswers answers;
    std::shared_ptr<FixedClock> clock;
    std::unique_ptr<TPWMainScreen> window;

  private:
    char oldCwd_[4096] = {};
};

}  // namespace pw::test
