#pragma once

#include <string>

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

}  // namespace pw
