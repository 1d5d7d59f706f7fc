// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/message_box.h"

#include "core/base/tr_noop.h"

namespace pw {

// Turns a box style into its buttons, Escape slot and starting focus, and derives from that layout
// the answer given when nobody responds. Buttons fill the three slots from the right, so a single
// Ok sits in slot 2 and a pair in slots 1 and 2. DefaultAnswer and UnattendedAnswer read the
// answer from the layout, and DefaultAnswers::Ask records the one it gives.
BoxLayout LayoutFor(BoxStyle style) {
    BoxLayout b;
    auto set = [&](int slot, const char* caption, Answer answer) {
        b.buttons[slot] = BoxButton{caption, answer};
    };
    switch (style.buttons) {
        case Buttons::YesNoCancel:
            set(0, PW_TR_NOOP("BoxButton", "&Yes"), Answer::Yes);
            set(1, PW_TR_NOOP("BoxButton", "&No"), Answer::No);
            set(2, PW_TR_NOOP("BoxButton", "&Cancel"), Answer::Cancel);
            b.cancelSlot = 2;
            b.buttonCount = 3;
            break;
        case Buttons::AbortRetryIgnore:
            set(0, PW_TR_NOOP("BoxButton", "&Abort"), Answer::Abort);
            set(1, PW_TR_NOOP("BoxButton", "&Retry"), Answer::Retry);
            set(2, PW_TR_NOOP("BoxButton", "&Ignore"), Answer::Ignore);
            // cancelSlot keeps its -1 in this set, so Escape presses no button.
            b.buttonCount = 3;
            b.activeSlot = 0;
            break;
        case Buttons::RetryCancel:
            set(1, PW_TR_NOOP("BoxButton", "&Retry"), Answer::Retry);
            set(2, PW_TR_NOOP("BoxButton", "&Cancel"), Answer::Cancel);
            b.cancelSlot = 2;
            b.buttonCount = 2;
            break;
        case Buttons::OkCancel:
            set(1, PW_TR_NOOP("BoxButton", "&Ok"), Answer::Ok);
            set(2, PW_TR_NOOP("BoxButton", "&Cancel"), Answer::Cancel);
            b.cancelSlot = 2;
            b.buttonCount = 2;
            break;
        case Buttons::YesNo:
            set(1, PW_TR_NOOP("BoxButton", "&Yes"), Answer::Yes);
            set(2, PW_TR_NOOP("BoxButton", "&No"), Answer::No);
            // This set has no Cancel, so Escape answers No.
            b.cancelSlot = 2;
            b.buttonCount = 2;
            break;
        case Buttons::Ok:
            set(2, PW_TR_NOOP("BoxButton", "&Ok"), Answer::Ok);
            b.cancelSlot = 2;
            b.buttonCount = 1;
            b.activeSlot = 2;
            break;
    }

    // The buttons sit at the right: the first offered one is in slot 3 - count.
    const int wanted = static_cast<int>(style.defaultButton);
    // OkCancel with Second gives 3 - 2 + 1 = slot 2, Cancel. Ok with Second fails 1 < 1 and gets
    // -1, no default.
    b.defaultSlot = wanted < b.buttonCount ? 3 - b.buttonCount + wanted : -1;
    if (b.defaultSlot >= 0) b.activeSlot = b.defaultSlot;
    b.icon = style.icon;
    return b;
}

std::optional<Answer> DefaultAnswer(BoxStyle style) {
    const BoxLayout b = LayoutFor(style);
    if (b.defaultSlot < 0) return std::nullopt;
    return b.buttons[b.defaultSlot].answer;
}

Answer UnattendedAnswer(BoxStyle style) {
    // Slot 2 is filled for every Buttons value, so the fallback never meets a hidden slot:
    // RetryCancel with Third has no default and answers Cancel.
    return DefaultAnswer(style).value_or(LayoutFor(style).buttons[2].answer);
}

std::string AutoCloseCaption(const std::string& caption, int secondsLeft) {
    return caption + " (Auto-Close in " + std::to_string(secondsLeft) + " seconds)";
}

Answer DefaultAnswers::Ask(const std::string& text, const std::string& caption, BoxStyle style) {
    const Answer answer = UnattendedAnswer(style);
    asked.push_back(Asked{text, caption, style, answer});
    return answer;
}

}  // namespace pw
