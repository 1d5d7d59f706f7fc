// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/library/codes_help.h"
#include "core/library/library_texts.h"

namespace pw {
namespace {

std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(LIBRARY_FIXTURES "/") + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

uint64_t Fnv1a(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

size_t CountOf(std::string_view text, std::string_view what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Lines of a library text, numbered from 1 after its opening line break.
std::vector<std::string> ScriptLines(std::string_view text) {
    std::vector<std::string> lines;
    if (text.starts_with("\r\n")) text.remove_prefix(2);
    size_t start = 0;
    for (size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", start)) {
        lines.emplace_back(text.substr(start, at - start));
        start = at + 2;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

struct TextCase {
    LibraryFunction function;
    const char* fixture;
    size_t length;  // of the fixture, before the report address goes in
    size_t lineBreaks;
    uint64_t fnv;  // of the fixture
    bool endsWithLineBreak;
};

// The fixtures are the reference copies; the figures guard them against
// being normalised (line breaks, trailing blanks) on their way through tools.
const std::vector<TextCase> kTextCases = {
    {LibraryFunction::DownloadHtml, "download_html.txt", 784, 23, 0xcba4d668aa209b83ull, false},
    {LibraryFunction::DownloadImage, "download_image.txt", 718, 20, 0x564417b88d2c35eeull, true},
    {LibraryFunction::DownloadParsedImage, "download_parsed_image.txt", 1177, 36,
     0xc49888888f69f294ull, true},
    {LibraryFunction::DownloadObject, "download_object.txt", 427, 13, 0xedb45b1720bad93aull, true},
    {LibraryFunction::DownloadRss, "download_rss.txt", 1407, 14, 0x00bc1c86d9cd55baull, true},
    {LibraryFunction::DownloadComic, "download_comic.txt", 607, 21, 0x861ad85d4a07082cull, true},
};

constexpr std::string_view kAddressMark = "@REPORT_EMAIL@";

TEST(LibraryTexts, EveryTextEqualsItsReferenceCopyByteForByte) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.fixture);
        const std::string fixture = ReadFixture(c.fixture);
        ASSERT_EQ(fixture.size(), c.length);
        EXPECT_EQ(CountOf(fixture, "\r\n"), c.lineBreaks);
        EXPECT_EQ(Fnv1a(fixture), c.fnv);

        const std::string expected = ReplaceAll(fixture, kAddressMark, PAGEWREN_REPORT_EMAIL);
        const std::string_view text = LibraryText(c.function);
        EXPECT_EQ(text, expected);
        EXPECT_TRUE(text.starts_with("\r\n" + std::string(LibraryFunctionName(c.function)) + "("));
        EXPECT_EQ(text.ends_with("}\r\n"), c.endsWithLineBreak);
        EXPECT_TRUE(text.ends_with("}\r\n") || text.ends_with("}"));
        // CR and LF only ever as a pair; no tabs.
        EXPECT_EQ(CountOf(text, "\r"), c.lineBreaks);
        EXPECT_EQ(CountOf(text, "\n"), c.lineBreaks);
        EXPECT_EQ(text.find('\t'), std::string_view::npos);
    }
}

TEST(LibraryTexts, LinesWithTrailingBlanksAndGapsAreExact) {
    struct LineCase {
        LibraryFunction function;
        size_t line;
        std::string text;
    };
    const std::string copyrightPage =
        "    add_output(\"<html><head>%FILTER%</head><body><br><center><b>%TITLE%</b></center>"
        "<br><br>%RETRIEVED_DATA%<br>Copyright &copy;%YYYY%, %AUTHOR%.</body></html>\"); ";
    const std::string gap =
        "      Source = Exchange_Extension(Source);      Status = get_http(Source, Referer, \"\");";
    const std::vector<LineCase> cases = {
        {LibraryFunction::DownloadHtml, 16, "       Strip_HTML();"},
        {LibraryFunction::DownloadHtml, 18, copyrightPage},
        {LibraryFunction::DownloadHtml, 23, "}"},
        {LibraryFunction::DownloadImage, 3, "  Status=get_http(Source, Referer, \"\");"},
        {LibraryFunction::DownloadImage, 6, gap},
        {LibraryFunction::DownloadComic, 7, gap},
        {LibraryFunction::DownloadComic, 3, "  pw_support(Support, 0);"},
        {LibraryFunction::DownloadParsedImage, 5, "    found=0; "},
        {LibraryFunction::DownloadParsedImage, 14, "     strip_data(\"AfterFirst\", StripAfter);"},
        {LibraryFunction::DownloadParsedImage, 26,
         "      status = get_http(tag, Source, Cookies); "},
        {LibraryFunction::DownloadObject, 5,
         "    add_output(\"<html><head>%FILTER%</head><body>\"); "},
        {LibraryFunction::DownloadRss, 6, "    if (Status == 1) { "},
        {LibraryFunction::DownloadRss, 7,
         "      add_output(\"<html><head>%FILTER%<title>Pagewren</title>          "
         "<script language='javascript'>"},
        {LibraryFunction::DownloadRss, 9,
         "         </script></head><body onload='init();'><div id='target' /></body></html>\");"},
        {LibraryFunction::DownloadRss, 11, "    } "},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::string(LibraryFunctionName(c.function)) + " line " +
                     std::to_string(c.line));
        const auto lines = ScriptLines(LibraryText(c.function));
        ASSERT_LE(c.line, lines.size());
        EXPECT_EQ(lines[c.line - 1], c.text);
    }
}

TEST(LibraryTexts, FeedPageNamesTheReportAddressTwiceWithEscapedQuotes) {
    const auto lines = ScriptLines(LibraryText(LibraryFunction::DownloadRss));
    ASSERT_EQ(lines.size(), 13u);
    const std::string& page = lines[7];
    const std::string link = std::string("<a href=\\\"mailto:") + PAGEWREN_REPORT_EMAIL + "\\\">" +
                             PAGEWREN_REPORT_EMAIL + "</a> know that %URL%";
    EXPECT_NE(page.find(link), std::string::npos);
    EXPECT_EQ(CountOf(page, PAGEWREN_REPORT_EMAIL), 2u);
    EXPECT_TRUE(page.starts_with("          function init() {           try {"));
    EXPECT_TRUE(page.ends_with("document.close();           }          }"));
}

TEST(LibraryTexts, SelectionTakesTheFirstNameOfTheListFoundAnywhere) {
    struct Case {
        const char* script;
        std::string_view expected;
    };
    const std::vector<Case> cases = {
        {"download() {\r\n  Download_HTML(\"a\", \"\", \"\", \"\", 0);\r\n}",
         LibraryText(LibraryFunction::DownloadHtml)},
        {"download() { download_html(\"a\"); }", LibraryText(LibraryFunction::DownloadHtml)},
        {"download() { DOWNLOAD_HTML(\"a\"); }", LibraryText(LibraryFunction::DownloadHtml)},
        {"Download_Parsed_Image(\"a\"); // Download_Image",
         LibraryText(LibraryFunction::DownloadImage)},
        {"Download_Parsed_Image(\"x\");", LibraryText(LibraryFunction::DownloadParsedImage)},
        // An address holding an earlier name wins over the real call.
        {"Download_RSS(\"http://h/download_object.xml\");",
         LibraryText(LibraryFunction::DownloadObject)},
        {"Download_RSS(\"feed.xml\");", LibraryText(LibraryFunction::DownloadRss)},
        {"Download_Comic(\"a\",\"b\",\"c\",\"d\",1);", LibraryText(LibraryFunction::DownloadComic)},
        {"Download_Object(\"a\",\"b\",\"c\");", LibraryText(LibraryFunction::DownloadObject)},
        {"download() { get_http(\"x\", \"\", \"\"); }", std::string_view()},
        {"", std::string_view()},
        {"Download-HTML", std::string_view()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(LibraryTextFor(c.script), c.expected);
    }
}

TEST(CodesHelp, EqualsItsReferenceCopyWithTheLeadIns) {
    const std::string_view text = CodesHelpText();
    EXPECT_EQ(text, ReadFixture("codes_help.txt"));
    EXPECT_EQ(CountOf(text, "\r\n"), 41u);
    EXPECT_TRUE(text.ends_with("\r\n"));
    const auto lines = ScriptLines(std::string("\r\n") + std::string(text));
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines[0], "These Codes will be replaced automatically:");
    EXPECT_EQ(lines[1], "");
    for (size_t i = 2; i < lines.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const std::string_view leadIn = i < 5 ? " \t%" : "\t%";
        EXPECT_TRUE(lines[i].starts_with(leadIn));
        EXPECT_EQ(lines[i].find('\t', leadIn.size()), std::string::npos);
    }
}

}  // namespace
}  // namespace pw
