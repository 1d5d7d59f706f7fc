// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/app/questions.h"

namespace pw {

struct BoxButton {
    std::string caption;  // with its access key, e.g. "&Yes"; empty for a hidden slot
    Answer answer = Answer::Ok;
};

// The layout an auto-closing box takes for a style: up to three
// buttons (left, middle, right; an empty caption is a hidden slot),
// which slot is the default and which one Escape presses (-1: none), and
// the icon.
struct BoxLayout {
    BoxButton buttons[3];
    int buttonCount = 0;
    int defaultSlot = -1;
    int cancelSlot = -1;
    int activeSlot = -1;  // the slot that has the focus at first
    BoxIcon icon = BoxIcon::None;
};

BoxLayout LayoutFor(BoxStyle style);
// The answer the box gives when it is left alone: the default button's
// answer, or nullopt when no button is the default (the box then waits).
std::optional<Answer> DefaultAnswer(BoxStyle style);
// What a question answers that nobody is asked: the default button, else
// the rightmost button (the one Escape presses, where there is one).
Answer UnattendedAnswer(BoxStyle style);

// The caption while the box counts down.
std::string AutoCloseCaption(const std::string& caption, int secondsLeft);

// Answers every question with its default answer, and remembers them.
class DefaultAnswers : public Questions {
  public:
    Answer Ask(const std::string& text, const std::string& caption, BoxStyle style) override;
    struct Asked {
        std::string text, caption;
        BoxStyle style;
        Answer answer = Answer::Ok;
    };
    std::vector<Asked> asked;
};

}  // namespace pw
