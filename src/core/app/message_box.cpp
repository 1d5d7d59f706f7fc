#include "core/app/message_box.h"

namespace pw {

BoxLayout LayoutForFlags(int flags) {
    BoxLayout b;
    auto set = [&](int slot, const char* caption, int result) {
        b.buttons[slot] = BoxButton{caption, result};
    };
    if ((flags & 3) == 3) {
        set(0, "&Yes", kIdYes);
        set(1, "&No", kIdNo);
        set(2, "&Cancel", kIdCancel);
        b.cancelSlot = 2;
        b.buttonCount = 3;
    } else if (flags & 2) {
        set(0, "&Abort", kIdAbort);
        set(1, "&Retry", kIdRetry);
        set(2, "&Ignore", kIdIgnore);
        b.buttonCount = 3;
        b.activeSlot = 0;
    } else if ((flags & 5) == 5) {
        set(1, "&Retry", kIdRetry);
        set(2, "&Cancel", kIdCancel);
        b.cancelSlot = 2;
        b.buttonCount = 2;
    } else if (flags & 1) {
        set(1, "&Ok", kIdOk);
        set(2, "&Cancel", kIdCancel);
        b.cancelSlot = 2;
        b.buttonCount = 2;
    } else if (flags & 4) {
        set(1, "&Yes", kIdYes);
        set(2, "&No", kIdNo);
        b.cancelSlot = 2;
        b.buttonCount = 2;
    } else {
        set(2, "&Ok", kIdOk);
        b.cancelSlot = 2;
        b.buttonCount = 1;
        b.activeSlot = 2;
    }

    const int firstSlot = 3 - b.buttonCount;
    const bool second = flags & kMbDefButton2;
    const bool third = flags & kMbDefButton3;
    if (!second && !third) {
        b.defaultSlot = firstSlot;
    } else if (second && !third) {
        b.defaultSlot = b.buttonCount >= 2 ? firstSlot + 1 : -1;
    } else if (third && !second) {
        b.defaultSlot = b.buttonCount == 3 ? 2 : -1;
    }
    if (b.defaultSlot >= 0) b.activeSlot = b.defaultSlot;

    if ((flags & kMbIconExclamation) == kMbIconExclamation) {
        b.icon = BoxIcon::Exclamation;
    } else if (flags & kMbIconInformation) {
        b.icon = BoxIcon::Information;
    } else if (flags & kMbIconQuestion) {
        b.icon = BoxIcon::Question;
    } else if (flags & kMbIconError) {
        b.icon = BoxIcon::Error;
    }
    return b;
}

int DefaultAnswer(int flags) {
    BoxLayout b = LayoutForFlags(flags);
    return b.defaultSlot >= 0 ? b.buttons[b.defaultSlot].result : 0;
}

std::string AutoCloseCaption(const std::string& caption, int secondsLeft) {
    return caption + " (Auto-Close in " + std::to_string(secondsLeft) + " seconds)";
}

int DefaultAnswers::Ask(const std::string& text, const std::string& caption, int flags) {
    int answer = DefaultAnswer(flags);
    asked.push_back(Asked{text, caption, flags, answer});
    return answer;
}

}  // namespace pw
