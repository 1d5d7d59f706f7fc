// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/script/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pw {
namespace {

// One token as a short text: id:x, num:12, str:a, kw2, rel5, d:;, b:{, empty, end.
std::string Render(const Scanner& s) {
    const std::string& t = s.Token();
    switch (s.Kind()) {
        case TokenKind::Identifier:
            return "id:" + t;
        case TokenKind::Number:
            return "num:" + t;
        case TokenKind::String:
            return "str:" + t;
        case TokenKind::Keyword:
            return "kw" + std::to_string(static_cast<int>(s.KeywordCode()));
        case TokenKind::Block:
            return "b:" + t;
        case TokenKind::Delimiter:
            // The end is a Delimiter as well, so it has to be recognised before the token text is
            // looked at.
            if (s.AtEnd()) return "end";
            if (t.empty()) return "empty";
            // Relational operators arrive as bytes of value 1 to 6 instead of their characters.
            // Those written with two characters hold two bytes, shown as "x2", so the length of
            // the token matches the source and UngetToken can step back over it.
            if (t[0] >= 1 && t[0] <= 6) {
                return "rel" + std::to_string(t[0]) + (t.size() == 2 ? "x2" : "");
            }
            return "d:" + t;
    }
    // Reached only if Kind() gives a value that none of the cases names.
    return "?";
}

// Scans until the end has been seen twice (it must repeat) or 50 tokens.
std::vector<std::string> ScanAll(const std::string& text) {
    Scanner s(text.c_str());
    std::vector<std::string> out;
    int ends = 0;
    // The limit of 50 stops the loop if a scanner never reaches its end, so such a fault shows as
    // a wrong list and not as a hang.
    for (int i = 0; i < 50 && ends < 2; ++i) {
        s.ScanToken();
        out.push_back(Render(s));
        if (s.AtEnd()) ++ends;
    }
    return out;
}

TEST(Scanner, TokensOfTable) {
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    };
    const std::vector<Case> cases = {
        {"IF If if", {"kw2", "kw2", "kw2", "end", "end"}},
        {"var if else for do while return end",
         {"kw1", "kw2", "kw3", "kw4", "kw5", "kw6", "kw8", "kw11", "end", "end"}},
        {"Status status", {"id:status", "id:status", "end", "end"}},
        {"else{", {"id:else{", "end", "end"}},
        {"else {", {"kw3", "b:{", "end", "end"}},
        {"a<=b", {"id:a", "rel2x2", "id:b", "end", "end"}},
        {"a<b>c", {"id:a", "rel1", "id:b", "rel3", "id:c", "end", "end"}},
        {"a>=b==c!=d",
         {"id:a", "rel4x2", "id:b", "rel5x2", "id:c", "rel6x2", "id:d", "end", "end"}},
        {"x==1", {"id:x", "rel5x2", "num:1", "end", "end"}},
        {"x=1", {"id:x", "d:=", "num:1", "end", "end"}},
        {"3.14 12ab a.b Download_Image",
         {"num:3.14", "num:12ab", "id:a.b", "id:download_image", "end", "end"}},
        {"f(a,b);", {"id:f", "d:(", "id:a", "d:,", "id:b", "d:)", "d:;", "end", "end"}},
        {"'a' ^ \\", {"d:'", "id:a", "d:'", "d:^", "d:\\", "end", "end"}},
        {"{}", {"b:{", "b:}", "end", "end"}},
        {"\"Mixed Case\"", {"str:Mixed Case", "end", "end"}},
        {"\"a\\\"b\"", {"str:a\"b", "end", "end"}},
        {"\"a\\\\\"x", {"str:a\\", "id:x", "end", "end"}},
        {"\"\\\\\\\"\"", {"str:\\\"", "end", "end"}},  // consecutive escapes
        {"\"a\\nb\"", {"str:anb", "end", "end"}},
        {"\"two\r\nlines\"", {"str:two\r\nlines", "end", "end"}},
        {"\"\"", {"str:", "end", "end"}},
        {"/* c */x", {"id:x", "end", "end"}},
        {"/* c */ x", {"empty", "id:x", "end", "end"}},
        {"/* c */{", {"empty", "b:{", "end", "end"}},
        {"/*a*//*b*/x", {"d:/", "d:*", "id:b", "d:*", "d:/", "id:x", "end", "end"}},
        {"//x", {"d:/", "d:/", "id:x", "end", "end"}},
        {"a;\r\n\r\nb;", {"id:a", "d:;", "empty", "id:b", "d:;", "end", "end"}},
        {"a;\r\n  b", {"id:a", "d:;", "id:b", "end", "end"}},
        {"x \x1a y", {"id:x", "end", "end"}},
        {"", {"end", "end"}},
        // bytes no rule takes are stepped over, one per scan
        {"a ! b", {"id:a", "empty", "id:b", "end", "end"}},
        {"a;\nb", {"id:a", "d:;", "empty", "id:b", "end", "end"}},
        {"@x", {"empty", "id:x", "end", "end"}},
        {"\xc3\xa9", {"empty", "empty", "end", "end"}},
        {"x\r", {"id:x", "end", "end"}},  // a CR at the very end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(ScanAll(c.text), c.tokens);
    }
}

