// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/maintenance/tip_stepper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/storage/schema.h"
#include "core/storage/tdm.h"
#include "support/temp_home.h"

namespace pw {
namespace {

// Tips kept in a map, so that a case can leave gaps in the ids.
TipStepper::Source MapSource(const std::map<int32_t, std::string>& tips) {
    return {[tips](int32_t n) {
                auto it = tips.find(n);
                return it == tips.end() ? std::string() : it->second;
            },
            [tips] { return static_cast<int32_t>(tips.size()); }};
}

std::map<int32_t, std::string> Tips(int count) {
    std::map<int32_t, std::string> tips;
    for (int i = 1; i <= count; ++i) tips[i] = "tip " + std::to_string(i);
    return tips;
}

// One step, then where the window stands: 'N' next, 'P' prior.
struct Expect {
    char step;
    int32_t current;
    std::string text;
    int32_t lastShown;
};

struct Case {
    const char* name;
    std::map<int32_t, std::string> tips;
    int32_t lastShownAtStart;
    int32_t currentAfterStart;
    std::string textAfterStart;
    int32_t lastShownAfterStart;
    std::vector<Expect> steps;
};

TEST(TipStepperTest, StepsWrapAndRaiseLastShownTipOnlyWhenPassed) {
    const std::vector<Case> cases = {
        {"opens on the tip after the last one read",
         Tips(20),
         7,
         8,
         "tip 8",
         8,
         {{'P', 7, "tip 7", 8},
          {'P', 6, "tip 6", 8},
          {'N', 7, "tip 7", 8},
          {'N', 8, "tip 8", 8},
          {'N', 9, "tip 9", 9}}},
        {"past the last tip wraps to tip 1 and resets the mark",
         Tips(20),
         20,
         1,
         "tip 1",
         1,
         {{'N', 2, "tip 2", 2}}},
        {"prior on tip 1 wraps to the last",
         Tips(20),
         0,
         1,
         "tip 1",
         1,
         {{'P', 20, "tip 20", 1}, {'N', 1, "tip 1", 1}, {'N', 2, "tip 2", 2}}},
        {"next from the last wraps forward",
         Tips(3),
         2,
         3,
         "tip 3",
         3,
         {{'N', 1, "tip 1", 1}, {'N', 2, "tip 2", 2}}},
        {"a stored number beyond the tips starts over", Tips(3), 99, 1, "tip 1", 1, {}},
        {"a gap ends the forward walk; back starts at the count",
         {{1, "a"}, {2, "b"}, {4, "d"}},
         1,
         2,
         "b",
         2,
         {{'N', 1, "a", 1}, {'P', 3, "a", 1}, {'P', 2, "b", 1}}},
        {"no tips: nothing shown, the mark becomes 1",
         {},
         5,
         1,
         "",
         1,
         {{'N', 1, "", 1}, {'P', 0, "", 1}}},
        {"one tip: every step shows it",
         Tips(1),
         1,
         1,
         "tip 1",
         1,
         {{'P', 1, "tip 1", 1}, {'N', 1, "tip 1", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalSettings settings;
        settings.LastShownTip = c.lastShownAtStart;
        TipStepper stepper(MapSource(c.tips), settings);
        EXPECT_FALSE(stepper.PriorEnabled());
        stepper.Start();
        EXPECT_TRUE(stepper.PriorEnabled());
        EXPECT_EQ(stepper.Current(), c.currentAfterStart);
        EXPECT_EQ(stepper.Text(), c.textAfterStart);
        EXPECT_EQ(settings.LastShownTip, c.lastShownAfterStart);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Expect& e = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1) + " " + e.step);
            if (e.step == 'N')
                stepper.Next();
            else
                stepper.Prior();
            EXPECT_EQ(stepper.Current(), e.current);
            EXPECT_EQ(stepper.Text(), e.text);
            EXPECT_EQ(settings.LastShownTip, e.lastShown);
        }
    }
}

TEST(TipStepperTest, FinishStoresAlwaysShowAsShowTip) {
    for (bool alwaysShow : {false, true}) {
        GlobalSettings settings;
        settings.ShowTip = !alwaysShow;
        TipStepper stepper(MapSource(Tips(2)), settings);
        stepper.Finish(alwaysShow);
        EXPECT_EQ(settings.ShowTip, alwaysShow);
    }
}

TEST(TipStepperTest, WalksTheTipsOfTheDatabase) {
    test::TempHome home;
    GlobalSettings settings;
    TDM dm(home.Path() + "Data/", settings);
    const auto count = static_cast<int32_t>(SeedTips().size());
    ASSERT_EQ(dm.TipCount(), count);
    settings.LastShownTip = count - 1;
    TipStepper stepper(TipStepper::FromDatabase(dm), settings);
    stepper.Start();
    EXPECT_EQ(stepper.Text(), SeedTips().back());
    EXPECT_EQ(settings.LastShownTip, count);
    stepper.Next();
    EXPECT_EQ(stepper.Text(), SeedTips().front());
    EXPECT_EQ(settings.LastShownTip, 1);
    stepper.Prior();
    EXPECT_EQ(stepper.Text(), SeedTips().back());
    EXPECT_EQ(settings.LastShownTip, 1);
}

}  // namespace
}  // namespace pw
