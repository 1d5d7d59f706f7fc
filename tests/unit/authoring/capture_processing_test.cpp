// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/authoring/capture_processing.h"
#include "core/base/date_format.h"
#include "core/base/day.h"

namespace pw {
namespace {

// Checks how an element captured from a web page becomes the fields of the wizard. The first tests
// take the single steps through tables: the content type, the coding of dates as %YYYY% and the
// like, and the page to fetch again. The later ones run ProcessCapture, which joins these steps,
// on whole captures and compare the resulting CaptureFill. Those calls pass kJan15 as the wizard's
// date, and page sources are built by placing an element between kLeft and kRight.
const DayNumber kJan15 = DayFromYmd(2003, 1, 15);
const DayNumber kJan20 = DayFromYmd(2003, 1, 20);

// The form in which the test addresses carry a day, such as 20030115.
std::string Ymd(DayNumber day) {
    return FormatDate(day, "yyyymmdd");
}

TEST(WizardContentType, TableOfTypes) {
    using T = WizardContentType;
    EXPECT_EQ(
        ContentTypeNames(),
        (std::vector<std::string>{"Auto Detect with Helper", "Image", "Java Applet",
                                  "Object (Flash)", "Parsed Text", "Parsed HTML", "Parsed Image"}));
    struct Case {
        T type;
        WizardPage page;
        int32_t wanted;
    };
    // Parsed text and parsed HTML share both page and capture kind. A parsed image wants the same
    // kind as an image but has a page of its own. Auto detect has no single kind and gives -1.
    const std::vector<Case> cases = {
        {T::AutoDetect, WizardPage::Start, -1},       {T::Image, WizardPage::Image, 2},
        {T::JavaApplet, WizardPage::Object, 3},       {T::ObjectFlash, WizardPage::Object, 4},
        {T::ParsedText, WizardPage::TextHtml, 1},     {T::ParsedHtml, WizardPage::TextHtml, 1},
        {T::ParsedImage, WizardPage::ParsedImage, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContentPageFor(c.type), c.page) << static_cast<int>(c.type);
        EXPECT_EQ(WantedCaptureKind(c.type), c.wanted) << static_cast<int>(c.type);
    }
}

TEST(WizardContentType, CaptureKindSelectsTheType) {
    using T = WizardContentType;
    struct Case {
        int32_t kind;
        T current;
        std::optional<T> expected;
    };
    // A type that already fits the kind is kept: text keeps ParsedText or ParsedHtml, an image
    // keeps ParsedImage. Otherwise the kind picks its default, ParsedHtml for text and Image for
    // an image. Kinds that select nothing give an empty result.
    const std::vector<Case> cases = {
        {kCaptureText, T::AutoDetect, T::ParsedHtml},
        {kCaptureText, T::ParsedText, T::ParsedText},
        {kCaptureText, T::ParsedHtml, T::ParsedHtml},
        {kCaptureText, T::Image, T::ParsedHtml},
        {kCaptureImage, T::AutoDetect, T::Image},
        {kCaptureImage, T::ParsedImage, T::ParsedImage},
        {kCaptureImage, T::ParsedText, T::Image},
        {kCaptureApplet, T::AutoDetect, T::JavaApplet},
        {kCaptureObject, T::Image, T::ObjectFlash},
        {kCaptureNothing, T::AutoDetect, std::nullopt},
        {5, T::Image, std::nullopt},
        {-1, T::AutoDetect, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContentTypeForCapture(c.kind, c.current), c.expected)
            << c.kind << " " << static_cast<int>(c.current);
    }
}

TEST(CaptureProcessing, DatesOfTheNamedDaysBecomeCodes) {
    // The wizard's date is the 15th, the captured day the 20th.
    struct Case {
        DayNumber day;
        bool address;  // translated in addresses
        bool marker;   // translated in markers and the image match
    };
    // Counted from the 20th, 7 days back is the 13th, 13 days the 7th and 14 days the 6th. The 7th
    // is the one day treated differently: coded in addresses but not in markers.
    const std::vector<Case> cases = {
        {kJan15, true, true},      // the wizard's date
        {kJan20 - 7, true, true},  // a week before the captured day
        {kJan20 - 13, true, false}, {kJan20 - 14, true, true},
        {kJan20, false, false},  // the captured day itself is not one of them
        {kJan20 - 1, false, false},
    };
    for (const Case& c : cases) {
        const std::string text = "http://h/s" + Ymd(c.day) + ".gif";
        const std::string coded = "http://h/s%YYYY%%MM%%DD%.gif";
        // Untranslated dates still lose the year, which the wizard's date shares.
        const std::string yearOnly = "http://h/s%YYYY%" + Ymd(c.day).substr(4) + ".gif";
        SCOPED_TRACE(text);
        EXPECT_EQ(TranslateAddressDates(text, kJan15, kJan20), c.address ? coded : yearOnly);
        EXPECT_EQ(TranslateMarkerDates(text, kJan15, kJan20), c.marker ? coded : yearOnly);
    }
}

TEST(CaptureProcessing, WhichPageToFetchAgain) {
    using T = WizardContentType;
    CaptureResult r;
    r.Address = "http://h/doc.html";
    r.PageAddress = "http://h/ref.html";
    r.PageReferrer = "http://h/";
    struct Case {
        T type;
        std::optional<SourceFetch> expected;
    };
    // Parsed text and HTML need the document itself, with its page as the referrer. A parsed image
    // needs the page the image stands on, so both addresses move one step up. The other types need
    // no page source and fetch nothing.
    const std::vector<Case> cases = {
        {T::ParsedText, SourceFetch{"http://h/doc.html", "http://h/ref.html"}},
        {T::ParsedHtml, SourceFetch{"http://h/doc.html", "http://h/ref.html"}},
        {T::ParsedImage, SourceFetch{"http://h/ref.html", "http://h/"}},
        {T::Image, std::nullopt},
        {T::JavaApplet, std::nullopt},
        {T::ObjectFlash, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SourceToFetch(r, c.type), c.expected) << static_cast<int>(c.type);
    r.PageSource = "<html></html>";  // already there
    EXPECT_EQ(SourceToFetch(r, T::ParsedHtml), std::nullopt);
}

// 40 distinct characters on each side of the captured element.
const std::string kLeft = "<html><body><h1>Daily strip 2003</h1><p>";
const std::string kRight = "</p><p>Next week: more of it.</p></body>";

// The captured day is also the wizard's date, so 20030115 in the address and the element gets
// coded. The page address carries 20030108 instead, the day one week before. PageSource stays
// unset, so a parsed type has to rely on the source passed to ProcessCapture.
CaptureResult ImageCapture() {
    CaptureResult r;
    r.UseDate = true;
    r.Kind = kCaptureImage;
    r.Day = kJan15;
    r.Address = "http://h/strips/" + Ymd(kJan15) + ".gif";
    r.PageAddress = "http://h/comic" + Ymd(kJan15 - 7) + ".html";
    r.PageReferrer = "http://h/";
    r.ElementHtml = "<img src=\"strips/" + Ymd(kJan15) + ".gif\">";
    r.Title = "Strip";
    r.Author = "Ann";
    return r;
}

TEST(CaptureProcessing, ImageCaptureFillsTheImagePage) {
    const std::optional<CaptureFill> fill =
        ProcessCapture(ImageCapture(), WizardContentType::AutoDetect, kJan15, "ignored");
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->ContentType, WizardContentType::Image);
    EXPECT_TRUE(fill->ProcessURL);
    EXPECT_EQ(fill->Url, "http://h/strips/%YYYY%%MM%%DD%.gif");
    EXPECT_EQ(fill->Referrer, "http://h/comic%YYYY%%MM%%DD%.html");  // a week back
    // The source passed in is not used, because the capture turns AutoDetect into Image, a type
    // that parses no page.
    EXPECT_EQ(fill->PageSource, "NOTFOUND");
    EXPECT_EQ(fill->Title, "Strip");
    EXPECT_EQ(fill->Author, "Ann");
    // Title and author are both set here. The text capture below sets neither and leaves this
    // false.
    EXPECT_TRUE(fill->TitleNextEnabled);
    EXPECT_EQ(fill->IgnoreBefore, "");
    EXPECT_EQ(fill->ObjectHtml, "");
}

TEST(CaptureProcessing, ParsedImageCaptureLooksUpTheTagInTheFetchedPage) {
    CaptureResult r = ImageCapture();
    // Differs from ElementHtml in case, spacing and attributes, so searching for the captured text
    // would miss it. The tag has to be found by its image address.
    const std::string tag = "<IMG border=0 SRC=\"strips/" + Ymd(kJan15) + ".gif\" alt=\"Today\">";
    const std::string source =
        "<!-- <img src=\"strips/" + Ymd(kJan15) + ".gif\"> -->" + kLeft + tag + kRight;
    const std::optional<CaptureFill> fill =
        ProcessCapture(r, WizardContentType::ParsedImage, kJan15, source);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->ContentType, WizardContentType::ParsedImage);
    // With ParsedImage the address to load is the page, and its referrer moves up with it.
    EXPECT_EQ(fill->Url, "http://h/comic%YYYY%%MM%%DD%.html");  // the document
    EXPECT_EQ(fill->Referrer, "http://h/");
    // The markers are the tag's own edges, with their dates as codes.
    EXPECT_EQ(fill->IgnoreBefore, "<IMG border=0 SRC=\"strips/%YYYY%");
    // Both markers come from 30 characters of the tag. The first 30 end right after "2003", in the
    // middle of the date, so just the year becomes a code there. The last 30 start inside
    // "strips/" and hold the whole date.
    EXPECT_EQ(fill->IgnoreAfter, "ips/%YYYY%%MM%%DD%.gif\" alt=\"Today\">");
    // The last part of the image address, after the slash, with its date coded.
    EXPECT_EQ(fill->ImageMatch, "%YYYY%%MM%%DD%.gif");
    EXPECT_EQ(fill->PageSource, source);
}

TEST(CaptureProcessing, TextCaptureFillsAddressesAndMarkers) {
    CaptureResult r;
    r.UseDate = true;
    r.Kind = kCaptureText;
    r.Day = kJan15;
    r.Address = "http://h/news.html";
    r.PageAddress = "http://h/index.html";
    r.ElementHtml = "<td>Today's text</td>";
    const std::string source = kLeft + r.ElementHtml + kRight;

    const std::optional<CaptureFill> fill =
        ProcessCapture(r, WizardContentType::ParsedText, kJan15, source);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->ContentType, WizardContentType::ParsedText);
    EXPECT_EQ(fill->Url, "http://h/news.html");
    EXPECT_EQ(fill->Referrer, "http://h/index.html");
    // The markers are the tags at the two ends of the element. The text between them changes from
    // day to day and must not be part of a marker.
    EXPECT_EQ(fill->IgnoreBefore, "<td>");
    EXPECT_EQ(fill->IgnoreAfter, "</td>");
    EXPECT_EQ(fill->ImageMatch, "");  // not a field of this page
    EXPECT_FALSE(fill->TitleNextEnabled);

