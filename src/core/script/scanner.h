// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pw {

// Kinds of token. Kind 4 (a word being read) never leaves ScanToken.
enum class TokenKind : std::uint8_t {
    Delimiter = 0,
    Identifier = 1,
    Number = 2,
    Keyword = 3,
    String = 5,
    Block = 6
};

// Keyword codes; Finished means the end of the program text was reached.
enum class Keyword : std::uint8_t {
    None = 0,
    Var = 1,
    If = 2,
    Else = 3,
    For = 4,
    Do = 5,
    While = 6,
    Return = 8,
    Finished = 10,
    End = 11
};

// Reads the program text in place, one token per call, from a single cursor
// that the interpreter moves back and forth. Lines end with CR LF; the first
// line is line 0.
//
// Relational operators come back as delimiters whose text is their RelOp code
// once ("<", ">") or twice ("<=", ">=", "==", "!="), so that the text length
// equals the bytes consumed.
class Scanner {
  public:
    enum class Problem { StrayByte, UnterminatedString, UnterminatedComment };
    // Called with the cursor still on the offending byte (or the end of the
    // text), before the scanner moves on.
    using ProblemHandler = std::function<void(Problem, std::size_t position)>;

    Scanner() = default;
    // `text` must stay alive and unchanged while the scanner uses it; it ends
    // at its first NUL byte.
    explicit Scanner(const char* text) { Reset(text); }
    void Reset(const char* text);

    TokenKind ScanToken();
    // Moves the cursor back by the length of the current token text.
    void UngetToken();
    // Carriage returns after the first byte, up to and including `position`
    // (clamped to the end of the text).
    int LineOfPosition(std::size_t position) const;

    std::size_t Position() const { return pos_; }
    void SetPosition(std::size_t position) { pos_ = position <= length_ ? position : length_; }
    const char* Text() const { return text_; }
    std::size_t Length() const { return length_; }

    const std::string& Token() const { return token_; }
    TokenKind Kind() const { return kind_; }
    Keyword KeywordCode() const { return keyword_; }
    bool AtEnd() const { return keyword_ == Keyword::Finished; }
    // Puts a token back into the current-token slot (the cursor stays).
    void SetToken(const std::string& text, TokenKind kind) {
        token_ = text;
        kind_ = kind;
    }

    // Stray bytes are always stepped over; the handler hears of them only
    // while reporting is on.
    void SetProblemHandler(ProblemHandler handler) { onProblem_ = std::move(handler); }
    void SetReportProblems(bool on) { reportProblems_ = on; }
    bool ReportsProblems() const { return reportProblems_; }

  private:
    void Raise(Problem problem);

    const char* text_ = "";
    std::size_t length_ = 0;
    std::size_t pos_ = 0;
    std::vector<std::size_t> lineBreaks_;  // positions (>= 1) of CR bytes
    std::string token_;
    TokenKind kind_ = TokenKind::Delimiter;
    Keyword keyword_ = Keyword::None;
    ProblemHandler onProblem_;
    bool reportProblems_ = true;
};

}  // namespace pw
