// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/views/tutorial_tour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pw {
namespace {

using T = TutorialTarget;

// The table holds the whole tour in order, with the entry at index i standing for step i + 1. A
// changed target, length or word in the tour has to be changed here too. Neighbouring steps may
// share a target, as the two CustomizeMenu entries do.
TEST(TutorialStepsTest, TextsTargetsAndLengthsInOrder) {
    struct Expected {
        T target;
        // A length, not a time: HintMs multiplies it by the current speed. 32 units last 32 * 300
        // = 9600 ms at the start speed and 32 * 25 = 800 ms at the fastest.
        int units;
        const char* text;
    };
    // The table and the constant must change together. Extra entries would not compile, but
    // missing ones would leave null texts at the end, which the loop below would read.
    const Expected expected[kTutorialStepCount] = {
        {T::FastSpeedButton, 32, "The \"+\" Button, will speed up the Tutorial."},
        {T::SlowSpeedButton, 32, "The \"-\" Button, will slow down the Tutorial."},
        {T::ExitTutorialSpeedButton, 32, "The \"X\" Button, will quit the Tutorial."},
        {T::GoSpeedButton, 32,
         "The \"GO\" Button, will start the download of all your favorite subscribed features."},
        {T::StopSpeedButton, 32, "The \"Stop\" Button, will stop the download."},
        {T::AddBookmarkSpeedButton, 32,
         "The \"Add Bookmark\" button opens up the Add Bookmark Wizard.  This wizard will allow "
         "you to quickly add new content."},
        {T::AddRSSSpeedButton, 32,
         "The \"Add RSS\" Button, will open up the Add RSS Wizard.\n\nYou easily copy and paste, "
         "or drag and drop the link and then title it and you are done."},
        {T::GeneralSpeedButton, 32,
         "The \"Preferences\" Button, will allow you to change the preferences of the "
         "application."},
        {T::TipSpeedButton, 32,
         "The \"Tip of the Day\" Button, will open up the Tip of the Day window."},
        {T::ExitSpeedButton, 32, "The \"Close\" Button, will quit out of Pagewren."},
        {T::Template, 32,
         "The Template Box allows you to pick which Template you want to format and view any of "
         "your RSS feeds."},
        {T::FileMenu, 32,
         "The \"Import\" and \"Export\" in the \"File\" menu, will allow you to easily import "
         "and export your bookmarks."},
        {T::CustomizeMenu, 32,
         "The \"View Error Log\" in the \"Customize\" menu, will allow you to see if any errors "
         "occured while downloading your favorite features."},
        {T::CustomizeMenu, 32,
         "Also under the \"Customize\" menu, you will also find methods to customize Pagewren "
         "preferences."},
        {T::HelpMenu, 32,
         "Under the \"Help\" menu, you will find methods to contact us for feedback and other "
         "helpful items."},
        {T::CalendarTab, 32,
         "The Calendar Tab shows all the content downloaded on the day shown in the calendar."},
        {T::CalendarList, 50,
         "This box has the titles of each feature you have downloaded.\r\nIf the title is in Red "
         "it is a item you haven't viewed."},
        {T::Calendar, 50,
         "The Calendar will allow you to choose the day you want to view.\r\nRed means day has "
         "unviewed content.\r\nBlue means the day has content that you have viewed."},
        {T::ListTab, 40,
         "The List Tab shows all the content downloaded today.\r\nUnviewed content is "
         "highlighted in Red."},
        {T::SubscriptionsTab, 32,
         "The Subscription Tab shows all the Bookmarks that you have.\r\nYou can edit, enable "
         "and disable them on this tab."},
        {T::AddSubscriptionSpeedButton, 32, "This button will add a new Folder"},
        {T::EditSubscriptionSpeedButton, 32, "This button will edit a Folder or a Bookmark"},
        {T::DeleteSubscriptionButton, 32, "This button will delete a Folder or a Bookmark"},
        {T::SubTree, 32,
         "You can click on the + to expand and - to condense folders.\r\nYou can also check or "
         "uncheck bookmarks for download.\r\nYou can also drag and drop to catagorize your "
         "content."},
        {T::DetailsPanel, 32,
         "If you click on a bookmark, this box will tell you who the author and the days it is "
         "valid."},
        {T::StatusTab, 32, "The Status tab will show you the progress of any downloads occuring."},
        {T::WindowTopLeft, 50,
         "If you feel like this tutorial did not answer one of your questions please feel free "
         "to send us feedback.\n\nAgain thanks for trying out Pagewren.  This concludes the "
         "tutorial."},
    };
    int64_t totalMs = 0;
    TutorialTour tour;
    for (int i = 0; i < kTutorialStepCount; ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const TutorialStep& step = TutorialSteps()[i];
        EXPECT_EQ(step.target, expected[i].target);
        EXPECT_EQ(step.units, expected[i].units);
        // Turning one side into a std::string compares the characters; two plain char pointers
        // would be compared by address.
        EXPECT_EQ(std::string(step.text), expected[i].text);
        totalMs += tour.HintMs(step.units);
    }
    // At the start speed a 32-unit hint stays 9.6 s, a 50-unit one 15 s, and
    // the whole tour a little over 4.5 minutes.
    EXPECT_EQ(tour.HintMs(32), 9600);
    EXPECT_EQ(tour.HintMs(50), 15000);
    // The units add up to 23 * 32 + 40 + 3 * 50 = 926, which at speed 300 gives 277800 ms. The
    // bounds leave room for small changes to the lengths.
    EXPECT_GT(totalMs, 270000);
    EXPECT_LT(totalMs, 290000);
}

TEST(TutorialTourTest, SpeedButtonsStopAtTheFastestAndSlowingEnablesPlusAgain) {
    TutorialTour tour;
    ASSERT_TRUE(tour.Begin());
    EXPECT_EQ(tour.Speed(), 300);
    // Speed is the time per unit, so a faster tour has a smaller number. Each press takes off 25,
    // and 300 - 11 * 25 = 25.
    for (int i = 0; i < 11; ++i) tour.Faster();
    EXPECT_EQ(tour.Speed(), 25);
    // Arriving at 25 does not yet disable the button. Only a press that finds the speed already at
    // 25 does, which is the twelfth one here.
    EXPECT_TRUE(tour.FasterEnabled());
    tour.Faster();
    EXPECT_EQ(tour.Speed(), 25);
    EXPECT_FALSE(tour.FasterEnabled());
    EXPECT_EQ(tour.HintMs(32), 800);
    tour.Slower();
    // Slower adds 50, twice what Faster takes off, so it needs two presses of Faster to get from
    // 75 back to 25.
    EXPECT_EQ(tour.Speed(), 75);
    EXPECT_TRUE(tour.FasterEnabled());
    tour.Faster();
    tour.Faster();
    EXPECT_EQ(tour.Speed(), 25);
    EXPECT_TRUE(tour.FasterEnabled());
    tour.Faster();
    EXPECT_FALSE(tour.FasterEnabled());

    // The next tour starts at the start speed again, with "+" usable; so does
    // a refused Tutorial command.
    tour.Stop();
    // Stop alone does not end a tour that has begun: it keeps running until Next reports finished,
    // and Begin refuses while it runs. The loop uses up the remaining moves so that the Begin
    // below can succeed.
    while (!tour.Next().finished) {
    }
    // Pressing Slower between the tours shows that the 300 expected next comes from Begin itself
    // and is not left over.
    for (int i = 0; i < 3; ++i) tour.Slower();
    ASSERT_TRUE(tour.Begin());
    EXPECT_EQ(tour.Speed(), 300);
    EXPECT_TRUE(tour.FasterEnabled());
    tour.Slower();
    // The refused call returns false, yet it still puts the speed back from 350 to 300.
    EXPECT_FALSE(tour.Begin());
    EXPECT_EQ(tour.Speed(), 300);
}

// The moves as "step page flags" lines: r remember, w widen, R restore,
// pages C L S T, F finished.
std::vector<std::string> Moves(TutorialTour& tour, int stopBeforeMove = -1) {
    std::vector<std::string> lines;
    // A full tour takes 28 calls, 27 steps and the finishing move, so 40 is enough for every tour
    // here and keeps a tour that never finishes from hanging the test.
    for (int n = 0; n < 40; ++n) {
        // The number counts the moves already made, so 4 stops the tour after steps 1 to 4 were
        // returned. The default of -1 matches no move, and the tour runs to its end.
        if (n == stopBeforeMove) tour.Stop();
        const TutorialMove m = tour.Next();
        if (m.finished) {
            lines.push_back("F");
            EXPECT_FALSE(tour.Running());
            return lines;
        }
        // Steps count from 0 in the tour and from 1 in these lines. The closing move of a stopped
        // tour belongs to no step and carries -1, which is why it reads "0".
        std::string line = std::to_string(m.step + 1) + " ";
        // The characters stand in the order of the page enum's values, and "-" at index 0 means
        // the page stays as it is. Reordering the enum would change the letters without a compile
        // error.
        const char* pages = "-CLST";
        line += pages[static_cast<int>(m.page)];
        if (m.rememberPanel) line += 'r';
        if (m.widenPanel) line += 'w';
        if (m.restorePanel) line += 'R';
        lines.push_back(line);
    }
    ADD_FAILURE() << "the tour never finished";
    return lines;
}

TEST(TutorialTourTest, AFullTourVisitsTheTabsAndEndsOnTheCalendar) {
    TutorialTour tour;
    ASSERT_TRUE(tour.Begin());
    const std::vector<std::string> moves = Moves(tour);
    std::vector<std::string> expected;
    // The first 15 steps point at buttons, the template box and menus, so they change neither page
    // nor panel.
    for (int s = 1; s <= 15; ++s) expected.push_back(std::to_string(s) + " -");
    // The panel is remembered and widened in the same move that opens the calendar page at step
    // 16. Step 27 brings the calendar back and restores the panel itself, so a tour that runs to
    // its end has no extra "0" move before "F".
    expected.insert(expected.end(), {"16 Crw", "17 -", "18 -", "19 L", "20 S", "21 -", "22 -",
                                     "23 -", "24 -", "25 -", "26 T", "27 CR", "F"});
    EXPECT_EQ(moves, expected);
}

TEST(TutorialTourTest, AStopSkipsTheRestRestoresThePanelAndShowsTheCalendar) {
    struct Case {
        int stopBeforeMove;
        std::vector<std::string> tail;  // the moves after the last step shown
    };
    // The closing move remembers the panel only if step 16 has not done so. Stops at 0 and 4
    // therefore give "CrR", while stops at 17 and 26 give "CR" and keep the width stored before
    // the widening.
    const Case cases[] = {
        {0, {"0 CrR", "F"}},  // stopped before the first hint
        {4, {"0 CrR", "F"}},  // during step 4: its hint ends at once
        {17, {"0 CR", "F"}},  // after the panel was widened
        {26, {"0 CR", "F"}},  // during step 26: the last hint is not shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stop before move " + std::to_string(c.stopBeforeMove));
        TutorialTour tour;
        ASSERT_TRUE(tour.Begin());
        const std::vector<std::string> moves = Moves(tour, c.stopBeforeMove);
        // This has to be an ASSERT, because the range below starts at begin() + stopBeforeMove and
        // would lie past the end if there were too few moves. For a stop at 4 the size is 4 + 2 =
        // 6.
        ASSERT_EQ(moves.size(), size_t(c.stopBeforeMove) + c.tail.size());
        EXPECT_EQ(std::vector<std::string>(moves.begin() + c.stopBeforeMove, moves.end()), c.tail);
        // The tour can be started again.
        EXPECT_TRUE(tour.Begin());
        // Getting step 0 rather than another closing move shows that the earlier stop does not
        // carry over into the new tour.
        EXPECT_EQ(tour.Next().step, 0);
    }
}

TEST(TutorialTourTest, TheFirstStartRequestBlocksUntilTheTourBeginsAndIsUsedOnce) {
    TutorialTour tour;
    EXPECT_FALSE(tour.Running());
    tour.Request();
    // A request already counts as running, although no step can be shown yet. Begin still accepts
    // it, since it refuses only a tour that has really begun.
    EXPECT_TRUE(tour.Running());
    EXPECT_TRUE(tour.Requested());
    ASSERT_TRUE(tour.Begin());
    EXPECT_FALSE(tour.Requested());
    EXPECT_TRUE(tour.Running());
    // The command while this tour runs changes nothing but the speed.
    EXPECT_EQ(tour.Next().step, 0);
    EXPECT_FALSE(tour.Begin());
    // The refused Begin must not rewind the tour, so the step after 0 is 1.
    EXPECT_EQ(tour.Next().step, 1);

    // Closing the window before the first idle moment: nothing runs.
    TutorialTour closed;
    closed.Request();
    closed.Stop();
    EXPECT_FALSE(closed.Running());
    // A tour that was only requested never touched the panel, so Next finishes at once, without
    // the restoring move that follows a stop after Begin.
    EXPECT_TRUE(closed.Next().finished);
}

TEST(TutorialTourTest, HintStaysBelowThePointAndInsideTheScreen) {
    const HintBox screen{0, 0, 1280, 900};
    struct Case {
        const char* name;
        int x, y, width, height;
        int left, top;
    };
    // The hint goes 30 below the point, so y 50 gives top 80. A hint crossing the right edge moves
    // to 1280 - 300 - 10 = 970, but one ending exactly at 1280 stays at 980 without that gap of
    // 10. At y 880 it would reach 880 + 30 + 40 = 950, past 900, so it goes above the point, from
    // 810 to 850.
    const Case cases[] = {
        {"room everywhere", 100, 50, 300, 40, 100, 80},
        {"right edge", 1100, 50, 300, 40, 970, 80},
        {"exactly fits", 980, 50, 300, 40, 980, 80},
        {"bottom edge", 100, 880, 300, 40, 100, 810},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HintBox box = PlaceTutorialHint(c.x, c.y, c.width, c.height, screen);
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.top, c.top);
        EXPECT_EQ(box.width, c.width);
        EXPECT_EQ(box.height, c.height);
    }
    // A second screen to the right: the edge is that screen's.
    const HintBox right = PlaceTutorialHint(2500, 10, 200, 30, HintBox{1280, 0, 1280, 1024});
    // The right edge is left plus width, 1280 + 1280 = 2560. The hint would end at 2700, so it
    // moves to 2560 - 200 - 10 = 2350.
    EXPECT_EQ(right.left, 2350);
}

}  // namespace
}  // namespace pw
