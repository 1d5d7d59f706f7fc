// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds and pages in other encodings than UTF-8 are fetched, cut and saved as
// UTF-8; pictures and other downloads keep every byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "engine_fixture.h"

namespace pw::test {
namespace {

using namespace std::string_literals;

// UTF-8 text (code points below U+10000) written in UTF-16/32 of either byte
// order, with or without its byte order mark.
std::string Wide(const std::string& utf8, int width, bool bigEndian, bool mark) {
    // Decoding to code points first keeps the writing loop free of UTF-8 details: it needs just
    // the width and the byte order.
    std::vector<uint32_t> points;
    // The mark goes in as an ordinary first code point, so it takes the same width and order as
    // the text: FF FE for little-endian 16 bit, 00 00 FE FF for big-endian 32 bit.
    if (mark) points.push_back(0xFEFF);
    for (size_t i = 0; i < utf8.size();) {
        // Where plain char is signed, 0xC3 would be negative and pass the ASCII test below; the
        // cast prevents that.
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            points.push_back(c);
            i += 1;
        } else if (c < 0xE0) {
            // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. The following byte is read without a length
            // check, so the text must not end inside a character.
            points.push_back(((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3F));
            i += 2;
        } else {
            // E2 82 AC gives 0x2000 | 0x0080 | 0x2C = 0x20AC.
            points.push_back(((c & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) |
                             (utf8[i + 2] & 0x3F));
            i += 3;
        }
    }
    std::string out;
    for (uint32_t p : points) {
        for (int b = 0; b < width; ++b) {
            // For 0x20AC at width 2, big-endian shifts by 8 and then 0 and writes 20 AC;
            // little-endian shifts by 0 and then 8 and writes AC 20.
            const int shift = 8 * (bigEndian ? width - 1 - b : b);
            out.push_back(static_cast<char>((p >> shift) & 0xFF));
        }
    }
    return out;
}

// Builds both the served text and the expected file, which therefore differ in nothing but the
// encoding name. The titles hold a two-byte and a three-byte character, so both multi-byte
// branches of Wide are used.
std::string FeedText(const std::string& encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding +
           "\"?><rss version=\"2.0\"><channel><title>Caf\xC3\xA9 news</title><TTL>30</TTL>"
           "<item><title>First \xE2\x82\xAC item</title></item>"
           "<item><title>Second item</title></item></channel></rss>";
}

using FetchedEncodingTest = EngineTest;

TEST_F(FetchedEncodingTest, WideFeedsAreSavedAsUtf8WithEveryItem) {
    struct Case {
        const char* title;
        std::string body;
        std::string contentType;
    };
    // The declaration names no byte order, and "Be16bare" has no mark either, so its order has to
    // come from the bytes themselves. The content types include two that do not say XML.
    const std::vector<Case> cases = {
        {"Le16", Wide(FeedText("UTF-16"), 2, false, true), "application/rss+xml"},
        {"Be16", Wide(FeedText("UTF-16"), 2, true, true), "text/xml"},
        {"Be16bare", Wide(FeedText("UTF-16"), 2, true, false), "application/xml"},
        {"Le32", Wide(FeedText("UTF-32"), 4, false, true), "application/octet-stream"},
        {"Be32", Wide(FeedText("UTF-32"), 4, true, true), "text/plain"},
    };
    std::vector<int32_t> ids;
    for (const auto& c : cases) {
        const std::string path = "/" + std::string(c.title) + ".xml";
        server.Serve(path, c.body, c.contentType);
        // Filled in the order of the cases, so that ids[i] belongs to cases[i] in the checks after
        // the run.
        ids.push_back(AddBookmark(c.title, BuildDownloadRssCall(Url(path)), kFileTypeFeed));
    }
    Run();

    ASSERT_EQ(Items().size(), cases.size()) << log.All();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].title);
        const std::string file = FeaturePath(cases[i].title) + cases[i].title + "-120503.RSS";
        // Whole, as UTF-8 that says so: nothing cut at a zero byte.
        EXPECT_EQ(ReadFile(file), FeedText("UTF-8"));
        // The feed's time to live was read from the converted text.
        EXPECT_EQ(Bookmark(ids[i]).NextDownloadTime, kTenOClock + 30 * 60);
    }
    EXPECT_EQ(log.All().find("0: "), std::string::npos) << log.All();
}

// A feed whose declaration names `declared` (none when empty) and whose
// titles are `text`, in whatever bytes `text` is in.
std::string LegacyFeed(const std::string& declared, const std::string& text) {
    return "<?xml version=\"1.0\"" +
           (declared.empty() ? std::string() : " encoding=\"" + declared + "\"") +
           "?><rss version=\"2.0\"><channel><title>" + text + "</title><item><title>" + text +
           "</title></item></channel></rss>";
}

