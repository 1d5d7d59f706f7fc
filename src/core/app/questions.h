// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace pw {

// The buttons a question offers, left to right.
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

enum class BoxIcon { None, Error, Question, Exclamation, Information };

// Which of the offered buttons, counted from the left, answers a question
// that is left alone. One the box does not offer makes it wait for the user.
enum class DefaultButton { First, Second, Third };

// How a question is shown.
struct BoxStyle {
    Buttons buttons = Buttons::Ok;
    BoxIcon icon = BoxIcon::None;
    DefaultButton defaultButton = DefaultButton::First;
    bool operator==(const BoxStyle&) const = default;
};

// The button that answered a question.
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

// How the core asks the user a question: the window shows the auto-closing
// box, the CLI and the tests answer themselves.
class Questions {
  public:
    virtual ~Questions() = default;
    virtual Answer Ask(const std::string& text, const std::string& caption, BoxStyle style) = 0;
    // A question that must not answer itself (quitting during a download):
    // the window waits for the user. Elsewhere it is asked like any other.
    virtual Answer AskAndWait(const std::string& text, const std::string& caption, BoxStyle style) {
        return Ask(text, caption, style);
    }
};

}  // namespace pw
