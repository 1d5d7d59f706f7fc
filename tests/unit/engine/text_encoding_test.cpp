#include "core/engine/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

namespace pw {
namespace {

using namespace std::string_literals;

// `ascii` written in UTF-16 or UTF-32 of either byte order, with or without
// its byte order mark.
std::string Wide(const std::string& ascii, int width, bool bigEndian, bool mark) {
    std::string out;
    auto unit = [&](uint32_t value) {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (bigEndian ? width - 1 - i : i);
            out.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    if (mark) unit(0xFEFF);
    for (unsigned char c : ascii) unit(c);
    return out;
}

TEST(TextEncoding, KindComesFromTheTypeElseFromTheStartOfTheBody) {
    struct Case {
        std::string contentType, body;
        bool feed;
        FetchedKind kind;
    };
    const std::string rss16 = "\xFF\xFE<\0r\0s\0s\0"s;
    const std::vector<Case> cases = {
        {"text/html; charset=windows-1252", "anything", false, FetchedKind::Html},
        {"Application/XHTML+XML", "", false, FetchedKind::Html},
        {"application/rss+xml", "", false, FetchedKind::Xml},
        {"text/xml", "", false, FetchedKind::Xml},
        {"text/xml", rss16, false, FetchedKind::Xml},
        {"image/svg+xml", "<?xml version=\"1.0\"?><svg/>", true, FetchedKind::Other},
        {"image/gif", "<html>", true, FetchedKind::Other},
        {"text/html; charset=iso-8859-1", "GIF89a\x01\0\x01\0"s, false, FetchedKind::Other},
        {"application/octet-stream", rss16, true, FetchedKind::Xml},
        {"application/octet-stream", rss16, false, FetchedKind::Other},
        {"application/zip", "<html>", false, FetchedKind::Other},
        {"", "\xFF\xFEPK\x03\x04"s, true, FetchedKind::Other},  // a mark alone is not markup
        {"", "  \r\n<!DOCTYPE HTML><html>", false, FetchedKind::Html},
        {"text/plain", "<?xml version='1.0'?>", false, FetchedKind::Xml},
        {"", Wide("<feed>", 4, true, false), false, FetchedKind::Xml},
        {"", "GIF89a<html>", true, FetchedKind::Other},
        {"", "", true, FetchedKind::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType + " | " + c.body);
        EXPECT_EQ(KindOfFetched(c.contentType, c.body, c.feed), c.kind);
    }
}

TEST(TextEncoding, EncodingFromMarkHeaderDeclarationOrMeta) {
    struct Case {
        FetchedKind kind;
        std::string contentType, body, encoding;
    };
    const std::vector<Case> cases = {
        {FetchedKind::Xml, "", Wide("<rss/>", 2, false, true), "utf-16le"},
        {FetchedKind::Xml, "text/xml; charset=iso-8859-1", Wide("<rss/>", 2, true, true),
         "utf-16be"},
        {FetchedKind::Xml, "", Wide("<?xml?>", 4, false, true), "utf-32le"},
        {FetchedKind::Xml, "", Wide("<?xml?>", 4, true, false), "utf-32be"},
        {FetchedKind::Xml, "", Wide("<?xml encoding='UTF-16'?>", 2, true, false), "utf-16be"},
        {FetchedKind::Xml, "text/xml;Charset=\"KOI8-R\"", "<?xml encoding='x'?>", "koi8-r"},
        {FetchedKind::Xml, "", "<?xml version=\"1.0\" encoding = \"ISO-8859-15\"?><rss/>",
         "iso-8859-15"},
        {FetchedKind::Xml, "", "<rss encoding=\"x\"/>", ""},
        {FetchedKind::Html, "text/html", "<head><META CHARSET=Windows-1252>", "windows-1252"},
        {FetchedKind::Html, "",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-2\">",
         "iso-8859-2"},
        {FetchedKind::Html, "", std::string(5000, ' ') + "<meta charset=koi8-r>", ""},
        {FetchedKind::Html, "text/html; charset=utf-8", "<meta charset=koi8-r>", "utf-8"},
        {FetchedKind::Other, "text/plain; charset=koi8-r", "x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType + " | " + c.body);
        EXPECT_EQ(DetectEncoding(c.kind, c.contentType, c.body), c.encoding);
    }
}

TEST(TextEncoding, ConvertsToUtf8AndSaysSoInItsOwnDeclaration) {
    const std::string feed = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><rss><item>x</item></rss>";
    const std::string feedUtf8 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss><item>x</item></rss>";
    struct Case {
        const char* what;
        FetchedKind kind;
        std::string contentType, body, result;
        bool converted;
    };
    const std::vector<Case> cases = {
        {"utf-16le with mark", FetchedKind::Xml, "", Wide(feed, 2, false, true), feedUtf8, true},
        {"utf-16be without mark", FetchedKind::Xml, "", Wide(feed, 2, true, false), feedUtf8, true},
        {"utf-32be", FetchedKind::Xml, "", Wide(feed, 4, true, true), feedUtf8, true},
        {"utf-32le", FetchedKind::Xml, "", Wide(feed, 4, false, true), feedUtf8, true},
        {"non-ascii in utf-16le", FetchedKind::Xml, "", "\xFF\xFE<\0\xE9\0\xAC\x20"s,
         "<\xC3\xA9\xE2\x82\xAC", true},
        {"a single-byte feed", FetchedKind::Xml, "",
         "<?xml version='1.0' encoding='ISO-8859-1'?><t>caf\xE9</t>",
         "<?xml version='1.0' encoding='UTF-8'?><t>caf\xC3\xA9</t>", true},
        {"page by its header", FetchedKind::Html, "text/html; charset=windows-1252",
         "<html><head><title>caf\xE9 \x80</title></head>",
         "<html><head><meta charset=\"utf-8\"><title>caf\xC3\xA9 \xE2\x82\xAC</title></head>",
         true},
        {"page by its meta, latin-1 read as windows-1252", FetchedKind::Html, "text/html",
         "<head><meta charset='ISO-8859-1'></head>\x93hi\x94",
         "<head><meta charset='utf-8'></head>\xE2\x80\x9Chi\xE2\x80\x9D", true},
        {"page without head keeps its start", FetchedKind::Html, "text/html; charset=cp1252",
         "<p>\xE9", "<p>\xC3\xA9", true},
        {"utf-8 keeps every byte", FetchedKind::Html, "text/html; charset=UTF-8",
         "<meta charset=utf-8>\xC3\xA9\xFF", "<meta charset=utf-8>\xC3\xA9\xFF", false},
        {"no charset keeps every byte", FetchedKind::Html, "text/html", "<p>\xE9\0x"s,
         "<p>\xE9\0x"s, false},
        {"utf-8 mark keeps every byte", FetchedKind::Xml, "", "\xEF\xBB\xBF<rss/>",
         "\xEF\xBB\xBF<rss/>", false},
        {"pictures are never touched", FetchedKind::Other, "image/gif; charset=utf-16",
         "\xFF\xFEGIF"s, "\xFF\xFEGIF"s, false},
        {"bytes said to be utf-16 stay", FetchedKind::Html, "text/html; charset=utf-16",
         "<p>hi</p>", "<p>hi</p>", false},
        {"unknown encoding stays", FetchedKind::Html, "text/html; charset=x-no-such", "<p>\xE9",
         "<p>\xE9", false},
        {"invalid bytes become U+FFFD", FetchedKind::Xml, "text/xml; charset=shift_jis",
         "<a>\x82\xA0\x82</a>", "<a>\xE3\x81\x82\xEF\xBF\xBD</a>", true},
        {"a cut-off unit becomes U+FFFD", FetchedKind::Xml, "", "\xFE\xFF\0<\0"s, "<\xEF\xBF\xBD",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body = c.body;
        const Utf8Conversion r = ConvertToUtf8(c.kind, c.contentType, body);
        EXPECT_EQ(body, c.result);
        EXPECT_EQ(r.converted, c.converted);
        EXPECT_EQ(r.error.empty(), std::string(c.what).find("stay") == std::string::npos)
            << r.error;
    }
}

TEST(TextEncoding, LongTextsConvertWhole) {
    // Past the converter's chunk size, and with the mark only at the start.
    std::string ascii;
    for (int i = 0; i < 50000; ++i) ascii += "<i>" + std::to_string(i) + "</i>";
    std::string body = Wide("<rss>" + ascii + "</rss>", 2, false, true);
    ConvertToUtf8(FetchedKind::Xml, "", body);
    EXPECT_EQ(body, "<rss>" + ascii + "</rss>");
}

}  // namespace
}  // namespace pw
