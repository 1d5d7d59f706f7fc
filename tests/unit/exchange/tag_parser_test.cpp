// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exchange/tag_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_home.h"

namespace pw {
namespace {

using Calls = std::vector<std::string>;

// Records every handler call as "S:name", "E:name", "D:text" or "V:text".
class RecordingParser : public TSXMLParser {
  public:
    // Only ever grows: loading a new text does not clear it, so a test that parses twice sees both
    // runs in one list.
    Calls calls;

  protected:
    void StartTag(const std::string& name) override { calls.push_back("S:" + name); }
    void EndTag(const std::string& name) override { calls.push_back("E:" + name); }
    void DataTag(const std::string& text) override { calls.push_back("D:" + text); }
    void VersionTag(const std::string& text) override { calls.push_back("V:" + text); }
};

// Uses a new parser each time, because whether a declaration was already reported is remembered
// between pieces.
Calls ParseText(const std::string& text) {
    RecordingParser parser;
    EXPECT_TRUE(parser.LoadFromString(text));
    parser.Parse();
    return parser.calls;
}

struct ParseCase {
    const char* what;
    std::string text;
    Calls expected;
};

TEST(TagParser, ReportsEachPieceByWhereItsTagMarksStand) {
    // Each piece ends at a ">" and is judged by the "<" and "/" inside it. "<TITLE>Hello</TITLE>"
    // gives the pieces "<TITLE" and "Hello</TITLE"; the second reports its text and then the end
    // tag. Slashes are taken out of a name, so "a/b/c" ends "abc". Entities are passed on
    // undecoded.
    const std::vector<ParseCase> cases = {
        {"element with text", "<TITLE>Hello</TITLE>", {"S:TITLE", "D:Hello", "E:TITLE"}},
        {"empty element reports no text", "<TITLE></TITLE>", {"S:TITLE", "E:TITLE"}},
        {"blank-only text reports no text", "<A>  \r\n</A>", {"S:A", "E:A"}},
        {"a > inside text ends the piece early", "a>b</X>", {"D:b", "E:X"}},
        {"slash without < is an end tag", "a/b/c>", {"E:abc"}},
        {"attribute with a slash makes an end tag", "<A HREF=\"x/y\">", {"E:A HREF=\"xy\""}},
        {"line break before the text stays in it", "<X>\nabc</X>", {"S:X", "D:\nabc", "E:X"}},
        {"line breaks before a tag stay in its name",
         "<A>1</A>\r\n<B>2</B>\r\n",
         {"S:A", "D:1", "E:A", "S:\r\nB", "D:2", "E:B"}},
        {"text before a start tag names that tag as ending", "<A>x<B>", {"S:A", "D:x", "E:B"}},
        {"text after the last > is dropped", "<A>text", {"S:A"}},
        {"declaration with an encoding is a start tag",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
         {"S:?xml version=\"1.0\" encoding=\"ISO-8859-1\"?"}},
        {"declaration is reported once",
         "<?xml version=\"1.0\"?><A>1</A><?xml version=\"1.0\"?>",
         {"V:xml version=\"1.0\"", "S:A", "D:1", "E:A", "S:?xml version=\"1.0\"?"}},
        {"declaration needs a character before it", "?xml version=\"1.0\"?>", {}},
        {"declaration after a line break",
         "\r\n<?xml version = \"1.0\"?>",
         {"V:xml version = \"1.0\""}},
        {"only > characters", ">>>", {}},
        {"empty text", "", {}},
        {"bookmark file start",
         "<PWB VERSION=1><CONTENT><TITLE>A&amp;B</TITLE><AUTHOR></AUTHOR></CONTENT></PWB>",
         {"S:PWB VERSION=1", "S:CONTENT", "S:TITLE", "D:A&amp;B", "E:TITLE", "S:AUTHOR", "E:AUTHOR",
          "E:CONTENT", "E:PWB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseText(c.text), c.expected);
    }
}

TEST(TagParser, AcceptsEachSpellingOfTheDeclaration) {
    const std::vector<std::string> forms = {
        "<?xml version=\"1.0\"?>",
        "<?xml version = \"1.0\"?>",
        "<?xml version =\"1.0\"?>",
        "<?xml version= \"1.0\"?>",
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form);
        Calls calls = ParseText(form);
        // Exactly one call: a declaration reported as such is not reported as a start tag too.
        ASSERT_EQ(calls.size(), 1u);
        // Only the mark is compared, since the text after it keeps the spacing of each form.
        EXPECT_EQ(calls[0].substr(0, 2), "V:");
    }
}

TEST(TagParser, CutsAtEveryGreaterThanAndKeepsNoEmptyPiece) {
    RecordingParser parser;
    ASSERT_TRUE(parser.LoadFromString("\n<A>>x</A>\n"));
    // The empty piece between the two ">" is gone, but the line break after the last one stays.
    // Such a rest has no tag mark, so Parse reports nothing for it.
    EXPECT_EQ(parser.Pieces(), (std::vector<std::string>{"\n<A", "x</A", "\n"}));
}

TEST(TagParser, LoadingAgainStartsOverAndReportsTheDeclarationAgain) {
    RecordingParser parser;
    ASSERT_TRUE(parser.LoadFromString("<?xml version=\"1.0\"?><A>1</A>"));
    parser.Parse();
    ASSERT_TRUE(parser.LoadFromString("<?xml version=\"1.0\"?>"));
    // One piece, not three: the pieces of the first text have been replaced.
    EXPECT_EQ(parser.Pieces().size(), 1u);
    parser.Parse();
    // Both declarations appear as "V:". Within a single load the second would be reported as a
    // start tag.
    EXPECT_EQ(parser.calls,
              (Calls{"V:xml version=\"1.0\"", "S:A", "D:1", "E:A", "V:xml version=\"1.0\""}));
}

struct ClassifyCase {
    std::string piece;
    // The flags are independent. "Hello</TITLE" is both data and end, and a declaration is both
    // version and start, so the order in which a caller asks matters.
    bool version, data, start, end;
};

TEST(TagParser, ClassifiesOnePiece) {
    // " x<B" is data only: text before the "<" keeps it from being a start tag. Without the
    // leading "<", "?xml" is not a declaration either.
    const std::vector<ClassifyCase> cases = {
        {"<TITLE", false, false, true, false},
        {"\r\n<TITLE", false, false, true, false},
        {"Hello</TITLE", false, true, false, true},
        {" x<B", false, true, false, false},
        {"</PWB", false, false, false, true},
        {"a/b", false, false, false, true},
        {"plain", false, false, false, false},
        {"<?xml version=\"1.0\"?", true, false, true, false},
        {"?xml version=\"1.0\"?", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        EXPECT_EQ(TSXMLParser::IsVersionTag(c.piece), c.version);
        EXPECT_EQ(TSXMLParser::IsDataTag(c.piece), c.data);
        EXPECT_EQ(TSXMLParser::IsStartTag(c.piece), c.start);
        EXPECT_EQ(TSXMLParser::IsEndTag(c.piece), c.end);
    }
}

struct StripCase {
    std::string piece, version, data, dataTag, tag;
};

TEST(TagParser, StripsOnePiece) {
    // Data is what stands before the first "<", and the data tag is the rest from there on;
    // without a "<" the data is empty and the rest is the whole piece. "a<b<c" thus splits into
    // "a" and "<b<c". The tag form drops "<" and "/" but keeps line breaks, while the version form
    // keeps the "/" and loses the leading blanks.
    const std::vector<StripCase> cases = {
        {"<?xml version=\"1.0\"?", "xml version=\"1.0\"", "", "<?xml version=\"1.0\"?",
         "?xml version=\"1.0\"?"},
        {"\r\n Hi there</X", "Hi there/X", "\r\n Hi there", "</X", "\r\n Hi thereX"},
        {"a<b<c", "abc", "a", "<b<c", "abc"},
        {"no tag", "no tag", "", "no tag", "no tag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        EXPECT_EQ(TSXMLParser::StripVersionTag(c.piece), c.version);
        EXPECT_EQ(TSXMLParser::StripData(c.piece), c.data);
        EXPECT_EQ(TSXMLParser::StripDataTag(c.piece), c.dataTag);
        EXPECT_EQ(TSXMLParser::StripTag(c.piece), c.tag);
    }
}

TEST(TagParser, LoadsAFileByteForByte) {
    test::TempHome home;
    const char raw[] = "<A>caf\xc3\xa9\0x</A>\r\n";
    // The length is given because the text holds a zero byte; minus 1 leaves out the terminator of
    // the literal.
    const std::string text(raw, sizeof raw - 1);
    ASSERT_TRUE(test::WriteFile(home / "b.pwb", text));
    RecordingParser parser;
    ASSERT_TRUE(parser.LoadFromFile(home / "b.pwb"));
    parser.Parse();
    // Seven bytes: three letters, two for the accented one, the zero byte and the x. The line
    // break at the end of the file is a piece without tag marks and reports nothing.
    EXPECT_EQ(parser.calls, (Calls{"S:A", "D:" + std::string("caf\xc3\xa9\0x", 7), "E:A"}));
}

TEST(TagParser, AFileThatCannotBeReadLoadsNothing) {
    test::TempHome home;
    // The second path is a folder, which exists but cannot be read as a file.
    for (const std::string& path : {home / "missing.pwb", home.Path()}) {
        SCOPED_TRACE(path);
        RecordingParser parser;
        // Loaded first so that leftovers would show: a failed load must also discard the pieces of
        // the text before it.
        ASSERT_TRUE(parser.LoadFromString("<A>1</A>"));
        EXPECT_FALSE(parser.LoadFromFile(path));
        EXPECT_TRUE(parser.Pieces().empty());
        // Parsing after a failed load is allowed and makes no handler call.
        parser.Parse();
        EXPECT_TRUE(parser.calls.empty());
    }
}

}  // namespace
}  // namespace pw
