// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/library/html_to_text.h"

namespace pw {
namespace {

TEST(HtmlToText, RemovesBlocksAndDecodesEntities) {
    struct Case {
        std::string html;
        bool decode;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"<HEAD><TITLE>x</TITLE></HEAD>Hello &amp; bye", true, "Hello & bye"},
        {"a<b>b</b>c", true, "abc"},
        // A stray closing comment with no opening before it ends the reduction.
        {"x --> <b>y</b>", true, "x --> <b>y</b>"},
        {"see <A HREF=u>here</A> now", true, "see  now"},
        {"x < y <b>z", true, "x < y z"},
        {"a <!-- <b>hidden</b> --> b", true, "a  b"},
        {"<SCRIPT>var a = 1 > 0;</SCRIPT>text", true, "text"},
        {"<STYLE>p {}</STYLE>text", true, "text"},
        // Lower-case blocks lose only their tags.
        {"<script>var a;</script><head>h</head>t", true, "var a;ht"},
        {"a <a href=u>link</a> b", true, "a link b"},
        {"&lt;b&gt; &quot;q&quot;&nbsp;&copy;&reg;&macr;&deg;", true,
         "<b> \"q\" \xC2\xA9\xC2\xAE\xC2\xAF\xC2\xB0"},
        {"&plusmn;5 &LT; &Amp;", true, "\xC2\xB1;5 &LT; &Amp;"},
        {"&amp;lt;", true, "&lt;"},  // one pass per entity, "&lt;" before "&amp;"
        {"&lt;b&gt;", false, "&lt;b&gt;"},
        {"a\r\n\r\n\r\nb", true, "a\r\n\r\nb"},
        {"a\r\n\r\n\r\nb", false, "a\r\n\r\n\r\nb"},
        {"a\n\n\nb", true, "a\n\nb"},
        // Removing the head joins a closing comment that comes before the
        // next one; the comment then ends there.
        {"<!-- a -<HEAD>h</HEAD>-> b --> c", true, " b --> c"},
        {"plain text", true, "plain text"},
        {"", true, ""},
        // A byte 27 turns into "<" once a block has gone, and not before.
        {"a\x1b"
         "b<i>c",
         true, "a<bc"},
        {"a\x1b"
         "b",
         true,
         "a\x1b"
         "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(HtmlToText(c.html, c.decode), c.expected);
    }
}

TEST(RemoveTagBlock, TakesTheFirstEntryWhoseClosingOccursAndTheLastOpeningBeforeIt) {
    struct Case {
        std::string text;
        bool removed;
        std::string after;
    };
    const std::vector<Case> cases = {
        // The comment entry comes before the plain tag one.
        {"<b>x</b><!-- c -->", true, "<b>x</b>"},
        // The last opening before the closing text, not the first.
        {"<!-- a <!-- b --> c", true, "<!-- a  c"},
        // The opening passed over is "<" again afterwards.
        {"< a < b > c", true, "< a  c"},
        {"> first", false, "> first"},
        {"no tags", false, "no tags"},
        {"<!-->x", true, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(RemoveTagBlock(text), c.removed);
        EXPECT_EQ(text, c.after);
    }
}

// The reduction as a plain loop: every pass looks for everything again from
// the start and hides skipped openings with byte 27. The fast version must
// agree with it on any input.
std::string SlowReduction(std::string text) {
    const std::vector<std::pair<std::string, std::string>> blocks = {
        {"<HEAD", "</HEAD>"},  {"<!--", "-->"}, {"<SCRIPT", "</SCRIPT>"},
        {"<STYLE", "/STYLE>"}, {"<A ", "</A>"}, {"<", ">"},
    };
    for (;;) {
        size_t entry = 0;
        size_t closing = std::string::npos;
        for (; entry < blocks.size(); ++entry) {
            closing = text.find(blocks[entry].second);
            if (closing != std::string::npos) break;
        }
        if (entry == blocks.size()) return text;
        size_t opening = std::string::npos;
        for (;;) {
            const size_t at = text.find(blocks[entry].first);
            if (at == std::string::npos || at >= closing) break;
            text[at] = 27;
            opening = at;
        }
        if (opening == std::string::npos) return text;
        text.erase(opening, closing + blocks[entry].second.size() - opening);
        for (char& c : text)
            if (c == 27) c = '<';
    }
}

TEST(HtmlToText, AgreesWithThePlainLoopOnRandomMarkup) {
    // Whole and broken-up opening and closing texts, so that removals join
    // new closing texts across the place where they cut.
    const std::vector<std::string> pieces = {
        "<",         ">",      "/",       "<HEAD", "</HEAD>", "<!--", "-->",  "<SCRIPT",
        "</SCRIPT>", "<STYLE", "/STYLE>", "<A ",   "</A>",    "A",    "-",    "--",
        "!",         " ",      "x",       "\x1b",  "<b>",     "</",   "</HE", "AD>",
        "</SCR",     "IPT>",   "/STY",    "LE>",   "A>"};
    std::mt19937 random(20031201);
    for (int round = 0; round < 3000; ++round) {
        std::string html;
        const int count = static_cast<int>(random() % 120);
        for (int i = 0; i < count; ++i) html += pieces[random() % pieces.size()];
        SCOPED_TRACE(html);
        ASSERT_EQ(HtmlToText(html, false), SlowReduction(html));
    }
}

}  // namespace
}  // namespace pw
