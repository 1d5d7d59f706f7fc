// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/views/tutorial_tour.h"

#include <algorithm>

#include "core/base/tr_noop.h"

namespace pw {

namespace {

using T = TutorialTarget;

// Steps 16 to 18 show the Calendar tab, 19 the List tab, 20 to 25 the
// Subscriptions tab, 26 the Status tab and 27 the Calendar tab again.
constexpr int kFirstCalendarStep = 15;
// These constants are zero-based indexes into kSteps, one less than the step numbers above: the
// nineteenth step, whose target is ListTab, has index 18. Next() compares them with the index it
// hands out, so inserting or removing an entry in kSteps means moving each constant behind it.
constexpr int kListStep = 18;
constexpr int kSubscriptionsStep = 19;
constexpr int kStatusStep = 25;
// Must stay kTutorialStepCount - 1, here 27 - 1 = 26: Next() takes a larger index as the end of
// the tour, and a larger value here would hand out an index past the table.
constexpr int kLastStep = 26;

// The order here is the order of the tour, since Next() counts through the indexes. A surplus
// entry does not compile, while a lacking one leaves a zeroed step with a null text at the end.
// HintMs() turns the last number into time: at the start speed 32 units last 32 * 300 = 9600 ms.
constexpr std::array<TutorialStep, kTutorialStepCount> kSteps = {{
    {T::FastSpeedButton,
     PW_TR_NOOP("TutorialTour", "The \"+\" Button, will speed up the Tutorial."), 32},
    {T::SlowSpeedButton,
     PW_TR_NOOP("TutorialTour", "The \"-\" Button, will slow down the Tutorial."), 32},
    {T::ExitTutorialSpeedButton,
     PW_TR_NOOP("TutorialTour", "The \"X\" Button, will quit the Tutorial."), 32},
    {T::GoSpeedButton,
     PW_TR_NOOP(
         "TutorialTour",
         "The \"GO\" Button, will start the download of all your favorite subscribed features."),
     32},
    {T::StopSpeedButton, PW_TR_NOOP("TutorialTour", "The \"Stop\" Button, will stop the download."),
     32},
    {T::AddBookmarkSpeedButton,
     PW_TR_NOOP("TutorialTour",
                "The \"Add Bookmark\" button opens up the Add Bookmark Wizard.  This wizard will "
                "allow you "
                "to quickly add new content."),
     32},
    {T::AddRSSSpeedButton,
     PW_TR_NOOP("TutorialTour",
                "The \"Add RSS\" Button, will open up the Add RSS Wizard.\n\nYou easily copy and "
                "paste, or "
                "drag and drop the link and then title it and you are done."),
     32},
    {T::GeneralSpeedButton,
     PW_TR_NOOP("TutorialTour",
                "The \"Preferences\" Button, will allow you to change the preferences of the "
                "application."),
     32},
    {T::TipSpeedButton,
     PW_TR_NOOP("TutorialTour",
                "The \"Tip of the Day\" Button, will open up the Tip of the Day window."),
     32},
    {T::ExitSpeedButton,
     PW_TR_NOOP("TutorialTour", "The \"Close\" Button, will quit out of Pagewren."), 32},
    {T::Template,
     PW_TR_NOOP(
         "TutorialTour",
         "The Template Box allows you to pick which Template you want to format and view any of "
         "your RSS feeds."),
     32},
    {T::FileMenu,
     PW_TR_NOOP(
         "TutorialTour",
         "The \"Import\" and \"Export\" in the \"File\" menu, will allow you to easily import and "
         "export your bookmarks."),
     32},
    {T::CustomizeMenu,
     PW_TR_NOOP(
         "TutorialTour",
         "The \"View Error Log\" in the \"Customize\" menu, will allow you to see if any errors "
         "occured while downloading your favorite features."),
     32},
    {T::CustomizeMenu,
     PW_TR_NOOP(
         "TutorialTour",
         "Also under the \"Customize\" menu, you will also find methods to customize Pagewren "
         "preferences."),
     32},
    {T::HelpMenu,
     PW_TR_NOOP(
         "TutorialTour",
         "Under the \"Help\" menu, you will find methods to contact us for feedback and other "
         "helpful items."),
     32},
    {T::CalendarTab,
     PW_TR_NOOP(
         "TutorialTour",
         "The Calendar Tab shows all the content downloaded on the day shown in the calendar."),
     32},
    {T::CalendarList,
     PW_TR_NOOP("TutorialTour",
                "This box has the titles of each feature you have downloaded.\r\nIf the title is "
                "in Red it "
                "is a item you haven't viewed."),
     50},
    {T::Calendar,
     PW_TR_NOOP(
         "TutorialTour",
         "The Calendar will allow you to choose the day you want to view.\r\nRed means day has "
         "unviewed content.\r\nBlue means the day has content that you have viewed."),
     50},
    {T::ListTab,
     PW_TR_NOOP(
         "TutorialTour",
         "The List Tab shows all the content downloaded today.\r\nUnviewed content is highlighted "
         "in Red."),
     40},
    {T::SubscriptionsTab,
     PW_TR_NOOP(
         "TutorialTour",
         "The Subscription Tab shows all the Bookmarks that you have.\r\nYou can edit, enable and "
         "disable them on this tab."),
     32},
    {T::AddSubscriptionSpeedButton, PW_TR_NOOP("TutorialTour", "This button will add a new Folder"),
     32},
    {T::EditSubscriptionSpeedButton,
     PW_TR_NOOP("TutorialTour", "This button will edit a Folder or a Bookmark"), 32},
    {T::DeleteSubscriptionButton,
     PW_TR_NOOP("TutorialTour", "This button will delete a Folder or a Bookmark"), 32},
    {T::SubTree,
     PW_TR_NOOP(
         "TutorialTour",
         "You can click on the + to expand and - to condense folders.\r\nYou can also check or "
         "uncheck bookmarks for download.\r\nYou can also drag and drop to catagorize your "
         "content."),
     32},
    {T::DetailsPanel,
     PW_TR_NOOP(
         "TutorialTour",
         "If you click on a bookmark, this box will tell you who the author and the days it is "
         "valid."),
     32},
    {T::StatusTab,
     PW_TR_NOOP("TutorialTour",
                "The Status tab will show you the progress of any downloads occuring."),
     32},
    {T::WindowTopLeft,
     PW_TR_NOOP(
         "TutorialTour",
         "If you feel like this tutorial did not answer one of your questions please feel free to "
         "send us feedback.\n\nAgain thanks for trying out Pagewren.  This concludes the "
         "tutorial."),
     50},
}};

}  // namespace

const std::array<TutorialStep, kTutorialStepCount>& TutorialSteps() {
    return kSteps;
}

// Setting both flags marks a tour that waits: running_ makes it count as running, and requested_
// lets Begin() through all the same. Only Begin() sets active_, so Next() has no steps to give
// before that.
void TutorialTour::Request() {
    running_ = true;
    requested_ = true;
}

bool TutorialTour::Begin() {
    // Comes before the refusal below, so the command also puts a tour already under way back to
    // 300 ms per unit, while its step is kept.
    speed_ = kTutorialStartSpeed;
    // A new tour starts at the start speed, so "+" works again.
    fasterEnabled_ = true;
    if (running_ && !requested_) return false;
    requested_ = false;
    running_ = true;
    active_ = true;
    next_ = 0;
    return true;
}

TutorialMove TutorialTour::Next() {
    TutorialMove move;
    // Covers a tour that never began as well as one that has used up its steps: after index 26
    // next_ is 27, and the following call lands here.
    if (!active_ || next_ > kLastStep) {
        active_ = false;
        running_ = false;
        move.finished = true;
        return move;
    }
    // Stop() only clears running_, so a stop takes effect at the next call. As the end check comes
    // first, a stop during the last hint goes directly to the clean-up; that step has already
    // restored the panel.
    if (!running_) {
        // Stopped: the panel gets its width back and the Calendar tab shows;
        // a tour stopped before the panel was widened notes its width here.
        move.rememberPanel = next_ <= kFirstCalendarStep;
        move.restorePanel = true;
        move.page = TutorialPage::Calendar;
        // Puts next_ past the table, so this one move goes out without a hint and the next call
        // reports the end.
        next_ = kLastStep + 1;
        return move;
    }
    // next_ is already 16 while the hint of step 15 shows. That is why the stop branch reads next_
    // <= 15 as a panel whose width is not noted yet.
    move.step = next_++;
    // The steps between these cases leave the page at Keep, so indexes 20 to 24 stay on the
    // Subscriptions page.
    switch (move.step) {
        case kFirstCalendarStep:
            move.rememberPanel = true;
            move.widenPanel = true;
            move.page = TutorialPage::Calendar;
            break;
        case kListStep:
            move.page = TutorialPage::List;
            break;
        case kSubscriptionsStep:
            move.page = TutorialPage::Subscriptions;
            break;
        case kStatusStep:
            move.page = TutorialPage::Status;
            break;
        case kLastStep:
            move.restorePanel = true;
            move.page = TutorialPage::Calendar;
            break;
        default:
            break;
    }
    return move;
}

void TutorialTour::Faster() {
    speed_ -= 25;
    // The speed moves in multiples of 25, so this is first true at 0. From 300 the eleventh press
    // gives 25 and leaves "+" enabled; the twelfth gives 0, which is put back to 25 and disables
    // it.
    if (speed_ <= kTutorialFastestSpeed - 1) {
        speed_ = kTutorialFastestSpeed;
        fasterEnabled_ = false;
    }
}

void TutorialTour::Slower() {
    // From the fastest speed one press gives 75, which takes two presses of "+" to undo.
    speed_ += 50;
    fasterEnabled_ = true;
}

// On a screen of 800 by 600 at (0, 0), a box of 200 by 100 for the point (700, 550) would end at
// 900 and 680. It moves to left 800 - 10 - 200 = 590 and top 550 - 30 - 100 = 420.
HintBox PlaceTutorialHint(int x, int y, int width, int height, const HintBox& screen) {
    HintBox box{x, y + 30, width, height};
    const int right = screen.left + screen.width;
    if (box.left + box.width > right) box.left = right - 10 - box.width;
    // Has to follow the shift to the left: a box wider than the screen would otherwise begin
    // outside it. The same holds for the top edge below.
    box.left = std::max(box.left, screen.left);
    const int bottom = screen.top + screen.height;
    if (box.top + box.height > bottom) box.top = y - 30 - box.height;
    box.top = std::max(box.top, screen.top);
    return box;
}

}  // namespace pw