TEST_F(FetchedEncodingTest, MislabelledAndUnlabelledFeedsAreSavedAsReadableUtf8) {
    struct Case {
        const char* title;
        std::string contentType, body, saved;
    };
    // Greek follows its declaration against the header's charset; Koi8, without a declaration,
    // follows the header. ISO-8859-1 is read as windows-1252, so 0x93 becomes a curly quote, and
    // Shift_JIS includes the cp932 extras such as 87 40. Hebrew's bytes are not valid UTF-8
    // whatever the header says. The Big5 literal is split because the D would otherwise be taken
    // into the hex escape before it.
    const std::vector<Case> cases = {
        {"Greek", "application/rss+xml; charset=ISO-8859-1",
         LegacyFeed("ISO-8859-7", "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1"),
         LegacyFeed("UTF-8", "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1")},
        {"Big5", "text/xml; charset=utf-8",
         LegacyFeed("big5",
                    "\xA4\xA4\xA4\xE5\xB7s\xBB"
                    "D"),
         LegacyFeed("UTF-8", "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\xB0\xE8\x81\x9E")},
        {"Koi8", "text/xml; charset=koi8-r", LegacyFeed("", "\xF0\xD2\xC9\xD7\xC5\xD4"),
         LegacyFeed("", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82")},
        {"Quotes", "text/xml", LegacyFeed("ISO-8859-1", "\x93quoted\x94 \x80"),
         LegacyFeed("UTF-8", "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC")},
        {"Cp932", "text/xml", LegacyFeed("Shift_JIS", "\x87@\x93\xFA\x96{"),
         LegacyFeed("UTF-8", "\xE2\x91\xA0\xE6\x97\xA5\xE6\x9C\xAC")},
        // Nothing says what these are: windows-1252, valid UTF-8 at least.
        {"Cp932Bare", "text/xml", LegacyFeed("", "\x93\xFA\x96{"),
         LegacyFeed("", "\xE2\x80\x9C\xC3\xBA\xE2\x80\x93{")},
        {"Hebrew", "text/xml; charset=utf-8", LegacyFeed("", "\xF9\xEC\xE5\xED"),
         LegacyFeed("", "\xC3\xB9\xC3\xAC\xC3\xA5\xC3\xAD")},
    };
    for (const auto& c : cases) {
        const std::string path = "/" + std::string(c.title) + ".xml";
        server.Serve(path, c.body, c.contentType);
        AddBookmark(c.title, BuildDownloadRssCall(Url(path)), kFileTypeFeed);
    }
    Run();

    ASSERT_EQ(Items().size(), cases.size()) << log.All();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Comparing the whole file also checks the declaration: it is rewritten to UTF-8 where
        // there was one and not added where there was none.
        EXPECT_EQ(ReadFile(FeaturePath(c.title) + c.title + "-120503.RSS"), c.saved);
    }
}

TEST_F(FetchedEncodingTest, LegacyPagesAreCutOutReadableAndDownloadsKeepTheirBytes) {
    const std::string page =
        "<html><head><title>x</title></head><body><p>Menu</p><div id=\"strip\">Un caf\xE9 "
        "\x80 2 \x93quoted\x94</div></body></html>";
    // One expected text for the three pages: E9 becomes C3 A9, 80 becomes E2 82 AC, and the quotes
    // 93 and 94 become E2 80 9C and E2 80 9D.
    const std::string cut = "Un caf\xC3\xA9 \xE2\x82\xAC 2 \xE2\x80\x9Cquoted\xE2\x80\x9D";
    server.Serve("/header.html", page, "text/html; charset=windows-1252");
    // Same body bytes as the first page, but the charset stands in the markup alone, and 0x80 and
    // 0x93 must still be read as windows-1252.
    server.Serve("/meta.html",
                 "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                 "charset=ISO-8859-1\"></head>" +
                     page.substr(page.find("<body>")),
                 "text/html");
    // Already UTF-8: a second conversion would garble it.
    server.Serve("/utf8.html", "<html><body><div id=\"strip\">" + cut + "</div></body></html>",
                 "text/html; charset=utf-8");
    // A download whose bytes would read as UTF-16 markup stays as it came.
    const std::string binary = "\xFF\xFE<\0h\0t\0m\0l\0>\0\xE9\0"s;
    // The s suffix on the literal keeps its zero bytes; a plain C string would end at the first
    // one.
    server.Serve("/thing.bin", binary, "application/octet-stream");
    const std::string picture = "GIF89a\x01\0\x01\0\xE9\x80<html>"s;
    // Labelled as text with a charset and containing a tag, yet neither may cause a conversion.
    server.Serve("/pic.gif", picture, "text/html; charset=windows-1252");

    for (const char* title : {"Header", "Meta", "Utf8"}) {
        const std::string path = "/" + ToLowerAscii(std::string(title)) + ".html";
        AddBookmark(title, BuildDownloadHtmlCall(Url(path), "", "<div id=\"strip\">", "</div>", 1));
    }
    AddBookmark("Thing", BuildDownloadObjectCall(Url("/thing.bin"), Url("/"), "<b>thing</b>"));
    AddBookmark("Pic", BuildDownloadObjectCall(Url("/pic.gif"), Url("/"), "<b>pic</b>"));
    Run();

    const auto items = Items();
    ASSERT_EQ(items.size(), 5u) << log.All();
    // Rows are told apart by title, so the test does not depend on their order.
    for (const RetrievedRow& item : items) {
        SCOPED_TRACE(item.Title);
        if (item.Title == "Thing") {
            EXPECT_EQ(ReadFile(item.File), binary);
        } else if (item.Title == "Pic") {
            EXPECT_EQ(ReadFile(item.File), picture);
        } else {
            // Searching with the markup around the text shows that the div tags used as cut marks
            // were left out.
            EXPECT_NE(item.Output.find("</b></center><br><br>" + cut + "<br>"), std::string::npos)
                << item.Output;
        }
    }
}

}  // namespace
}  // namespace pw::test