TEST(Scanner, ReportsStrayBytesAndUnterminatedTextsWhenAsked) {
    struct Case {
        std::string text;
        Scanner::Problem problem;
        std::size_t position;
    };
    const std::vector<Case> cases = {
        {"a @", Scanner::Problem::StrayByte, 2},
        {"\"abc", Scanner::Problem::UnterminatedString, 4},
        {"\"abc\\", Scanner::Problem::UnterminatedString, 5},
        {"/* x", Scanner::Problem::UnterminatedComment, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        Scanner s(c.text.c_str());
        std::vector<std::pair<Scanner::Problem, std::size_t>> seen;
        s.SetProblemHandler(
            [&](Scanner::Problem p, std::size_t pos) { seen.emplace_back(p, pos); });
        // Five scans go well past the end of these texts, so the size check also proves that a
        // problem is not reported again by later scans.
        for (int i = 0; i < 5; ++i) s.ScanToken();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].first, c.problem);
        EXPECT_EQ(seen[0].second, c.position);

        // The same text with a handler set but reporting turned off: nothing may arrive, and the
        // scanner must still get to the end.
        seen.clear();
        Scanner quiet(c.text.c_str());
        quiet.SetProblemHandler(
            [&](Scanner::Problem p, std::size_t pos) { seen.emplace_back(p, pos); });
        quiet.SetReportProblems(false);
        for (int i = 0; i < 5; ++i) quiet.ScanToken();
        EXPECT_TRUE(seen.empty());
        EXPECT_TRUE(quiet.AtEnd());
    }
}

TEST(Scanner, UngetMovesBackByTheTokenText) {
    const std::string text = "  abc <= \"q\\\"\" x";
    Scanner s(text.c_str());
    s.ScanToken();
    // Two blanks and the three letters of abc have been read.
    EXPECT_EQ(s.Position(), 5u);
    s.UngetToken();
    EXPECT_EQ(s.Position(), 2u);  // the blanks before it stay skipped
    s.ScanToken();
    s.ScanToken();  // <=
    s.UngetToken();
    // The operator starts at 6 and its token has two bytes, so stepping back from 8 lands exactly
    // on it.
    EXPECT_EQ(s.Position(), 6u);
    s.ScanToken();
    s.ScanToken();  // the string: 5 bytes read, text of 2
    EXPECT_EQ(s.Token(), "q\"");
    EXPECT_EQ(s.Position(), 14u);
    // Steps back by the length of the token text, not by the bytes read: 14 - 2 = 12, which lies
    // inside the string and not at its opening quote at 9. After a string, UngetToken therefore
    // does not restore the earlier position.
    s.UngetToken();
    EXPECT_EQ(s.Position(), 12u);
}

TEST(Scanner, LineOfPositionCountsCarriageReturnsAfterTheFirstByte) {
    const std::string text = "ab\r\ncd\r\n\r\nef";
    Scanner s(text.c_str());
    struct Case {
        std::size_t position;
        int line;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {6, 2}, {8, 3}, {10, 3}, {99, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(s.LineOfPosition(c.position), c.line);
    }
    const std::string leading = "\r\nx";
    Scanner t(leading.c_str());
    EXPECT_EQ(t.LineOfPosition(2), 0);
}

}  // namespace
}  // namespace pw
