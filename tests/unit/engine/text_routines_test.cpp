// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/engine/text_routines.h"

namespace pw {
namespace {

// Pins down the text helpers that cut page text, pick tags and attributes out of it, resolve
// addresses and format counters, mostly through tables of inputs and expected results. Table rows
// run under a SCOPED_TRACE, so a failure names its row and the remaining rows still run. The tag
// tests build on each other: ProcessTags appends entries such as "i a.gif" to a TagList, and
// GetTag then hands them out while remembering its place between calls, so the order of calls
// matters there.
TEST(StripData, CutsAtTheMarkerInTheDirectionOfTheMode) {
    struct Case {
        const char* mode;
        const char* marker;
        const char* text;
        const char* expected;
    };
    // The mode names the part that is cut off, and the marker itself stays. Markers match in
    // either case: the first match in the sample text is at index 1, so BeforeFirst drops only the
    // x, while BeforeLast cuts at index 5. Matches may overlap, as the last aa in aaa starts at
    // index 1. An unknown mode, an empty marker or a marker that is not found leaves the text
    // whole.
    const std::vector<Case> cases = {
        {"BeforeFirst", "<b>", "x<B>y<b>z", "<B>y<b>z"},
        {"before", "<b>", "x<B>y<b>z", "<B>y<b>z"},
        {"BeforeLast", "<b>", "x<B>y<b>z", "<b>z"},
        {"AfterLast", "<b>", "x<B>y<b>z", "x<B>y<b>"},
        {"AFTER", "<b>", "x<B>y<b>z", "x<B>y<b>"},
        {"AfterFirst", "<b>", "x<B>y<b>z", "x<B>"},
        {"AfterFirst", "<i>", "x<B>y<b>z", "x<B>y<b>z"},
        {"Sideways", "<b>", "x<B>y<b>z", "x<B>y<b>z"},
        {"", "<b>", "x<b>z", "x<b>z"},
        {"BeforeFirst", "", "x<b>z", "x<b>z"},
        {"BeforeLast", "aa", "aaa", "aa"},
        {"AfterFirst", "aa", "aaa", "aa"},
        {"BeforeFirst", "whole", "whole", "whole"},
        {"AfterLast", "longer than the text", "short", "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.marker + " " + c.text);
        EXPECT_EQ(StripData(c.text, c.mode, c.marker), c.expected);
    }
}

TEST(BufferText, StopsAtTheFirstNul) {
    // The explicit length of 11 keeps the NUL and the four characters after it in the buffer.
    // Built from the literal alone, the string would already end at GIF89a and the cut would go
    // untested.
    const std::string buffer("GIF89a\0rest", 11);
    EXPECT_EQ(BufferText(buffer), "GIF89a");
    EXPECT_EQ(BufferText("no nul"), "no nul");
}

TEST(TagAttribute, ReadsQuotedAndBlankEndedValues) {
    struct Case {
        const char* name;
        const char* tag;
        const char* expected;
    };
    // A quoted value ends at its closing quote and an unquoted one at the next blank; without such
    // an end the result is empty, just as for a missing attribute. Names match in either case, and
    // blanks around the equals sign are skipped. In the last row reading starts inside the alt
    // value and runs to the blank, which is why the stray quote is part of the result.
    const std::vector<Case> cases = {
        {"src", "img src='a.gif'", "a.gif"},
        {"src", "IMG SRC=\"b.gif\" alt=x", "b.gif"},
        {"src", "img src =   'c.gif'", "c.gif"},
        {"src", "img src=d.gif width=3", "d.gif"},
        {"src", "img src=c.gif", ""},  // unquoted at the end: no end found
        {"src", "img src='open", ""},  // quote never closed
        {"src", "img alt='x'", ""},
        {"src", "img src", ""},
        {"href", "A HREF=\"\" x", ""},
        // The first occurrence of the name counts, even inside another value.
        {"src", "img alt='src=none' src='x.gif'", "none'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(TagAttribute(c.name, c.tag), c.expected);
    }
}

// Both the collecting and the handing-out test read this page, so a change here shifts the
// expectations of both. Two elements yield no entry: c.gif is unquoted and stops with its tag, so
// its value has no end, and the second OBJECT contains no EMBED.
const char* const kPage =
    "<html><body><a href=\"/one.html\">one</a><img src='a.gif'><b>x</b>"
    "<IMG SRC='b.gif' ><img src=c.gif><A HREF='two.html' >two</A>"
    "<APPLET code=\"x.class\"><param name=a></APPLET>"
    "<OBJECT id=o><EMBED src=\"m.swf\" q=1><param value=\"m.swf\"></OBJECT>"
    "<OBJECT id=p><param x=1></OBJECT></body></html>";

TEST(ProcessTags, CollectsTheValuesOfTheChosenKindInPageOrder) {
    struct Case {
        const char* kind;
        std::vector<std::string> entries;
    };
    const std::string applet = "j <APPLET code=\"x.class\"><param name=a></APPLET>";
    // The EMBED source moves to the front of the entry, and both places where it stood, the src
    // and the param value, hold the %EMBED% placeholder instead.
    const std::string object =
        "e m.swf <OBJECT id=o><EMBED src=\"%EMBED%\" q=1><param value=\"%EMBED%\"></OBJECT>";
    // Images selects the same entries as i, and e and o both select objects, which are stored
    // under e either way. The empty kind collects everything in page order, while an unknown
    // letter collects nothing.
    const std::vector<Case> cases = {
        {"i", {"i a.gif", "i b.gif"}},
        {"Images", {"i a.gif", "i b.gif"}},
        {"a", {"a /one.html", "a two.html"}},
        {"j", {applet}},
        {"e", {object}},
        {"o", {object}},
        {"", {"a /one.html", "i a.gif", "i b.gif", "a two.html", applet, object}},
        {"z", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TagList tags;
        ProcessTags(kPage, c.kind, tags);
        EXPECT_EQ(tags.entries, c.entries);
        EXPECT_EQ(tags.tagCount, static_cast<int>(c.entries.size()));
    }
}

TEST(ProcessTags, ShortTagsAreNeverExaminedAndASecondCallAppends) {
    TagList tags;
    // "OBJECT" alone is six characters: the object never opens.
    ProcessTags("<a b=1><img x><OBJECT><EMBED src='m.swf' ></OBJECT>", "*", tags);
    EXPECT_TRUE(tags.entries.empty());

    ProcessTags("<img src='a.gif'>", "i", tags);
    EXPECT_EQ(GetTag(tags, "i"), "a.gif");
    ProcessTags("<img src='a.gif'>", "i", tags);
    // The second call keeps the earlier entry and adds an equal one, so duplicates are not merged.
    // Position and kind read 0 afterwards although a GetTag came in between.
    EXPECT_EQ(tags.tagCount, 2);
    EXPECT_EQ(tags.tagPosition, 0);
    EXPECT_EQ(tags.tagKind, 0);
    // "<" inside a tag belongs to its text; the tag ends at the first ">".
    TagList nested;
    ProcessTags("<img src='<b.gif'>", "i", nested);
    EXPECT_EQ(nested.entries, std::vector<std::string>{"i <b.gif"});
}

TEST(GetTag, HandsOutOneKindInOrderAndRestartsWhenTheKindChanges) {
    TagList tags;
    ProcessTags(kPage, "", tags);
    struct Step {
        const char* kind;
        const char* expected;
    };
    // The steps share one list, so their order matters. A kind that has run out keeps giving an
    // empty string, and a change of kind starts again at the front: after the step for a, i gives
    // a.gif once more. The step for image then continues with b.gif, because it counts as the same
    // kind as i.
    const std::vector<Step> steps = {
        {"i", "a.gif"},
        {"i", "b.gif"},
        {"i", ""},
        {"i", ""},
        {"a", "/one.html"},
        {"i", "a.gif"},
        {"image", "b.gif"},
        {"I", ""},  // kinds are not lowered here: entries use lower case
        {"e", "m.swf <OBJECT id=o><EMBED src=\"%EMBED%\" q=1><param value=\"%EMBED%\"></OBJECT>"},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetTag(tags, steps[i].kind), steps[i].expected);
    }
    // ProcessTags takes an empty kind as all kinds, but GetTag refuses it. An empty list is no
    // error and gives an empty string.
    EXPECT_THROW(GetTag(tags, ""), std::invalid_argument);
    TagList empty;
    EXPECT_EQ(GetTag(empty, "i"), "");
}

TEST(CombineUrl, MakesPageAddressesAbsolute) {
    struct Case {
        const char* address;
        const char* base;
        const char* expected;
    };
    // A relative address replaces whatever follows the last slash of the base path, and each ".."
    // then removes one folder: ../img/x.gif against /a/b/page.html is first /a/b/../img/x.gif and
    // ends as /a/img/x.gif. An address with its own scheme comes back unchanged. A lone query
    // replaces the query of the base, while a lone fragment keeps that query and replaces only the
    // fragment.
    const std::vector<Case> cases = {
        {"../img/x.gif", "http://host/a/b/page.html", "http://host/a/img/x.gif"},
        {"/x.gif", "http://host/a/page.html", "http://host/x.gif"},
        {"/x.gif", "http://host", "http://host/x.gif"},
        {"/x.gif", "http://host/", "http://host/x.gif"},
        {"x.gif", "http://host/a/page.html", "http://host/a/x.gif"},
        {"./x.gif", "http://host/a/page.html", "http://host/a/x.gif"},
        {"../../x.gif", "http://host/a/b/c.html", "http://host/x.gif"},
        {".x.gif", "http://host/a/page.html", "http://host/a/x.gif"},
        {"HTTP://other/x.gif", "http://host/a/", "HTTP://other/x.gif"},
        {"https://other/x.gif", "http://host/a/", "https://other/x.gif"},
        // Never above the host, and a base without a path keeps its host.
        {"../../../x.gif", "http://host/a/page.html", "http://host/x.gif"},
        {"x.gif", "http://host", "http://host/x.gif"},
        {"/x.gif", "host/a/b.html", "host/x.gif"},
        {"x.gif", "page.html", "/x.gif"},
        // References as RFC 3986 resolves them.
        {"//cdn.test/strip.png", "http://host/a/page.html", "http://cdn.test/strip.png"},
        {"//cdn.test/strip.png", "https://host/a/", "https://cdn.test/strip.png"},
        {"?day=2", "http://host/a/page.html?day=1", "http://host/a/page.html?day=2"},
        {"#top", "http://host/a/page.html", "http://host/a/page.html#top"},
        {"b/../c/./x.gif", "http://host/a/page.html", "http://host/a/c/x.gif"},
        {"..", "http://host/a/b/page.html", "http://host/a/"},
        {"x.gif?v=1", "http://host/a/page.html#frag", "http://host/a/x.gif?v=1"},
        {"#top", "http://host/a/page.html?day=1#old", "http://host/a/page.html?day=1#top"},
        {"x y.gif", "http://host/a/page.html", "http://host/a/x%20y.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " on " + c.base);
        EXPECT_EQ(CombineUrl(c.address, c.base), c.expected);
    }
    EXPECT_THROW(CombineUrl("", "http://host/"), std::invalid_argument);
}

TEST(StringRoutines, SubstrStrposStrreplaceStrtoint) {
    struct SubstrCase {
        const char* text;
        int32_t start, count;
        const char* expected;
    };
    // Positions count from 1, so start 2 and count 3 take bcd from abcdef, and a start below 1
    // gives nothing. A count of zero or less means the rest of the text. In the last row the sum
    // of start and count would overflow 32 bits.
    const std::vector<SubstrCase> substrCases = {
        {"abcdef", 2, 3, "bcd"},   {"abc", 0, 2, ""},   {"abcdef", 3, 0, "cdef"},
        {"abcdef", 3, -5, "cdef"}, {"abc", 3, 10, "c"}, {"abc", 4, 1, ""},
        {"abc", -7, 2, ""},        {"", 1, 1, ""},      {"abc", 2147483647, 2147483647, ""},
    };
    for (const auto& c : substrCases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start));
        EXPECT_EQ(Substr(c.text, c.start, c.count), c.expected);
    }
    // StrPos counts from 1 as well, which leaves 0 to mean not found; an empty search text also
    // gives 0.
    EXPECT_EQ(StrPos("abcabc", "ca"), 3);
    EXPECT_EQ(StrPos("abc", "C"), 0);
    EXPECT_EQ(StrPos("abc", ""), 0);
    EXPECT_EQ(StrPos("abc", "abc"), 1);

    // Of the last arguments tried, only 1 ignores case; 0 and 2 match exactly. Inserted text is
    // not searched again, so doubling each letter of aaa stops at six letters.
    EXPECT_EQ(StrReplace("a-A-a", "a", "bb", 1), "bb-bb-bb");
    EXPECT_EQ(StrReplace("a-A-a", "a", "bb", 0), "bb-A-bb");
    EXPECT_EQ(StrReplace("a-A-a", "a", "bb", 2), "bb-A-bb");
    EXPECT_EQ(StrReplace("aaa", "a", "aa", 0), "aaaaaa");
    EXPECT_EQ(StrReplace("abc", "", "x", 1), "abc");

    struct IntCase {
        const char* text;
        int32_t expected;
    };
    // The whole text has to be a decimal number that fits 32 bits, otherwise the result is 0. The
    // lowest value is written as a subtraction because 2147483648 does not fit an int, even with a
    // minus sign before it.
    for (const IntCase& c : std::vector<IntCase>{{"12", 12},
                                                 {"-7", -7},
                                                 {"12x", 0},
                                                 {"", 0},
                                                 {"0x10", 0},
                                                 {"2147483648", 0},
                                                 {"-2147483648", -2147483647 - 1}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(c.text), c.expected);
    }
}

TEST(FormatCounter, FillsInOneIntegerConversionAndRefusesAnythingElse) {
    struct Case {
        const char* format;
        int32_t value;
        std::string expected;
    };
    // A format with exactly one plain integer conversion is filled in; others come back unchanged,
    // and a doubled percent sign does not count as a conversion. Huge widths and precisions are
    // capped at 255 characters of output, hence 254 fill characters plus the digit.
    const std::vector<Case> cases = {
        {"%03d", 7, "007"},
        {"%d", -12, "-12"},
        {"strip%04d.gif", 42, "strip0042.gif"},
        {"%-4d|", 5, "5   |"},
        {"%+i", 5, "+5"},
        {"%.3d", 5, "005"},
        {"%x/%X/%o", 255, "%x/%X/%o"},  // three conversions
        {"%x", 255, "ff"},
        {"%#X", 255, "0XFF"},
        {"%u", -1, "4294967295"},
        {"100%% %d", 3, "100% 3"},
        {"%#d", 9, "9"},
        {"no conversion", 1, "no conversion"},
        {"%s", 1, "%s"},
        {"%n", 1, "%n"},
        {"%ld", 1, "%ld"},
        {"%*d", 1, "%*d"},
        {"%d%d", 1, "%d%d"},
        {"%", 1, "%"},
        {"%5", 1, "%5"},
        {"%99999999999d", 1, std::string(254, ' ') + "1"},
        {"%.99999999999d", 1, std::string(254, '0') + "1"},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatCounter(c.format, c.value), c.expected);
    }
}

TEST(Bits, CheckAndSetUseTheBitNumberModulo32) {
    struct Case {
        int32_t value, n, check, set;
    };
    // Bit numbers count from 1, so n stands for bit (n - 1) modulo 32. The value 6 is binary 110:
    // n = 2 reads bit 1 and reports 1, while n = 1 reads bit 0, reports 0, and setting it gives 7.
    const std::vector<Case> cases = {
        {6, 2, 1, 6},
        {6, 1, 0, 7},
        {0, 3, 0, 4},
        {1, 33, 1, 1},               // 33 wraps to bit 0
        {0, 0, 0, -2147483647 - 1},  // n = 0 is bit 31
        {-1, 32, 0, -1},             // bit 31 never reports
        {-1, 31, 1, -1},
        {0, -1, 0, 1 << 30},                   // n = -1 is bit 30
        {5, -2147483647 - 1, 0, -2147483643},  // wraps to bit 31
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " bit " + std::to_string(c.n));
        EXPECT_EQ(CheckBit(c.value, c.n), c.check);
        EXPECT_EQ(SetBit(c.value, c.n), c.set);
    }
}

}  // namespace
}  // namespace pw
