// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/authoring/capture_selection.h"

namespace pw {
namespace {

const std::string kDoc = "http://site.test/page";
const std::string kRef = "http://site.test/";

// Builds an element on the shared page with a referrer, its markup being just the bare tag, so "P"
// gives "<P>". The fields left alone keep their defaults, and each case below adds what its kind
// of capture depends on.
ClickedElement Element(const std::string& tag) {
    ClickedElement e;
    e.Tag = tag;
    e.OuterHtml = "<" + tag + ">";
    e.DocumentAddress = kDoc;
    e.DocumentReferrer = kRef;
    return e;
}

TEST(CaptureSelection, EachKindFillsItsAddressesAndStatus) {
    struct Case {
        const char* name;
        ClickedElement element;
        int32_t kind;
        std::string address, pageAddress, pageReferrer, text;
        int32_t width, height;
        std::optional<std::string> status;
    };
    ClickedElement paragraph = Element("P");
    paragraph.TextRange = true;
    paragraph.InnerText = "inner words";
    // The copy keeps the inner text as well, so the case can tell which of the two texts wins when
    // both are present.
    ClickedElement selected = paragraph;
    selected.SelectionText = "chosen";
    ClickedElement emptyDiv = Element("DIV");
    emptyDiv.TextRange = true;
    emptyDiv.InnerText = "";
    ClickedElement image = Element("IMG");
    image.ImageAddress = "http://site.test/strip.gif";
    ClickedElement embed = Element("EMBED");
    embed.EmbedSource = "http://site.test/movie.swf";
    embed.Width = 320;
    embed.Height = 200;
    ClickedElement applet = Element("OBJECT");
    applet.ObjectCode = "Comic.class";
    applet.Width = 100;
    applet.Height = 50;
    // The width is set although there is no code to capture. The case expects a recorded width of
    // 0, so a size counts only together with something that can be captured.
    ClickedElement objectWithoutCode = Element("OBJECT");
    objectWithoutCode.Width = 10;
    ClickedElement imageWithoutSource = Element("IMG");
    // A tag is judged by its name: an IMG source on a SPAN counts for nothing.
    ClickedElement span = Element("SPAN");
    span.ImageAddress = "http://site.test/x.gif";

    // The addresses follow two layouts. For a text range the page itself is the captured address,
    // its referrer moves into the page address and the page referrer stays empty. Otherwise the
    // captured item's address, or an empty string, comes first and the page and its referrer take
    // the next two places.
    const std::vector<Case> cases = {
        {"inner text", paragraph, 1, kDoc, kRef, "", "inner words", 0, 0, "Text: inner words"},
        {"selection first", selected, 1, kDoc, kRef, "", "chosen", 0, 0, "Text: chosen"},
        // A text range without text moves the addresses all the same.
        {"empty text", emptyDiv, 0, kDoc, kRef, "", "", 0, 0, std::nullopt},
        {"image", image, 2, "http://site.test/strip.gif", kDoc, kRef, "", 0, 0,
         "Image: http://site.test/strip.gif"},
        {"embed", embed, 4, "http://site.test/movie.swf", kDoc, kRef, "", 320, 200,
         "Object: http://site.test/movie.swf"},
        {"applet", applet, 3, "Comic.class", kDoc, kRef, "", 100, 50, "Applet: Comic.class"},
        {"object without code", objectWithoutCode, 0, "", kDoc, kRef, "", 0, 0, std::nullopt},
        {"image without source", imageWithoutSource, 0, "", kDoc, kRef, "", 0, 0, std::nullopt},
        {"span", span, 0, "", kDoc, kRef, "", 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What an earlier selection left is cleared.
        CaptureResult record;
        // The old values differ from what a case without a capture expects. If TrackSelection
        // returned early without resetting the record, "span" would still show kind 2, width 7 and
        // "old" as its address.
        record.Kind = 2;
        record.Width = 7;
        record.Address = "old";
        record.SelectedText = "old";
        const std::optional<std::string> status = TrackSelection(c.element, record);
        EXPECT_EQ(record.Kind, c.kind);
        EXPECT_EQ(record.Address, c.address);
        EXPECT_EQ(record.PageAddress, c.pageAddress);
        EXPECT_EQ(record.PageReferrer, c.pageReferrer);
        EXPECT_EQ(record.SelectedText, c.text);
        EXPECT_EQ(record.Width, c.width);
        EXPECT_EQ(record.Height, c.height);
        // The markup is recorded even when the kind is 0 and no status text comes back.
        EXPECT_EQ(record.ElementHtml, c.element.OuterHtml);
        EXPECT_EQ(status, c.status);
    }
}

TEST(CaptureSelection, MenuRuleInvalidTextAndCompletedRecord) {
    // Any-kind entries are allowed with nothing captured, while an entry for one kind needs a
    // capture of that same kind.
    EXPECT_TRUE(CaptureMenuAllowed(kCaptureAnyKind, kCaptureNothing));
    EXPECT_TRUE(CaptureMenuAllowed(kCaptureImage, kCaptureImage));
    EXPECT_FALSE(CaptureMenuAllowed(kCaptureApplet, kCaptureImage));
    EXPECT_EQ(InvalidSelectionText("Image: http://a/b.gif"),
              "(INVALID ITEM SELECTED) Image: http://a/b.gif");

    CaptureResult record;
    record.Kind = kCaptureImage;
    record.Address = "http://a/b.gif";
    // An empty page source must turn into no value in the completed record. The address and kind
    // set here have to pass through unchanged.
    record.PageSource = "";
    const CaptureResult done = CompleteCapture(record, "Title", "Author", 12345, true);
    EXPECT_EQ(done.PageSource, std::nullopt);
    EXPECT_EQ(done.Title, "Title");
    EXPECT_EQ(done.Author, "Author");
    EXPECT_EQ(done.Day, 12345);
    EXPECT_TRUE(done.UseDate);
    EXPECT_EQ(done.Address, "http://a/b.gif");
    EXPECT_EQ(done.Kind, kCaptureImage);
}

}  // namespace
}  // namespace pw
