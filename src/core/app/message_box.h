#pragma once

#include <string>
#include <vector>

#include "core/app/questions.h"

namespace pw {

enum class BoxIcon { None, Error, Question, Exclamation, Information };

struct BoxButton {
    std::string caption;  // with its access key, e.g. "&Yes"
    int result = 0;
};

// The layout an auto-closing box takes for a set of flags: up to three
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

BoxLayout LayoutForFlags(int flags);
// The answer the box gives when it is left alone: the default button's
// result, or 0 when no button is the default.
int DefaultAnswer(int flags);

// The caption while the box counts down.
std::string AutoCloseCaption(const std::string& caption, int secondsLeft);

// Answers every question with its default answer, and remembers them.
class DefaultAnswers : public Questions {
  public:
    int Ask(const std::string& text, const std::string& caption, int flags) override;
    struct Asked {
        std::string text, caption;
        int flags = 0;
        int answer = 0;
    };
    std::vector<Asked> asked;
};

}  // namespace pw
