// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/authoring/element_html.h"
#include "core/authoring/page_markers.h"

namespace pw {
namespace {

// An input and the text expected for it, shared by the tests of functions that take one string and
// return one.
struct TextCase {
    const char* input;
    const char* expected;
};

// The value of the src attribute is looked up first, and then its occurrences are replaced without
// regard to case. That is why 'A.swf' also replaces "a.SWF" in the param tag. The attribute has to
// be src itself, so datasrc and code leave the markup unchanged. An unquoted value needs a blank
// after it to count.
TEST(ElementHtml, ObjectHtmlPutsTheFileCodeForTheSource) {
    const std::vector<TextCase> cases = {
        {"<EMBED SRC=\"http://h/a.swf\" width=5>", "<EMBED SRC=\"%FILE%\" width=5>"},
        {"<embed src='A.swf' quality=high><param name=movie value=\"a.SWF\">",
         "<embed src='%FILE%' quality=high><param name=movie value=\"%FILE%\">"},
        {"<embed src = \"x.swf\" >", "<embed src = \"%FILE%\" >"},
        {"<embed src=a.swf width=4>", "<embed src=%FILE% width=4>"},
        {"<embed src=a.swf>", "<embed src=a.swf>"},  // unquoted up to ">": no value
        {"<object code=\"Applet.class\">", "<object code=\"Applet.class\">"},
        {"<embed datasrc=\"a.swf\">", "<embed datasrc=\"a.swf\">"},
        {"", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(ObjectHtml(c.input), c.expected) << c.input;
}

// A path is cut to its file name when a separator comes after the fifth character: "abcde/x.gif"
// has it in sixth place and gives "x.gif", while "abcd/x.gif" has it in fifth place and stays
// whole. Slashes and backslashes both count, and a tag without a source gives an empty string.
TEST(ElementHtml, ImageMatchKeepsTheFileNameOfALongPath) {
    const std::vector<TextCase> cases = {
        {"<img src=\"http://h/strips/x.gif\">", "x.gif"},
        {"<img src=\"abcde/x.gif\">", "x.gif"},      // separator after the fifth character
        {"<img src=\"abcd/x.gif\">", "abcd/x.gif"},  // the fifth character itself
        {"<img src=\"/x.gif\">", "/x.gif"},
        {"<img src=\"x.gif\">", "x.gif"},
        {"<img src=\"c:\\pics\\a\\z.gif\">", "z.gif"},
        {"<img alt=\"no source\">", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(ImageMatch(c.input), c.expected) << c.input;
}

// The browser may reorder attributes, drop quotes or change case, so the element's text often
// can't be found in the page directly. The lookup walks the page's image tags, compares sources
// and returns the tag as written there. When nothing matches it returns the element it was given.
TEST(ElementHtml, ImageTagLookupFindsTheTagAsThePageWroteIt) {
    struct Case {
        const char* name;
        const char* source;
        const char* element;
        const char* expected;
    };
    // In the first case three tags have the same source apart from case. The one in the comment is
    // passed over, and of the other two the earlier wins. Extra attributes such as WIDTH=600 or x
    // show that a result came from the page and is not the element handed back.
    const std::vector<Case> cases = {
        {"source compared in upper case, comment skipped",
         "<p><!-- <img src=\"strip.gif\" old> --><IMG  SRC=\"Strip.GIF\" WIDTH=600><img "
         "src=\"strip.gif\">",
         "<img src=\"strip.gif\">", "<IMG  SRC=\"Strip.GIF\" WIDTH=600>"},
        {"relative address as written in the page",
         "<img src=\"/ads/a.gif\"><img border=0 src=\"/comics/today.gif\" alt=\"Today\">",
         "<IMG alt=Today src=\"/comics/today.gif\" border=0>",
         "<img border=0 src=\"/comics/today.gif\" alt=\"Today\">"},
        {"a comment that never ends skips only its start", "<!- <img src=\"a.gif\" x>",
         "<img src=\"a.gif\">", "<img src=\"a.gif\" x>"},
        {"a tag only inside a comment is not found",
         "<!-- <img src=\"a.gif\"> --><img src=\"b.gif\">", "<img src=\"a.gif\">",
         "<img src=\"a.gif\">"},
        {"an image tag without its end stops the walk", "<img src=\"b.gif\" <img src=\"a.gif\"",
         "<img src=\"a.gif\">", "<img src=\"a.gif\">"},
        {"a tag name followed by a line break is not an image tag", "<img\nsrc=\"a.gif\">",
         "<img src=\"a.gif\">", "<img src=\"a.gif\">"},
        {"an element without a source is kept", "<img src=\"a.gif\">", "<img alt=x>",
         "<img alt=x>"},
        {"no image tags", "<html>NOTFOUND", "<img src=\"a.gif\">", "<img src=\"a.gif\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindImageTag(c.source, c.element), c.expected);
    }
}

// Distinct 40-character stretches, so windows of them occur once.
const std::string kU1 = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
// It shares no character of the same case with kU1 and holds no angle bracket or quote, so neither
// filler can add a tag that would make a marker ambiguous.
const std::string kU2 = "EFGHIJKLMNOPQRSTUVWXYZ!#$()*+,-.;=?@[]^_";
const std::string kC = "<div class=\"strip-frame\">left:";  // 30 characters
const std::string kElement = "<b>X</b>";

// A marker is useful only if it points to one place in the page. The start marker therefore begins
// at the element and grows until it is unique, and the end marker does the same backwards from the
// element's end.
TEST(PageMarkers, StartAndEndAtTheElementAndStayUnique) {
    ASSERT_EQ(kC.size(), 30u);
    const std::string div = "<div id=\"strip\">today</div>";
    const std::string styled =
        "<div class=\"strip-frame\" style=\"border: 1px solid #ffffff;\">X</div>";
    const std::string broken = "<div class=\"c\">\nX\n</div>";
    struct Case {
        const char* name;
        std::string source, element;
        PageMarkers expected;
    };
    // In the second case "<b>" also occurs as "<B>", so the start marker grows to "<b>X". For the
    // repeated element even "<b>X</b>" is not unique and the following "E" is added, while the end
    // marker falls back to the 30 characters after the element. In the "ab" case the text after
    // the element also stands at the page's start, so no end marker is left.
    const std::vector<Case> cases = {
        {"the element's own tags when they are unique",
         kU1 + div + kU2,
         div,
         {"<div id=\"strip\">", "</div>"}},
        {"tags found elsewhere (in any case) take in the element's text",
         "<B>a</B>" + kU1 + kElement + kU2 + "<b>c</b>",
         kElement,
         {"<b>X", "X</b>"}},
        {"a long opening tag gives its first 30 characters",
         kU1 + styled + kU2,
         styled,
         {styled.substr(0, 30), "</div>"}},
        {"line breaks around the element stay out",
         "<p>intro</p>\r\n" + broken + "\n<p>end</p>\n",
         broken,
         {"<div class=\"c\">", "</div>"}},
        {"a CR LF page matches the element the browser reports with LF",
         "<td>a</td>\r\n<td>\r\nX\r\n</td>\r\n<td>b</td>",
         "<td>\nX\n</td>",
         {"<td>\r\n", "\r\n</td>"}},
        {"the first occurrence counts; a repeated element falls back after it",
         kU1 + kElement + kU2 + kElement,
         kElement,
         {kElement + "E", kU2.substr(0, 30)}},
        {"an element that is all the page", kElement, kElement, {"<b>", "</b>"}},
        {"no unique window on either side",
         "ab" + kElement + "ab" + kElement,
         kElement,
         {kElement + "a", ""}},
        {"element not in the source", kU1 + kU2, kElement, {"", ""}},
        {"source not found", "NOTFOUND", kElement, {"", ""}},
        {"empty element", kU1 + kU2, "", {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageMarkers m = FindPageMarkers(c.source, c.element);
        EXPECT_EQ(m.before, c.expected.before);
        EXPECT_EQ(m.after, c.expected.after);
    }
}

}  // namespace
}  // namespace pw
