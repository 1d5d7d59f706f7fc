// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/library/script_calls.h"

namespace pw {
namespace {

TEST(EscapeScriptString, DoublesBackslashesThenEscapesQuotes) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a\"b", "a\\\"b"},
        {"a\\b", "a\\\\b"},
        {"ends\\", "ends\\\\"},
        {"\\\"", "\\\\\\\""},  // backslash quote: the backslash is doubled first
        {"", ""},
        {"line\r\nbreak 'x' %TITLE%", "line\r\nbreak 'x' %TITLE%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EscapeScriptString(c.text), c.expected);
    }
}

TEST(ScriptCalls, GeneratorsWriteTheExactLayoutOfEachLibraryFunction) {
    struct Case {
        const char* name;
        std::function<std::string()> build;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"html",
         [] { return BuildDownloadHtmlCall("today.html", "", "<td class=\"strip\">", "</td>", 6); },
         "download() {\r\n"
         "  Download_HTML(\"today.html\", \"\", \"<td class=\\\"strip\\\">\", \"</td>\", 6);\r\n"
         "}"},
        {"html negative flags", [] { return BuildDownloadHtmlCall("a", "b", "c", "d", -3); },
         "download() {\r\n  Download_HTML(\"a\", \"b\", \"c\", \"d\", -3);\r\n}"},
        {"image", [] { return BuildDownloadImageCall("strip.gif", "today.html", 1); },
         "download() {\r\n Download_Image(\"strip.gif\",\"today.html\",1);\r\n}\r\n"},
        {"image without referrer", [] { return BuildDownloadImageCall("strip.gif", "", 0); },
         "download() {\r\n Download_Image(\"strip.gif\",\"\",0);\r\n}\r\n"},
        {"parsed image",
         [] {
             return BuildDownloadParsedImageCall("today.html", "", "<body>", "</body>", "strip", 0);
         },
         "download() "
         "{\r\nDownload_Parsed_Image(\"today.html\",\"\",\"<body>\",\"</body>\",\"strip\",0);"
         "\r\n}\r\n"},
        {"object",
         [] {
             return BuildDownloadObjectCall("movie.swf", "today.html", "<embed src=\"%FILE%\">");
         },
         "download() {\r\n"
         "  Download_Object(\"movie.swf\",\"today.html\",\"<embed "
         "src=\\\"%FILE%\\\">\");\r\n}\r\n"},
        {"rss", [] { return BuildDownloadRssCall("feed.xml"); },
         "download() {\r\n  Download_RSS(\"feed.xml\");\r\n}\r\n"},
        // A trailing backslash is doubled and cannot swallow the closing quote.
        {"rss backslash", [] { return BuildDownloadRssCall("C:\\feeds\\"); },
         "download() {\r\n  Download_RSS(\"C:\\\\feeds\\\\\");\r\n}\r\n"},
        {"image every value escaped",
         [] { return BuildDownloadImageCall("a\"b", "c\\d", 2147483647); },
         "download() {\r\n Download_Image(\"a\\\"b\",\"c\\\\d\",2147483647);\r\n}\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.build(), c.expected);
    }
}

}  // namespace
}  // namespace pw
