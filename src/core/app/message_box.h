#pragma once

#include <string>
#include <vector>

namespace pw {

// Message box style flags and result codes, as the program's questions use
// them (the usual desktop message-box values).
constexpr int kMbOk = 0;
constexpr int kMbOkCancel = 1;
constexpr int kMbAbortRetryIgnore = 2;
constexpr int kMbYesNoCancel = 3;
constexpr int kMbYesNo = 4;
constexpr int kMbRetryCancel = 5;
constexpr int kMbIconError = 16;
constexpr int kMbIconQuestion = 32;
constexpr int kMbIconExclamation = 48;
constexpr int kMbIconInformation = 64;
constexpr int kMbDefButton2 = 256;
constexpr int kMbDefButton3 = 512;

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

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

// How the core asks the user a question: the window shows the auto-closing
// box, the CLI and the tests answer themselves.
class Questions {
public:
    virtual ~Questions() = default;
    // Returns one of the kId... results.
    virtual int Ask(const std::string& text, const std::string& caption, int flags) = 0;
    // A question that must not answer itself (quitting during a download):
    // the window waits for the user. Elsewhere it is asked like any other.
    virtual int AskAndWait(const std::string& text, const std::string& caption, int flags) {
        return Ask(text, caption, flags);
    }
};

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
