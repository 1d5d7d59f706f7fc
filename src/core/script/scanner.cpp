// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/script/scanner.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace pw {

namespace {

// Cuts a program text into tokens, one per call, from a cursor that a caller may also move. Reset
// comes first: it measures the text and notes where its carriage returns are. ScanToken then
// clears the last token, steps over blanks and tries the token forms in a fixed order, leaving
// text, kind and keyword in members. Raise passes problems to the handler, after which scanning
// carries on. LineOfPosition searches the noted carriage returns, so it works for positions other
// than the cursor's.
constexpr char kCtrlZ = 26;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A number or a word runs up to the next of these.
bool IsEnding(char c) {
    switch (c) {
        case ' ':
        case '!':
        case ';':
        case ',':
        case '+':
        case '-':
        case '<':
        case '>':
        case '\'':
        case '/':
        case '*':
        case '%':
        case '^':
        case '=':
        case '(':
        case ')':
        case '\t':
        case '\r':
        case '\0':
            return true;
        default:
            return false;
    }
}

bool IsSingleDelimiter(char c) {
    // strchr also finds the terminating NUL of its list, so without the first test the end of the
    // text would count as a delimiter and the cursor would step past it.
    return c != '\0' && std::strchr("\\+-*^/%=;(),'", c) != nullptr;
}

// Compares exactly, so the word must already be in lower case, as ScanToken leaves it.
Keyword LookupKeyword(std::string_view word) {
    struct Entry {
        std::string_view text;
        Keyword code;
    };
    static constexpr Entry kTable[] = {
        {"if", Keyword::If},         {"else", Keyword::Else},   {"for", Keyword::For},
        {"do", Keyword::Do},         {"while", Keyword::While}, {"var", Keyword::Var},
        {"return", Keyword::Return}, {"end", Keyword::End},
    };
    for (const Entry& e : kTable) {
        if (e.text == word) return e.code;
    }
    return Keyword::None;
}

}  // namespace

void Scanner::Reset(const char* text) {
    text_ = text ? text : "";
    length_ = std::strlen(text_);
    pos_ = 0;
    token_.clear();
    token_.reserve(length_ + 1);  // no token can outgrow the text
    kind_ = TokenKind::Delimiter;
    keyword_ = Keyword::None;
    lineBreaks_.clear();
    // Positions are added in ascending order, which the binary search in LineOfPosition depends
    // on.
    for (std::size_t i = 1; i < length_; ++i) {
        if (text_[i] == '\r') lineBreaks_.push_back(i);
    }
}

// The handler is optional, and calling an empty std::function would throw, so both conditions are
// tested.
void Scanner::Raise(Problem problem) {
    if (reportProblems_ && onProblem_) onProblem_(problem, pos_);
}

TokenKind Scanner::ScanToken() {
    const char* t = text_;
    kind_ = TokenKind::Delimiter;
    keyword_ = Keyword::None;
    token_.clear();

    while (IsBlank(t[pos_])) ++pos_;
    // A second break waits for the next scan: on CR LF CR LF the first call returns a delimiter
    // with empty text and the cursor on the second CR. An empty token therefore does not mean the
    // end; the keyword Finished does.
    if (t[pos_] == '\r') {
        // One line break per scan: the CR and the byte after it.
        ++pos_;
        // A CR may be the last byte; the cursor must not pass the terminator.
        if (t[pos_] != '\0') ++pos_;
        while (IsBlank(t[pos_])) ++pos_;
    }

    char c = t[pos_];
    // The cursor stays here, so scanning again reports Finished again.
    if (c == '\0' || c == kCtrlZ) {
        keyword_ = Keyword::Finished;
        return kind_;
    }
    if (c == '{' || c == '}') {
        token_ = c;
        kind_ = TokenKind::Block;
        ++pos_;
        return kind_;
    }
    // Must come before the single delimiters, which would take the slash as a division sign.
    if (c == '/' && t[pos_ + 1] == '*') {
        // Scanning resumes right after the comment, without skipping blanks.
        pos_ += 2;
        while (t[pos_] != '\0' && !(t[pos_] == '*' && t[pos_ + 1] == '/')) ++pos_;
        if (t[pos_] == '\0') {
            Raise(Problem::UnterminatedComment);
        } else {
            pos_ += 2;
        }
        // The tests below look at c, which still holds the slash. After an unterminated comment it
        // becomes NUL, no test matches, and the next scan reports Finished.
        c = t[pos_];
    }

    if (c == '!' || c == '<' || c == '>' || c == '=') {
        // The two-byte forms go first, or "<=" would split into "<" and "=". A lone "=" is left to
        // the single delimiters, while a lone "!" matches nothing and ends as a stray byte.
        if (t[pos_ + 1] == '=') {
            const char code = static_cast<char>(c == '<' ? 2 : c == '>' ? 4 : c == '=' ? 5 : 6);
            token_.assign(2, code);
            pos_ += 2;
            return kind_;
        }
        if (c == '<' || c == '>') {
            token_ = static_cast<char>(c == '<' ? 1 : 3);
            ++pos_;
            return kind_;
        }
    }
    if (IsSingleDelimiter(c)) {
        token_ = c;
        ++pos_;
        return kind_;
    }
    if (c == '"') {
        ++pos_;
        for (;;) {
            char s = t[pos_];
            // What was gathered so far is still returned as a String token, with the cursor left
            // on the NUL.
            if (s == '\0') {
                Raise(Problem::UnterminatedString);
                break;
            }
            if (s == '\\') {
                // The byte after a backslash belongs to the text, whatever it is.
                ++pos_;
                if (t[pos_] == '\0') {
                    Raise(Problem::UnterminatedString);
                    break;
                }
                token_ += t[pos_++];
                continue;
            }
            ++pos_;
            if (s == '"') break;
            token_ += s;
        }
        kind_ = TokenKind::String;
        return kind_;
    }
    if (IsDigit(c) || IsLetter(c)) {
        std::size_t start = pos_;
        while (!IsEnding(t[pos_])) ++pos_;
        token_.assign(t + start, pos_ - start);
        if (IsDigit(c)) {
            kind_ = TokenKind::Number;
            return kind_;
        }
        // Names and keywords thus ignore ASCII case, while string tokens keep theirs.
        for (char& ch : token_) {
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + ('a' - 'A'));
        }
        keyword_ = LookupKeyword(token_);
        kind_ = keyword_ == Keyword::None ? TokenKind::Identifier : TokenKind::Keyword;
        return kind_;
    }

    // Nothing to read here. Blanks, a line break or a brace right after a
    // comment, and the end of the text, are read by the next scan; any other
    // byte would stall the cursor for good, so it is stepped over.
    if (!(IsBlank(c) || c == '\r' || c == '{' || c == '}' || c == '\0' || c == kCtrlZ)) {
        Raise(Problem::StrayByte);
        ++pos_;
    }
    return kind_;
}

void Scanner::UngetToken() {
    // The limit keeps the unsigned position from wrapping below zero. The token itself is kept, so
    // a second call would move back again.
    pos_ -= std::min(token_.size(), pos_);
}

int Scanner::LineOfPosition(std::size_t position) const {
    position = std::min(position, length_);
    return static_cast<int>(std::upper_bound(lineBreaks_.begin(), lineBreaks_.end(), position) -
                            lineBreaks_.begin());
}

}  // namespace pw
