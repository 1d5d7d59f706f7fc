// SPDX-License-Identifier: GPL-3.0-or-later
// The server's answer, read back by the client's parser.
#include "core/update/answer_format.h"

#include <gtest/gtest.h>

#include "core/update/answer_parser.h"

namespace pw {
namespace {

// Checks the text that FormatServerAnswer builds from a ServerAnswer, first against exact strings
// and then by feeding it to TLWXMLParser. The second check ties the two sides together: a change
// in how one writes or reads values has to be matched by the other.
TEST(AnswerFormat, WritesOnlyWhatIsSetAndClosesWithCompleted) {
    EXPECT_EQ(FormatServerAnswer({}), "<?xml version=\"1.0\"?><COMPLETED>1</COMPLETED>");
    ServerAnswer answer;
    answer.version = "2.0.0.7";
    answer.systemMessages = {{15, "First"}, {16, "Second"}};
    EXPECT_EQ(FormatServerAnswer(answer),
              "<?xml version=\"1.0\"?><VERSION>2.0.0.7</VERSION><SYS_MESSAGES>2</SYS_MESSAGES>"
              "<M>15,First</M><M>16,Second</M><COMPLETED>1</COMPLETED>");
}

TEST(AnswerFormat, TheClientsParserReadsEveryValueBack) {
    ServerAnswer answer;
    answer.version = "2.0.0.7";
    answer.versionLocation = "https://u.example.org/pw/download/PWU-2.0.0.7.run?a=1&b=2";
    answer.lockDown = "2.0.0.7";
    // The parser leaves "&amp;" undecoded, so this text comes back equal only if the ampersand is
    // written bare.
    answer.message = "<b>Maintenance</b> on \"Sunday\" & 'Monday'";
    answer.server = "https://new.example.org/";
    answer.systemMessages = {{3, "Line one\nline two, with a comma"}, {4, "x > y"}};

    TLWXMLParser parser;
    ASSERT_TRUE(parser.LoadFromString(FormatServerAnswer(answer)));
    parser.Parse();
    EXPECT_EQ(parser.XML_Parse_Errors(), 0);
    EXPECT_EQ(parser.NewVersion(), answer.version);
    EXPECT_EQ(parser.VersionLocation(), answer.versionLocation);
    EXPECT_EQ(parser.LockDownVersion(), answer.lockDown);
    EXPECT_EQ(parser.Message(), answer.message);
    EXPECT_EQ(parser.Server(), answer.server);
    // The parser cuts each row at its first comma only, so the comma inside the first text
    // survives, and an empty line separates the messages.
    EXPECT_EQ(parser.System_Messages(), "Line one\nline two, with a comma\n\nx > y");
    EXPECT_EQ(parser.System_Messages_Counter(), 2);
}

}  // namespace
}  // namespace pw