    // A failed download leaves the markers empty and shows "NOTFOUND".
    const std::optional<CaptureFill> failed =
        ProcessCapture(r, WizardContentType::AutoDetect, kJan15, std::nullopt);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->ContentType, WizardContentType::ParsedHtml);
    EXPECT_EQ(failed->IgnoreBefore, "");
    EXPECT_EQ(failed->IgnoreAfter, "");
    EXPECT_EQ(failed->PageSource, "NOTFOUND");

    // A source that came with the capture is used as it is.
    r.PageSource = source;
    EXPECT_EQ(ProcessCapture(r, WizardContentType::ParsedText, kJan15, "other")->PageSource,
              source);
}

TEST(CaptureProcessing, ObjectCaptureMakesTheObjectHtml) {
    CaptureResult r;
    r.UseDate = true;
    r.Kind = kCaptureObject;
    r.Day = kJan15;
    r.Address = "http://h/anim" + Ymd(kJan15) + ".swf";
    r.PageAddress = "http://h/page.html";
    r.ElementHtml = "<EMBED src=\"http://h/anim" + Ymd(kJan15) + ".swf\" width=300>";
    const std::optional<CaptureFill> fill =
        ProcessCapture(r, WizardContentType::AutoDetect, kJan15, "");
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->ContentType, WizardContentType::ObjectFlash);
    EXPECT_EQ(fill->Url, "http://h/anim%YYYY%%MM%%DD%.swf");
    EXPECT_EQ(fill->Referrer, "http://h/page.html");
    // The src equals the captured address, and the whole of it gives way to %FILE%. The date
    // inside it therefore does not show up as codes, as it does in Url.
    EXPECT_EQ(fill->ObjectHtml, "<EMBED src=\"%FILE%\" width=300>");
    EXPECT_EQ(fill->PageSource, "NOTFOUND");
}

