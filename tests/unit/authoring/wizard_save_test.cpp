// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/authoring/new_bookmark.h"
#include "core/authoring/wizard_script.h"
#include "core/library/script_calls.h"

namespace pw {
namespace {

// Checks the way from a download wizard's pages to a stored bookmark. Page choices become flag
// bits, the flags and page fields become one generated download call, and the Next rules tell when
// a page is filled in well enough to leave. The script text then gets its line ends settled, and
// the save form is turned into a Content_Info record. Expected calls are built with the
// Build...Call functions, so the tests pin which fields and flags reach a call rather than its
// wording. The tests share no state and can run in any order.
TEST(WizardScript, FlagsPerContentPage) {
    struct Case {
        bool parsedText, beforeLast, afterFirst;
        int32_t text;
    };
    // The choices are separate bits: parsed text is 1, before-last is 2 and after-first is 4. The
    // last case has no parsed text and both others, so it gives 2 + 4 = 6.
    const std::vector<Case> cases = {
        {false, false, false, 0}, {true, false, false, 1}, {false, true, false, 2},
        {false, false, true, 4},  {true, true, true, 7},   {false, true, true, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextHtmlFlags(c.parsedText, c.beforeLast, c.afterFirst), c.text) << c.text;
    }
    EXPECT_EQ(ImageFlags(false), 0);
    EXPECT_EQ(ImageFlags(true), 1);
    // These bits do not match TextHtmlFlags: the second argument is worth 2 here, while its last
    // argument is worth 4, so the two results cannot be exchanged.
    EXPECT_EQ(ParsedImageFlags(false, false), 0);
    EXPECT_EQ(ParsedImageFlags(true, false), 1);
    EXPECT_EQ(ParsedImageFlags(false, true), 2);
    EXPECT_EQ(ParsedImageFlags(true, true), 3);
}

TEST(WizardScript, EachTypeGeneratesItsCallFromItsPage) {
    // The pages hold different addresses and markers, so a generator that reads a field from the
    // wrong page produces a different call and fails.
    WizardContentPages p;
    p.URLEdit = "http://h/t.html";
    p.ReferrerEdit = "http://h/";
    p.IgnoreBefore = "<td>";
    p.IgnoreAfter = "</td>";
    // Together with the next line this gives 2 + 4 = 6 for ParsedHtml. ParsedText uses the same
    // page and adds its own bit, which makes 7.
    p.TextBeforeLast = true;
    p.TextAfterFirst = true;
    p.ImageURLEdit = "http://h/i.gif";
    p.ImageReferrerEdit = "http://h/i.html";
    p.ImageExtEnabled = true;
    p.ParsedImageURLEdit = "http://h/p.html";
    p.ParsedImageReferrerEdit = "http://h/r.html";
    p.IgnoreBefore2 = "<b>";
    p.IgnoreAfter2 = "</b>";
    p.ImageMatch = "p.gif";
    p.ImageAfterFirst = true;
    p.ObjURLEdit = "http://h/o.swf";
    p.ObjReferrerEdit = "http://h/o.html";
    p.ObjectHtml = "<embed src=\"%FILE%\">";
    using T = WizardContentType;
    struct Case {
        T type;
        std::string expected;
    };
    // JavaApplet and ObjectFlash both read the object page and give the same call, with %FILE%
    // left unreplaced in it. AutoDetect has no page of its own here and gives an empty script.
    const std::vector<Case> cases = {
        {T::ParsedText, BuildDownloadHtmlCall("http://h/t.html", "http://h/", "<td>", "</td>", 7)},
        {T::ParsedHtml, BuildDownloadHtmlCall("http://h/t.html", "http://h/", "<td>", "</td>", 6)},
        {T::Image, BuildDownloadImageCall("http://h/i.gif", "http://h/i.html", 1)},
        {T::ParsedImage, BuildDownloadParsedImageCall("http://h/p.html", "http://h/r.html", "<b>",
                                                      "</b>", "p.gif", 2)},
        {T::JavaApplet,
         BuildDownloadObjectCall("http://h/o.swf", "http://h/o.html", "<embed src=\"%FILE%\">")},
        {T::ObjectFlash,
         BuildDownloadObjectCall("http://h/o.swf", "http://h/o.html", "<embed src=\"%FILE%\">")},
        {T::AutoDetect, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GenerateWizardScript(c.type, p), c.expected) << static_cast<int>(c.type);
    }
    // Untouched fields must reach the call as empty strings and a flag value of 0, so the defaults
    // of the page object matter as much as what is typed.
    WizardContentPages defaults;
    defaults.URLEdit = "u";
    EXPECT_EQ(GenerateWizardScript(T::ParsedHtml, defaults),
              BuildDownloadHtmlCall("u", "", "", "", 0));
}

TEST(WizardScript, NextRules) {
    // Next is blocked when the first argument is true and the type is AutoDetect; changing either
    // one enables it.
    EXPECT_FALSE(StartNextEnabled(true, WizardContentType::AutoDetect));
    EXPECT_TRUE(StartNextEnabled(true, WizardContentType::Image));
    EXPECT_TRUE(StartNextEnabled(false, WizardContentType::AutoDetect));

    WizardContentPages p;
    for (WizardPage page :
         {WizardPage::TextHtml, WizardPage::Image, WizardPage::ParsedImage, WizardPage::Object}) {
        EXPECT_FALSE(ContentNextEnabled(page, p)) << static_cast<int>(page);
    }
    // One address is enough for three of the pages, but a parsed image needs both an address and a
    // match.
    p.URLEdit = p.ImageURLEdit = p.ObjURLEdit = p.ParsedImageURLEdit = "x";
    EXPECT_TRUE(ContentNextEnabled(WizardPage::TextHtml, p));
    EXPECT_TRUE(ContentNextEnabled(WizardPage::Image, p));
    EXPECT_TRUE(ContentNextEnabled(WizardPage::Object, p));
    EXPECT_FALSE(ContentNextEnabled(WizardPage::ParsedImage, p));  // the match is missing
    p.ImageMatch = "strip";
    EXPECT_TRUE(ContentNextEnabled(WizardPage::ParsedImage, p));
    // The match is still set here, which shows that it does not make up for an empty address.
    p.ParsedImageURLEdit.clear();
    EXPECT_FALSE(ContentNextEnabled(WizardPage::ParsedImage, p));
    // The dates page is refused although other pages are filled in, because its rule lives in
    // DatesNextEnabled, which looks at the day mask instead.
    EXPECT_FALSE(ContentNextEnabled(WizardPage::Dates, p));

    // The argument is the mask of day boxes. No box blocks Next, and a single box is enough,
    // tested with the lowest bit (1, Sunday) and the highest (128, Random).
    EXPECT_FALSE(DatesNextEnabled(0));
    EXPECT_TRUE(DatesNextEnabled(1));
    EXPECT_TRUE(DatesNextEnabled(128));
}

TEST(WizardSave, StatementLinesEndInCrLfAndLiteralsKeepThePageLineEnds) {
    // The two scripts differ only in the line ends inside their literals, which the cases with a
    // shown script have to bring back correctly.
    const std::string lfMarker = BuildDownloadHtmlCall("http://a/", "", "-->\n<div", "</div>\n", 0);
    const std::string crlfMarker =
        BuildDownloadHtmlCall("http://a/", "", "-->\r\n<div", "</div>\r\n", 0);
    // Here text is what the editor holds and shown is the script it was opened with. Line ends
    // between statements become CR LF, while a literal is compared with the shown script:
    // unchanged, it gets its old line ends back; edited, it keeps what was typed. In the last case
    // the first marker was edited and keeps LF, but the second still matches and regains CR LF.
    // The replace call swaps the first 12 characters, "download() {", for a variant with two
    // spaces.
    const struct {
        const char* name;
        std::string text, shown, expected;
    } cases[] = {
        {"empty", "", "", ""},
        {"one line", "a", "", "a"},
        {"LF between statements", "a\nb\n", "", "a\r\nb\r\n"},
        {"CR LF stays", "a\r\nb", "", "a\r\nb"},
        {"lone CR and blank line", "a\rb\n\n", "", "a\r\nb\r\n\r\n"},
        {"only line ends", "\r\n\r\n", "", "\r\n\r\n"},
        {"a typed LF in a literal stays", "x(\"a\nb\");\n", "", "x(\"a\nb\");\r\n"},
        {"a quote after a backslash does not end the literal", "x(\"a\\\"\nb\");\n", "",
         "x(\"a\\\"\nb\");\r\n"},
        {"an unchanged LF script comes back as it was", EditorLineEnds(lfMarker), lfMarker,
         lfMarker},
        {"an unchanged CR LF marker comes back as it was", EditorLineEnds(crlfMarker), crlfMarker,
         crlfMarker},
        {"an edit elsewhere keeps the marker's CR LF",
         EditorLineEnds(crlfMarker).replace(0, 12, "download()  {"), crlfMarker,
         "download()  {" + crlfMarker.substr(12)},
        {"an edited marker keeps what was typed",
         "download() {\n  Download_HTML(\"x\", \"\", \"-->\n<p\", \"</div>\n\", 0);\n}", crlfMarker,
         "download() {\r\n  Download_HTML(\"x\", \"\", \"-->\n<p\", \"</div>\r\n\", 0);\r\n}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScriptFromEditor(c.text, c.shown), c.expected);
    }
}

TEST(WizardSave, StoredValues) {
    // A fixed day makes the relative dates visible: both stored dates must come out as 39999, so
    // the next download date already lies in the past when the bookmark is made.
    const DayNumber today = 40000;
    WizardSaveForm form;
    form.OutputScript = "download() {}";
    form.TitleEdit = "Strip";
    form.AuthorNameEdit = "Ann";
    const Content_Info info = NewWizardBookmark(form, today);
    EXPECT_EQ(info.Scripts, "download() {}");
    EXPECT_TRUE(info.Variables.empty());
    EXPECT_EQ(info.Title, "Strip");
    EXPECT_EQ(info.Author, "Ann");
    EXPECT_EQ(info.Group, 1);
    EXPECT_EQ(info.Subscribed, 1);
    EXPECT_EQ(info.LastCounter, -1);
    EXPECT_EQ(info.LastDownloaded, today - 1);
    EXPECT_EQ(info.LastDownloadTime, 0);
    EXPECT_EQ(info.NextDownloadDate, today - 1);
    EXPECT_EQ(info.NextDownloadTime, 0);
    EXPECT_EQ(info.ArchiveDays, 14);
    EXPECT_EQ(info.OffsetDays, 0);
    // 127 is the sum of bits 0 to 6, so a fresh form has the seven weekdays checked and Random,
    // worth 128, unchecked.
    EXPECT_EQ(info.FeaturesDays, 127);
    EXPECT_EQ(info.HandlingType, 0);
    EXPECT_EQ(info.FileType, 1);
    EXPECT_EQ(info.Routines, 0);
    EXPECT_EQ(info.id, 0);
}

// The stored counter is the start minus one, so "5" gives 4 and " 7 " gives 6. A start that is no
// number counts as 0 and gives -1; the fallbacks are 14 for archive days and 0 for the offset.
// Negative numbers are taken as typed, but trailing letters, fractions and hex make the whole
// field invalid.
TEST(WizardSave, NumbersAndTheirFallbacks) {
    struct Case {
        const char* counter;
        const char* archive;
        const char* offset;
        int32_t lastCounter, archiveDays, offsetDays;
    };
    // Subtracting one from the lowest start would overflow, so that value is kept. It is written
    // as -2147483647 - 1 because 2147483648 does not fit a 32-bit int and the minus sign is
    // applied only afterwards.
    const std::vector<Case> cases = {
        {"5", "30", "2", 4, 30, 2},
        {"x", "x", "x", -1, 14, 0},
        {"", "", "", -1, 14, 0},
        {" 7 ", "-1", "-3", 6, -1, -3},
        {"1.5", "14d", "0x1", -1, 14, 0},
        {"99999999999", "2147483647", "0", -1, 2147483647, 0},  // beyond 32 bits: no number
        {"-2147483648", "0", "0", -2147483647 - 1, 0, 0},       // nothing below the lowest start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        WizardSaveForm form;
        form.CounterStartEdit = c.counter;
        form.ArchiveDaysEdit = c.archive;
        form.OffsetDaysEdit = c.offset;
        const Content_Info info = NewWizardBookmark(form, 1);
        EXPECT_EQ(info.LastCounter, c.lastCounter);
        EXPECT_EQ(info.ArchiveDays, c.archiveDays);
        EXPECT_EQ(info.OffsetDays, c.offsetDays);
    }
}

TEST(WizardSave, DayBoxesAndCounterHandling) {
    struct Case {
        std::vector<int> checked;  // box indexes, Sun 0 ... Random 7
        int32_t mask;
    };
    // Box i is worth 1 << i. Monday to Friday are boxes 1 to 5, so 2 + 4 + 8 + 16 + 32 = 62, or
    // 0x3E.
    const std::vector<Case> cases = {
        {{}, 0},   {{0}, 1},   {{1, 2, 3, 4, 5}, 0x3E},
        {{6}, 64}, {{7}, 128}, {{0, 1, 2, 3, 4, 5, 6, 7}, 255},
    };
    for (const Case& c : cases) {
        WizardSaveForm form;
        // A new form starts with weekdays checked, so they must be cleared or they would be added
        // to every mask.
        for (bool& day : form.Days) day = false;
        for (int i : c.checked) form.Days[i] = true;
        EXPECT_EQ(FeaturesDaysFromBoxes(form.Days), c.mask);
        // The mask is stored unchanged, even 0. Saving does not repeat the rule that at least one
        // day is needed; DatesNextEnabled holds it.
        EXPECT_EQ(NewWizardBookmark(form, 1).FeaturesDays, c.mask);
    }
    WizardSaveForm form;
    // This 128 goes into HandlingType and has nothing to do with the 128 of the Random box in
    // FeaturesDays.
    form.IncrementCounter = true;
    EXPECT_EQ(NewWizardBookmark(form, 1).HandlingType, 128);
}

}  // namespace
}  // namespace pw
