// SPDX-License-Identifier: GPL-3.0-or-later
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
    // Writes one code unit of `width` bytes, so the mark and the characters share the same byte
    // order.
    auto unit = [&](uint32_t value) {
        for (int i = 0; i < width; ++i) {
            // Big-endian output starts with the highest byte: at width 4 the shifts run 24, 16, 8,
            // 0, and little-endian runs them the other way. "<" at width 2 becomes 00 3C or 3C 00.
            const int shift = 8 * (bigEndian ? width - 1 - i : i);
            out.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    // U+FEFF goes through the same lambda, so it comes out as FF FE in little-endian UTF-16 and as
    // FE FF in big-endian.
    if (mark) unit(0xFEFF);
    // Reading the bytes as unsigned char keeps a value above 0x7F from being sign-extended when it
    // turns into a 32-bit unit.
    for (unsigned char c : ascii) unit(c);
    return out;
}

// Type and body can each overrule the other. An image type stays Other even over "<html>", a GIF
// signature beats text/html, and an empty type or text/plain leaves the decision to the first
// bytes. For application/octet-stream the feed flag decides: the same UTF-16 body is Xml with it
// and Other without.
TEST(TextEncoding, KindComesFromTheTypeElseFromTheStartOfTheBody) {
    struct Case {
        std::string contentType, body;
        bool feed;
        FetchedKind kind;
    };
    // A byte order mark and "<rss" in little-endian UTF-16. The s suffix keeps the zero bytes; a
    // plain literal would end at the first of them and leave only the mark and "<".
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

// Text in the charsets real feeds come in, and the same text in UTF-8.
const std::string kGreek = "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1 \xEA\xFC\xF3\xEC\xE5";  // ISO-8859-7
const std::string kGreekUtf8 =
    "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 "
    "\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5";
// The literal is split because a hex escape takes every hex digit that follows, so "\xBB" and "D"
// in one piece would be read as a single number. Both "s" and "D" are the second bytes of two-byte
// characters here.
const std::string kBig5 =
    "\xA4\xA4\xA4\xE5\xB7s\xBB"
    "D";
const std::string kBig5Utf8 = "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\xB0\xE8\x81\x9E";
const std::string kKoi8 = "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2";
const std::string kKoi8Utf8 =
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80";
// The bytes 0x93, 0x94 and 0x80 are curly quotes and the euro sign in windows-1252 but control
// codes in ISO-8859-1. In UTF-8 they would be continuation bytes without a lead byte, so this text
// can never pass as UTF-8.
const std::string kQuotes1252 = "\x93quoted\x94 \x80";
const std::string kQuotesUtf8 = "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC";
const std::string kCp932 = "\x87@\x93\xFA\x96{\x8C\xEA";  // a circled 1 Shift_JIS lacks
const std::string kCp932Utf8 = "\xE2\x91\xA0\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
// The CP932 bytes read one at a time as windows-1252: 0x87 becomes a double dagger, "@" stays,
// 0x93 becomes a curly quote. This is what comes out when no label names the Japanese charset.
const std::string kCp932As1252 = "\xE2\x80\xA1@\xE2\x80\x9C\xC3\xBA\xE2\x80\x93{\xC5\x92\xC3\xAA";
const std::string kHebrew1255 = "\xF9\xEC\xE5\xED";
// Four Hebrew letters read as windows-1252 turn into four accented Latin ones, two UTF-8 bytes
// each.
const std::string kHebrewAs1252 = "\xC3\xB9\xC3\xAC\xC3\xA5\xC3\xAD";

// An empty `declared` leaves out only the encoding attribute and keeps the XML declaration. The
// tests need that difference, since a declaration without encoding is itself a claim of UTF-8.
std::string Feed(const std::string& declared, const std::string& text) {
    return "<?xml version=\"1.0\"" +
           (declared.empty() ? std::string() : " encoding=\"" + declared + "\"") +
           "?><rss><title>" + text + "</title></rss>";
}

// A label counts only if the body decodes under it. With a utf-8 header and a big5 declaration,
// the bytes of kBig5 fail as UTF-8, so big5 is chosen; where both labels decode, the one inside
// the document wins. A utf-16 label on single-byte text is passed over, a meta tag behind 5000
// blanks is not found, and an encoding attribute outside the XML declaration is ignored. Names
// come back in lower case, and Other gives an empty one.
TEST(TextEncoding, EncodingByTheOrderOfEvidence) {
    struct Case {
        FetchedKind kind;
        std::string contentType, body, encoding;
    };
    const std::vector<Case> cases = {
        // A byte order mark, or the zero bytes of a wide layout, win.
        {FetchedKind::Xml, "", Wide("<rss/>", 2, false, true), "utf-16le"},
        {FetchedKind::Xml, "text/xml; charset=iso-8859-1", Wide("<rss/>", 2, true, true),
         "utf-16be"},
        {FetchedKind::Xml, "", Wide("<?xml?>", 4, false, true), "utf-32le"},
        {FetchedKind::Xml, "", Wide("<?xml?>", 4, true, false), "utf-32be"},
        {FetchedKind::Xml, "", Wide("<?xml encoding='UTF-16'?>", 2, true, false), "utf-16be"},
        {FetchedKind::Xml, "text/xml; charset=koi8-r", "\xEF\xBB\xBF" + Feed("", kKoi8), "utf-8"},
        // Declaration and header both decode the bytes: the declaration.
        {FetchedKind::Xml, "text/xml; charset=ISO-8859-1", Feed("ISO-8859-7", kGreek),
         "iso-8859-7"},
        {FetchedKind::Xml, "", "<?xml version=\"1.0\" encoding = \"ISO-8859-15\"?><rss/>",
         "iso-8859-15"},
        // Only one of them decodes the bytes: that one.
        {FetchedKind::Xml, "text/xml; charset=utf-8", Feed("big5", kBig5), "big5"},
        {FetchedKind::Xml, "text/xml; charset=windows-1252", Feed("utf-8", kQuotes1252),
         "windows-1252"},
        {FetchedKind::Xml, "text/xml;Charset=\"KOI8-R\"", Feed("", kKoi8), "koi8-r"},
        {FetchedKind::Xml, "text/xml;charset=koi8-r", "<rss>" + kKoi8 + "</rss>", "koi8-r"},
        // A declaration without encoding is UTF-8, as XML has it; it beats a
        // server's default charset.
        {FetchedKind::Xml, "text/xml; charset=iso-8859-1", Feed("", kGreekUtf8), "utf-8"},
        {FetchedKind::Xml, "text/xml; charset=iso-8859-1", "<rss>caf\xC3\xA9", "utf-8"},
        // Latin-1 and ASCII labels read as windows-1252; Shift_JIS as CP932.
        {FetchedKind::Xml, "", Feed("ISO-8859-1", kQuotes1252), "windows-1252"},
        {FetchedKind::Xml, "application/rss+xml; charset=us-ascii", "<rss>" + kQuotes1252,
         "windows-1252"},
        {FetchedKind::Xml, "", Feed("Shift_JIS", kCp932), "cp932"},
        // No label fits: UTF-8 when the bytes are UTF-8, else windows-1252.
        {FetchedKind::Xml, "text/xml; charset=utf-8", Feed("", kBig5), "windows-1252"},
        {FetchedKind::Xml, "text/xml; charset=utf-8", "<rss>" + kHebrew1255, "windows-1252"},
        {FetchedKind::Xml, "", "<rss>" + kCp932, "windows-1252"},
        {FetchedKind::Xml, "text/xml; charset=x-no-such", "<rss>" + kKoi8Utf8, "utf-8"},
        {FetchedKind::Xml, "text/xml; charset=utf-16", "<rss>" + kQuotes1252, "windows-1252"},
        {FetchedKind::Xml, "", "<rss encoding=\"koi8-r\"/>", "utf-8"},
        // Pages: their meta charset in place of the declaration.
        {FetchedKind::Html, "text/html", "<head><META CHARSET=Windows-1251>", "windows-1251"},
        {FetchedKind::Html, "",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-2\">",
         "iso-8859-2"},
        {FetchedKind::Html, "text/html; charset=utf-8", "<meta charset=koi8-r>", "koi8-r"},
        {FetchedKind::Html, "text/html; charset=utf-8", "<meta charset=utf-8>" + kBig5,
         "windows-1252"},
        {FetchedKind::Html, "text/html; charset=koi8-r", "<meta charset=utf-8>" + kKoi8, "koi8-r"},
        {FetchedKind::Html, "", std::string(5000, ' ') + "<meta charset=koi8-r>", "utf-8"},
        {FetchedKind::Html, "", "<p>" + kQuotes1252, "windows-1252"},
        {FetchedKind::Other, "text/plain; charset=koi8-r", "x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType + " | " + c.body);
        EXPECT_EQ(DetectEncoding(c.kind, c.contentType, c.body), c.encoding);
    }
}

// `converted` and the note are independent. A marked UTF-16 feed is converted without a note,
// while plain ASCII said to be utf-16 stays as it is but gets one. `converted` also covers a
// change to the declaration alone: the Hebrew text labelled windows-1255 is UTF-8 already, and
// only its label is rewritten.
TEST(TextEncoding, ConvertsToUtf8AndSaysSoInItsOwnDeclaration) {
    // Declares UTF-16 in the UTF-32 rows as well, so those rows show that the byte layout outranks
    // the declaration. The result has to say UTF-8, or a parser would trust a label that no longer
    // matches the bytes.
    const std::string feed = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><rss><item>x</item></rss>";
    const std::string feedUtf8 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss><item>x</item></rss>";
    // `what` names the row in a failure message, as several bodies hold zero bytes or are
    // unreadable in print. `noted` says only whether there is a note, so its wording can change
    // freely.
    struct Case {
        const char* what;
        FetchedKind kind;
        std::string contentType, body, result;
        bool converted, noted;
    };
    // In the shift_jis row the second 0x82 is followed by "<", which cannot complete a character,
    // so the label fails and the whole text is read as windows-1252. After a byte order mark there
    // is no such retreat: the encoding is fixed, the bad 0xFF becomes U+FFFD and the mark is
    // dropped, whereas an intact marked body keeps its mark. In the last row 00 3C gives "<" and
    // the single zero byte left over becomes U+FFFD.
    const std::vector<Case> cases = {
        {"utf-16le with mark", FetchedKind::Xml, "", Wide(feed, 2, false, true), feedUtf8, true,
         false},
        {"utf-16be without mark", FetchedKind::Xml, "", Wide(feed, 2, true, false), feedUtf8, true,
         false},
        {"utf-32be", FetchedKind::Xml, "", Wide(feed, 4, true, true), feedUtf8, true, false},
        {"utf-32le", FetchedKind::Xml, "", Wide(feed, 4, false, true), feedUtf8, true, false},
        {"non-ascii in utf-16le", FetchedKind::Xml, "", "\xFF\xFE<\0\xE9\0\xAC\x20"s,
         "<\xC3\xA9\xE2\x82\xAC", true, false},
        {"greek served as latin-1", FetchedKind::Xml, "text/xml; charset=ISO-8859-1",
         Feed("ISO-8859-7", kGreek), Feed("UTF-8", kGreekUtf8), true, false},
        {"big5 served as utf-8", FetchedKind::Xml, "text/xml; charset=utf-8", Feed("Big5", kBig5),
         Feed("UTF-8", kBig5Utf8), true, false},
        {"koi8-r by its header only", FetchedKind::Xml, "application/rss+xml; charset=KOI8-R",
         Feed("", kKoi8), Feed("", kKoi8Utf8), true, true},
        {"windows-1252 labelled latin-1", FetchedKind::Xml, "", Feed("ISO-8859-1", kQuotes1252),
         Feed("UTF-8", kQuotesUtf8), true, false},
        {"cp932 labelled shift_jis", FetchedKind::Xml, "", Feed("Shift_JIS", kCp932),
         Feed("UTF-8", kCp932Utf8), true, false},
        {"cp932 without label", FetchedKind::Xml, "", Feed("", kCp932), Feed("", kCp932As1252),
         true, true},
        {"windows-1255 served as utf-8", FetchedKind::Xml, "text/xml; charset=utf-8",
         Feed("", kHebrew1255), Feed("", kHebrewAs1252), true, true},
        {"utf-8 labelled otherwise says utf-8", FetchedKind::Xml, "text/xml; charset=utf-8",
         Feed("windows-1255", "\xD7\xA9\xD7\x9C"), Feed("UTF-8", "\xD7\xA9\xD7\x9C"), true, true},
        {"page by its header", FetchedKind::Html, "text/html; charset=windows-1252",
         "<html><head><title>caf\xE9 \x80</title></head>",
         "<html><head><meta charset=\"utf-8\"><title>caf\xC3\xA9 \xE2\x82\xAC</title></head>", true,
         false},
        {"page by its meta, latin-1 read as windows-1252", FetchedKind::Html, "text/html",
         "<head><meta charset='ISO-8859-1'></head>\x93hi\x94",
         "<head><meta charset='utf-8'></head>\xE2\x80\x9Chi\xE2\x80\x9D", true, false},
        {"page without head keeps its start", FetchedKind::Html, "text/html; charset=cp1252",
         "<p>\xE9", "<p>\xC3\xA9", true, false},
        {"page without label that is no utf-8", FetchedKind::Html, "text/html", "<p>\xE9\0x"s,
         "<p>\xC3\xA9\0x"s, true, false},
        {"utf-8 keeps every byte", FetchedKind::Html, "text/html; charset=UTF-8",
         "<meta charset=utf-8>\xC3\xA9", "<meta charset=utf-8>\xC3\xA9", false, false},
        {"utf-8 mark keeps every byte", FetchedKind::Xml, "", "\xEF\xBB\xBF<rss>\xC3\xA9</rss>",
         "\xEF\xBB\xBF<rss>\xC3\xA9</rss>", false, false},
        {"broken utf-8 after a mark", FetchedKind::Xml, "", "\xEF\xBB\xBF<rss>\xFF</rss>",
         "<rss>\xEF\xBF\xBD</rss>", true, false},
        {"pictures are never touched", FetchedKind::Other, "image/gif; charset=utf-16",
         "\xFF\xFEGIF"s, "\xFF\xFEGIF"s, false, false},
        {"bytes said to be utf-16", FetchedKind::Html, "text/html; charset=utf-16", "<p>hi</p>",
         "<p>hi</p>", false, true},
        {"unknown charset", FetchedKind::Html, "text/html; charset=x-no-such", "<p>\xE9",
         "<p>\xC3\xA9", true, true},
        {"invalid bytes in the one fitting label", FetchedKind::Xml, "text/xml; charset=shift_jis",
         "<a>\x82\xA0\x82</a>", "<a>\xE2\x80\x9A\xC2\xA0\xE2\x80\x9A</a>", true, true},
        {"a cut-off unit becomes U+FFFD", FetchedKind::Xml, "", "\xFE\xFF\0<\0"s, "<\xEF\xBF\xBD",
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The conversion works in place, so each row runs on a copy and the result is read from
        // that same string.
        std::string body = c.body;
        const Utf8Conversion r = ConvertToUtf8(c.kind, c.contentType, body);
        EXPECT_EQ(body, c.result);
        EXPECT_EQ(r.converted, c.converted);
        EXPECT_EQ(!r.note.empty(), c.noted) << r.note;
    }
}

TEST(TextEncoding, LongTextsConvertWhole) {
    // Past the converter's chunk size, and with the mark only at the start.
    std::string ascii;
    // Each item carries its own number, so a piece that is lost, doubled or out of order changes
    // the text. The loop gives 588890 characters, more than a megabyte once each takes two bytes.
    for (int i = 0; i < 50000; ++i) ascii += "<i>" + std::to_string(i) + "</i>";
    // The text has no XML declaration to rewrite, so the output must equal the ASCII input
    // exactly, without the mark.
    std::string body = Wide("<rss>" + ascii + "</rss>", 2, false, true);
    ConvertToUtf8(FetchedKind::Xml, "", body);
    EXPECT_EQ(body, "<rss>" + ascii + "</rss>");
}

// UTF-8 that is already well-formed skips iconv; every edge of the form must
// come out as iconv reads it (its "UTF8" spelling takes the iconv path).
TEST(TextEncoding, Utf8ReadsAsIconvReadsItAtEveryEdgeOfTheForm) {
    // Each malformed row sits just past a limit: C0 AF would be "/" in two bytes, E0 9F BF is
    // U+07FF in three where two are enough, ED A0 80 is the first surrogate and F4 90 80 80 is
    // U+110000. The last row gives its length because the constructor would otherwise stop at the
    // zero byte.
    const std::vector<std::string> cases = {
        "plain ASCII",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",    // 2, 3 and 4 bytes
        "\xC2\x80 \xDF\xBF \xE0\xA0\x80 \xEF\xBF\xBF",  // the ends of each length
        "\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF",            // U+10000 and U+10FFFF
        "\xC0\xAF \xC1\xBF",                            // overlong 2 bytes
        "\xE0\x9F\xBF",                                 // overlong 3 bytes
        "\xF0\x8F\xBF\xBF",                             // overlong 4 bytes
        "\xED\xA0\x80 \xED\xBF\xBF",                    // surrogates
        "\xF4\x90\x80\x80 \xF5\x80\x80\x80",            // past U+10FFFF
        "\x80 \xBF lone continuation bytes",
        "cut off \xE2\x82",
        "\xC3 \xA9 split",
        std::string("a\0b", 3),
    };
    for (const std::string& text : cases) {
        std::string fast;
        std::string slow;
        // Malformed text must succeed as well: what is wrong with it shows in the output, not in
        // the return value. The assertion ends the test early, because comparing the outputs of a
        // failed call would prove nothing.
        ASSERT_TRUE(IconvToUtf8("utf-8", text, fast));
        ASSERT_TRUE(IconvToUtf8("UTF8", text, slow));
        EXPECT_EQ(fast, slow) << text;
    }
}

}  // namespace
}  // namespace pw
