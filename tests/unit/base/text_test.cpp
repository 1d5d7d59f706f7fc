// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pw {
namespace {

// Checks the text helpers: search and replace without regard to ASCII case, integer parsing with a
// fallback, cutting UTF-8 at a byte limit, trimming, splitting, and adding a UTF-8 declaration to
// a page. Positions and lengths are counted in bytes.
TEST(NoCaseSearch, FindFindLastAndReplace) {
    EXPECT_EQ(FindNoCase("Hello World", "WORLD"), 6u);
    // The search starts at offset 1, so the match at 0 is passed over. A start beyond the end, as
    // below, finds nothing and is no error.
    EXPECT_EQ(FindNoCase("abcABC", "abc", 1), 3u);
    EXPECT_EQ(FindNoCase("abc", "abcd"), std::string::npos);
    EXPECT_EQ(FindNoCase("abc", ""), 0u);
    EXPECT_EQ(FindNoCase("abc", "x", 10), std::string::npos);
    EXPECT_EQ(FindLastNoCase("abcABCabc", "ABC"), 6u);
    EXPECT_EQ(FindLastNoCase("abc", "x"), std::string::npos);
    EXPECT_EQ(ReplaceAllNoCase("%Title% and %TITLE%", "%title%", "Dilbert"), "Dilbert and Dilbert");
    // The replacement is not searched again.
    EXPECT_EQ(ReplaceAllNoCase("aa", "a", "aa"), "aaaa");
    // An empty pattern changes nothing, although FindNoCase finds it at 0; replacing such matches
    // would make no progress through the text.
    EXPECT_EQ(ReplaceAllNoCase("abc", "", "x"), "abc");
    // Only ASCII letters fold; other bytes must match exactly.
    EXPECT_EQ(FindNoCase("\xC3\xA9t\xC3\xA9", "\xC3\x89T"), std::string::npos);
    EXPECT_TRUE(EqualsNoCase("GeNeRaL", "general"));
}

TEST(IntegerParsing, DecimalWithDefault) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Blanks around the number are allowed, but the rest must be a whole decimal number within 32
    // bits. A value one too large gives the fallback and is not cut to the limit.
    const Case cases[] = {
        {"42", 42},         {" 42 ", 42},
        {"-7", -7},         {"+7", 7},
        {"", -1},           {"4x", -1},
        {"x", -1},          {"2147483647", 2147483647},
        {"2147483648", -1}, {"-2147483648", -2147483647 - 1},
        {"1.5", -1},        {"-", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseInt(c.text, -1), c.expected);
    }
}

TEST(Utf8Truncation, NeverSplitsACharacter) {
    const std::string text = "ab\xC3\xA9\xE2\x82\xAC";  // a b é €
    struct Case {
        size_t max;
        std::string expected;
    };
    // The text has 7 bytes: two letters, two for é and three for €. A limit of 6 or 5 falls inside
    // €, so the cut moves back to 4 bytes; a limit of 3 falls inside é and leaves 2.
    const Case cases[] = {{10, text}, {7, text}, {6, "ab\xC3\xA9"}, {5, "ab\xC3\xA9"}, {3, "ab"},
                          {2, "ab"},  {0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        EXPECT_EQ(TruncateUtf8(text, c.max), c.expected);
    }
}

TEST(TrimAndSplit, Basics) {
    EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
    EXPECT_EQ(TrimRight("  x  "), "  x");
    EXPECT_EQ(Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
}

TEST(Utf8Declaration, PagesDeclareUtf8First) {
    const std::string meta = "<meta charset=\"utf-8\">";
    // The declaration goes right after the head tag, before any other, because browsers go by the
    // first one they find. The tag may carry attributes and be in either case, but "<header>" does
    // not count. With no complete head tag it goes to the very start.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<html><head>%FILTER%</head><body>caf\xC3\xA9</body></html>",
         "<html><head>" + meta + "%FILTER%</head><body>caf\xC3\xA9</body></html>"},
        {"<HTML><HEAD lang=fr><META charset=windows-1252></HEAD>",
         "<HTML><HEAD lang=fr>" + meta + "<META charset=windows-1252></HEAD>"},
        {"<header>x</header><head>", "<header>x</header><head>" + meta},
        {"plain text", meta + "plain text"},
        {"", meta},
        {"<head", meta + "<head"},
    };
    for (const auto& [page, written] : cases) {
        SCOPED_TRACE(page);
        EXPECT_EQ(DeclareUtf8(page), written);
    }
}

}  // namespace
}  // namespace pw