TEST(CaptureProcessing, WithoutUseDateEverythingStaysAsCaptured) {
    CaptureResult r = ImageCapture();
    r.UseDate = false;
    // The source does contain the element, so the empty markers below come from UseDate being off
    // and not from a failed search.
    const std::string source = kLeft + r.ElementHtml + kRight;
    const std::optional<CaptureFill> parsed =
        ProcessCapture(r, WizardContentType::ParsedImage, kJan15, source);
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->ProcessURL);
    // The type still decides which address is used, here the page and not the image; just the
    // coding of dates is left out.
    EXPECT_EQ(parsed->Url, r.PageAddress);
    EXPECT_EQ(parsed->Referrer, r.PageReferrer);
    EXPECT_EQ(parsed->IgnoreBefore, "");
    EXPECT_EQ(parsed->IgnoreAfter, "");
    EXPECT_EQ(parsed->ImageMatch, "");

    r.Kind = kCaptureApplet;
    // The tag says object, but the captured kind decides the type, so the result is a Java applet.
    r.ElementHtml = "<object code=\"A.class\" src=\"a.jar\">";
    const std::optional<CaptureFill> applet =
        ProcessCapture(r, WizardContentType::AutoDetect, kJan15, "");
    ASSERT_TRUE(applet);
    EXPECT_EQ(applet->ContentType, WizardContentType::JavaApplet);
    EXPECT_EQ(applet->Url, r.Address);
    EXPECT_EQ(applet->ObjectHtml, r.ElementHtml);  // no %FILE% without dates either
}

TEST(CaptureProcessing, UnusableKindChangesNothing) {
    CaptureResult r = ImageCapture();
    // One kind stands for no capture and 7 is not a known one. The rest of the capture is
    // complete, so the kind alone leads to the empty result.
    for (int32_t kind : {kCaptureNothing, 7}) {
        r.Kind = kind;
        EXPECT_FALSE(ProcessCapture(r, WizardContentType::AutoDetect, kJan15, "").has_value())
            << kind;
    }
}

}  // namespace
}  // namespace pw
