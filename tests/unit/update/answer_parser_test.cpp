// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/answer_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pw {
namespace {

// Feeds answer texts to TLWXMLParser and checks the values it keeps, its error count and the calls
// it makes to its hooks. Most tests go through Answer, which installs recording hooks, loads the
// text and parses it in its constructor, so a test only compares results afterwards. The hooks
// have to be in place before Parse(), since log lines and status texts are reported while it runs.
// Log lines and counted errors are separate: some problems are logged without raising the count.
struct Logged {
    std::string message;
    int level;
    std::string location;
    bool operator==(const Logged&) const = default;
};

// GoogleTest finds this function by its name and argument type and uses it to print entries when a
// comparison fails.
void PrintTo(const Logged& l, std::ostream* os) {
    *os << "{" << l.message << ", " << l.level << ", " << l.location << "}";
}

constexpr int kError = kLogError;
constexpr int kExtDebug = kLogExtendedDebug;

// A parser wired to recorders, as the update check wires it to the error log,
// the status label and the settings.
struct Answer {
    TLWXMLParser parser;
    std::vector<Logged> log;
    std::vector<std::string> status;
    std::vector<std::string> userAgents;

    explicit Answer(const std::string& text) {
        // The three hooks capture this, so an Answer has to stay where it was built while its
        // parser may still call them.
        parser.Log = [this](const std::string& m, int level, const std::string& loc) {
            log.push_back({m, level, loc});
        };
        parser.StatusLabel = [this](const std::string& t) { status.push_back(t); };
        parser.OnUserAgent = [this](const std::string& ua) { userAgents.push_back(ua); };
        EXPECT_TRUE(parser.LoadFromString(text));
        parser.Parse();
    }
};

TEST(AnswerParser, ReadsATypicalAnswer) {
    Answer a(
        "<?xml version=\"1.0\"?>\r\n<VERSION>2.0.0.7</VERSION>\r\n"
        "<MESSAGE>Server maintenance on Sunday</MESSAGE>\r\n<SYS_MESSAGES>2</SYS_MESSAGES>\r\n"
        "<M>15,First message</M>\r\n<M>16,Second message</M>\r\n<COMPLETED>1</COMPLETED>\r\n");
    EXPECT_EQ(a.parser.NewVersion(), "2.0.0.7");
    EXPECT_EQ(a.parser.Message(), "Server maintenance on Sunday");
    EXPECT_EQ(a.parser.System_Messages(), "First message\n\nSecond message");
    EXPECT_EQ(a.parser.System_Messages_Counter(), 2);
    EXPECT_EQ(a.parser.XML_Parse_Errors(), 0);
    EXPECT_TRUE(a.log.empty());
    EXPECT_EQ(a.status,
              (std::vector<std::string>{"System Messages (1 of 2)", "System Messages (2 of 2)"}));
    EXPECT_TRUE(a.parser.VersionLocation().empty());
    EXPECT_TRUE(a.parser.LockDownVersion().empty());
}

TEST(AnswerParser, WorksWithoutAnyHooks) {
    TLWXMLParser parser;
    // Every hook would have something to report here, yet none is set. The second end tag of Q
    // closes nothing and is the one error expected below.
    ASSERT_TRUE(parser.LoadFromString(
        "<USERAGENT>X</USERAGENT><TIPS>1</TIPS><T>t</T><Q>1</Q></Q><BOOKMARKS>x</BOOKMARKS>"));
    parser.Parse();
    EXPECT_EQ(parser.UserAgent(), "X");
    EXPECT_EQ(parser.XML_Parse_Errors(), 1);
}

TEST(AnswerParser, KeepsEachValueElement) {
    Answer a(
        "<VERSION>2.0.0.9</VERSION><VERSIONLOCATION>http://h/pw.run</VERSIONLOCATION>"
        "<MESSAGE>m</MESSAGE><SERVER>http://new/</SERVER><COMMAND>c</COMMAND>"
        "<LOCKDOWN>2.0.0.5</LOCKDOWN><USERAGENT>Agent/2</USERAGENT><COMPLETED>1</COMPLETED>");
    EXPECT_EQ(a.parser.NewVersion(), "2.0.0.9");
    EXPECT_EQ(a.parser.VersionLocation(), "http://h/pw.run");
    EXPECT_EQ(a.parser.Message(), "m");
    EXPECT_EQ(a.parser.Server(), "http://new/");
    EXPECT_EQ(a.parser.Command(), "c");
    EXPECT_EQ(a.parser.LockDownVersion(), "2.0.0.5");
    EXPECT_EQ(a.parser.UserAgent(), "Agent/2");
    // A user agent is both kept in the parser and passed to the hook, once.
    EXPECT_EQ(a.userAgents, (std::vector<std::string>{"Agent/2"}));
    EXPECT_EQ(a.parser.XML_Parse_Errors(), 0);
    EXPECT_TRUE(a.log.empty());
    EXPECT_TRUE(a.status.empty());
}

TEST(AnswerParser, AnEmptyElementGivesEmptyTextNotThePreviousOne) {
    Answer a("<VERSION>2.0.0.7</VERSION><MESSAGE></MESSAGE><SERVER>\r\n</SERVER>");
    EXPECT_EQ(a.parser.NewVersion(), "2.0.0.7");
    EXPECT_EQ(a.parser.Message(), "");
    EXPECT_EQ(a.parser.Server(), "");
}

// One malformed answer with the count, the log lines and the values it should leave. The count can
// be lower than the number of log lines, because some lines are logged without being counted.
struct StructureCase {
    const char* what;
    std::string text;
    int errors;
    std::vector<Logged> log;
    std::string newVersion;
    std::string message;
};

TEST(AnswerParser, CountsOnlyMisplacedTagsAsParseErrors) {
    // A start tag while another element is open is one error and an unmatched end tag another, so
    // a root element costs two: VERSION starts inside ANSWER, and the end tag of ANSWER later
    // finds nothing open. End messages name the tag found and then the open element: MSG against
    // MESSAGE gives 'MSG'MESSAGE', and with nothing open the second name is empty. In the case of
    // text before a start tag, that tag is handled as an end tag, which is why MESSAGE is reported
    // against VERSION.
    const std::vector<StructureCase> cases = {
        {"root element around the answer",
         "<ANSWER><VERSION>2</VERSION></ANSWER>",
         2,
         {{"(XMLParser - Start) Missing Group: 'ANSWER'", kExtDebug, "LWXMLParser (50)"},
          {"(XMLParser - End) Group Start Missing: 'ANSWER''", kExtDebug, "LWXMLParser (64)"}},
         "2",
         ""},
        {"declaration with an encoding is an open element",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<VERSION>2</VERSION>",
         1,
         {{"(XMLParser - Start) Missing Group: '?xml version=\"1.0\" encoding=\"ISO-8859-1\"?'",
           kExtDebug, "LWXMLParser (50)"}},
         "2",
         ""},
        {"bare DEBUG start tag",
         "<VERSION>2</VERSION>\n<DEBUG>\n<MESSAGE>m</MESSAGE>",
         0,
         {},
         "2",
         "m"},
        {"end tag that does not match keeps the element open",
         "<MESSAGE>m</MSG><VERSION>2</VERSION>",
         2,
         {{"(XMLParser - End) Group Start Missing: 'MSG'MESSAGE'", kExtDebug, "LWXMLParser (64)"},
          {"(XMLParser - Start) Missing Group: 'MESSAGE'", kExtDebug, "LWXMLParser (50)"}},
         "2",
         ""},
        {"end tag with nothing open",
         "</VERSION>",
         1,
         {{"(XMLParser - End) Group Start Missing: 'VERSION''", kExtDebug, "LWXMLParser (64)"}},
         "",
         ""},
        {"text before a start tag ends nothing that is open",
         "<VERSION>2<MESSAGE>",
         1,
         {{"(XMLParser - End) Group Start Missing: 'MESSAGE'VERSION'", kExtDebug,
           "LWXMLParser (64)"}},
         "",
         ""},
        {"row outside any group is logged, not counted",
         "<X>1</X>",
         0,
         {{"(XMLParser - End) Unknown Data Group: X", kExtDebug, "LWXMLParser (152)"}},
         "",
         ""},
        {"group refused for this version is logged as an error, not counted",
         "<BOOKMARKS>INVALID VERSION</BOOKMARKS><B>x</B>",
         0,
         {{"(XMLParser - End) Invalid Data Version BOOKMARKS", kError, "LWXMLParser (96)"}},
         "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Answer a(c.text);
        EXPECT_EQ(a.parser.XML_Parse_Errors(), c.errors);
        // The whole list is compared, so an extra line or a different order fails as well.
        EXPECT_EQ(a.log, c.log);
        EXPECT_EQ(a.parser.NewVersion(), c.newVersion);
        EXPECT_EQ(a.parser.Message(), c.message);
    }
}

TEST(AnswerParser, ChecksAGroupsRowCountOnlyWhenTheNextGroupStarts) {
    Answer a(
        "<TIPS>3</TIPS><T>a</T><BOOKMARKS>junk</BOOKMARKS><B>b</B>"
        "<SYS_MESSAGES>1</SYS_MESSAGES><M>1,x</M><M>2,y</M>");
    // TIPS announces 3 rows and gets 1, which is logged once BOOKMARKS starts. "junk" counts as 0
    // rows, so its single row is logged as 0/1 when SYS_MESSAGES starts. SYS_MESSAGES gets 2 rows
    // for 1 announced, but no group follows it, so nothing is logged.
    EXPECT_EQ(
        a.log,
        (std::vector<Logged>{
            {"(XMLParser - End) Line Count for TIPS = 3/1", kExtDebug, "LWXMLParser (91)"},
            {"(XMLParser - End) Line Count for BOOKMARKS = 0/1", kExtDebug, "LWXMLParser (91)"}}));
    // The second number is the announced count, not the real one, so it may be smaller than the
    // first.
    EXPECT_EQ(a.status,
              (std::vector<std::string>{"Tip (1 of 3)", "Bookmark (1 of 0)",
                                        "System Messages (1 of 1)", "System Messages (2 of 1)"}));
    // The row beyond the announced count is kept and counted like the others.
    EXPECT_EQ(a.parser.System_Messages(), "x\n\ny");
    EXPECT_EQ(a.parser.System_Messages_Counter(), 2);
    EXPECT_EQ(a.parser.XML_Parse_Errors(), 0);
}

struct TextCase {
    std::string raw;
    std::string decoded;
};

TEST(AnswerParser, DecodesTextsButLeavesAmpersandEntities) {
    // Since "&amp;" stays as it is, "&amp;lt;" does not turn into "<" by a second step. Names are
    // case-sensitive, so "&GT;" is left alone.
    const std::vector<TextCase> cases = {
        {"&lt;b&gt;New&lt;/b&gt;", "<b>New</b>"},
        {"A &amp; B", "A &amp; B"},
        {"&quot;hi&quot; &sq;x&sq;", "\"hi\" 'x'"},
        {"&amp;lt;", "&amp;lt;"},
        {"&lt;gt;", "<gt;"},
        {"&GT;", "&GT;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(TLWXMLParser::DecodeText(c.raw), c.decoded);
        // The same raw text goes through a message row and through a plain element, because both
        // have to decode like DecodeText.
        Answer a("<SYS_MESSAGES>1</SYS_MESSAGES><M>1," + c.raw + "</M><MESSAGE>" + c.raw +
                 "</MESSAGE>");
        EXPECT_EQ(a.parser.Message(), c.decoded);
        EXPECT_EQ(a.parser.System_Messages(), c.decoded);
    }
}

TEST(AnswerParser, TakesASystemMessageAfterItsFirstComma) {
    // The part before the first comma is dropped, and later commas belong to the text. Without a
    // comma the whole row is the message.
    const std::vector<TextCase> cases = {
        {"7,Hello, world", "Hello, world"},
        {"no comma here", "no comma here"},
        {",lead", "lead"},
        {"8,", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        Answer a("<SYS_MESSAGES>1</SYS_MESSAGES><M>" + c.raw + "</M>");
        EXPECT_EQ(a.parser.System_Messages(), c.decoded);
        // A row such as "8," has an empty text but still counts as one message.
        EXPECT_EQ(a.parser.System_Messages_Counter(), 1);
    }
}

}  // namespace
}  // namespace pw
