// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace pw {

// What a tutorial step points at. The window finds the control and places
// the pointer mark from its geometry.
enum class TutorialTarget {
    FastSpeedButton,
    SlowSpeedButton,
    ExitTutorialSpeedButton,
    GoSpeedButton,
    StopSpeedButton,
    AddBookmarkSpeedButton,
    AddRSSSpeedButton,
    GeneralSpeedButton,
    TipSpeedButton,
    ExitSpeedButton,
    Template,
    FileMenu,
    CustomizeMenu,
    HelpMenu,
    CalendarTab,
    CalendarList,
    Calendar,
    ListTab,
    SubscriptionsTab,
    AddSubscriptionSpeedButton,
    EditSubscriptionSpeedButton,
    DeleteSubscriptionButton,
    SubTree,
    DetailsPanel,
    StatusTab,
    WindowTopLeft,
};

struct TutorialStep {
    TutorialTarget target;
    const char* text;
    int units;  // how long the hint stays, in units of the tutorial speed
};

constexpr int kTutorialStepCount = 27;
const std::array<TutorialStep, kTutorialStepCount>& TutorialSteps();

// The right-hand panel's pages the tour switches to.
enum class TutorialPage { Keep, Calendar, List, Subscriptions, Status };

// One move of the tour: the window does it, shows the step's hint (when
// `step` is not -1) and asks for the next move once the hint's time is up.
struct TutorialMove {
    int step = -1;               // index into TutorialSteps(); -1: no hint
    bool rememberPanel = false;  // note the panel's width before widening it
    bool widenPanel = false;     // make the panel at least kTutorialPanelWidth wide
    bool restorePanel = false;   // give the panel its noted width back
    TutorialPage page = TutorialPage::Keep;
    bool finished = false;  // clean up: the tour is over
};

constexpr int kTutorialPanelWidth = 170;
constexpr int kTutorialStartSpeed = 300;  // milliseconds per unit
constexpr int kTutorialFastestSpeed = 25;

// The guided tour's state without widgets: the running and requested flags,
// the speed and the order of steps with their page changes. A stopped tour
// skips its remaining steps and goes straight to its last page change and
// clean-up.
class TutorialTour {
  public:
    bool Running() const { return running_; }
    bool Requested() const { return requested_; }
    int Speed() const { return speed_; }
    bool FasterEnabled() const { return fasterEnabled_; }

    // The first start's answer: the tour counts as running (which blocks
    // the same commands) until the first idle moment starts it.
    void Request();
    // The Tutorial command. Resets the speed; false when a tour runs that
    // was not requested (the command then does nothing more).
    bool Begin();
    // "X" or closing the window: the current hint ends and the rest is skipped.
    void Stop() { running_ = false; }
    // The move after the current one.
    TutorialMove Next();
    // "+": 25 milliseconds faster, down to the fastest speed, which also
    // disables "+". "-": 50 milliseconds slower, which enables it again.
    void Faster();
    void Slower();
    // How long a hint of `units` stays at the current speed.
    int64_t HintMs(int units) const { return int64_t(units) * speed_; }

  private:
    bool running_ = false;
    bool requested_ = false;
    bool active_ = false;  // Begin happened and the clean-up has not
    int next_ = 0;         // the next step to show
    int speed_ = kTutorialStartSpeed;
    bool fasterEnabled_ = true;
};

// Where the hint box goes for a pointer at (x, y): its top left 30 pixels
// below the point; moved left so that it ends 10 pixels inside the screen
// when it would reach past the right edge, and above the point when it would
// reach past the bottom edge.
struct HintBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
HintBox PlaceTutorialHint(int x, int y, int width, int height, const HintBox& screen);

}  // namespace pw
