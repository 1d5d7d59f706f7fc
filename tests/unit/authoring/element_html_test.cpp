#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/authoring/element_html.h"
#include "core/authoring/page_markers.h"

namespace pw {
namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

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

TEST(ElementHtml, ImageTagLookupFindsTheTagAsThePageWroteIt) {
    struct Case {
        const char* name;
        const char* source;
        const char* element;
        const char* expected;
    };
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
const std::string kU2 = "EFGHIJKLMNOPQRSTUVWXYZ!#$()*+,-.;=?@[]^_";
const std::string kC = "<div class=\"strip-frame\">left:";  // 30 characters
const std::string kElement = "<b>X</b>";

TEST(PageMarkers, FindsTheNearestUniqueWindows) {
    ASSERT_EQ(kC.size(), 30u);
    struct Case {
        const char* name;
        std::string source, element;
        PageMarkers expected;
    };
    const std::vector<Case> cases = {
        {"unique windows next to the element",
         kU1 + kElement + kU2,
         kElement,
         {kU1.substr(10), kU2.substr(0, 30)}},
        {"windows that occur on the other side are passed over",
         kU1 + kC + kElement + kC + kU2,
         kElement,
         {kU1.substr(39) + kC.substr(0, 29), kC.substr(1) + kU2.substr(0, 1)}},
        {"a before window counts only at its first occurrence in the head",
         kC + "y" + kC + kElement + kU2,
         kElement,
         {"y" + kC.substr(0, 29), kU2.substr(0, 30)}},
        {"an after window counts only at its last occurrence in the tail",
         kU1 + kElement + kC + "x" + kC + "z",
         kElement,
         {kU1.substr(10), kC.substr(1) + "x"}},
        // Before windows of a run qualify at the run's start; after windows
        // only at its end, which the last window never reaches.
        {"runs of one character overlap themselves",
         std::string(40, 'a') + kElement + std::string(40, 'b'),
         kElement,
         {std::string(30, 'a'), ""}},
        {"the first occurrence of the element counts",
         kU1 + kElement + kU2 + kElement,
         kElement,
         {kU1.substr(10), kU2.substr(0, 30)}},
        {"head of 30 characters and tail of 31 are too short",
         kU1.substr(0, 29) + kElement + kU2.substr(0, 31),
         kElement,
         {"", ""}},
        {"head of 31 characters and tail of 32 give one window each",
         kU1.substr(0, 30) + kElement + kU2.substr(0, 32),
         kElement,
         {kU1.substr(0, 30), kU2.substr(0, 30)}},
        {"element not in the source", kU1 + kU2, kElement, {"", ""}},
        {"source not found", "NOTFOUND", kElement, {"", ""}},
        {"empty element", kU1 + kU2, "", {"", ""}},
        {"every window also on the other side", kC + kC + "#" + kC + kC, "#", {"", ""}},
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
