// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bookmark_fixture.h"
#include "core/exchange/bookmark_reader.h"
#include "core/exchange/bookmark_writer.h"

namespace pw::test {
namespace {

// Checks the bookmark file format from both sides: how stored bookmarks become text, and how text
// becomes stored bookmarks again. The writer tests save records in the fixture's data module and
// compare the exported text, the counts and the files on disk. The importer tests feed small
// hand-written files through Import and then look at the stored records, the counts and
// lastParseErrors_. The round-trip test joins the halves by exporting from one data module and
// importing into another. This constant is the exact record the writer has to produce for the
// Example bookmark titled A&B in the group Comics.
const std::string kExampleRecord =
    "<CONTENT><TITLE>A&amp;B</TITLE><AUTHOR></AUTHOR><ARCHIVEDAYS>14</ARCHIVEDAYS>"
    "<OFFSETDAYS>0</OFFSETDAYS><FEATUREDAYS>127</FEATUREDAYS><HANDLINGTYPE>0</HANDLINGTYPE>"
    "<FILETYPE>1</FILETYPE><ROUTINES>0</ROUTINES><GROUP>Comics</GROUP><VARIABLES></VARIABLES>"
    "<SCRIPT>download() {}</SCRIPT></CONTENT>";

TEST(BookmarkText, EscapesAmpersandFirstAndDecodesBack) {
    struct Case {
        std::string plain, escaped;
    };
    // Escaping has to treat the ampersand first, or the one in a freshly made &lt; would be
    // escaped a second time. Decoding has to undo this exactly: a plain text that already reads
    // &lt; is stored as &amp;lt; and must come back as &lt;, not as a bare angle bracket. Quotes
    // pass through untouched.
    const std::vector<Case> cases = {
        {"A&B", "A&amp;B"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"&lt;", "&amp;lt;"},
        {"&gt;&amp;", "&amp;gt;&amp;amp;"},
        {"\"quoted\" 'single'", "\"quoted\" 'single'"},
        {"<<&&>>", "&lt;&lt;&amp;&amp;&gt;&gt;"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(EscapeBookmarkText(c.plain), c.escaped);
        EXPECT_EQ(DecodeBookmarkText(c.escaped), c.plain);
    }
}

TEST(BookmarkText, RecordCarriesNegativeNumbersAndEscapedVariables) {
    Content_Info info;
    info.Title = "T";
    info.ArchiveDays = -3;
    info.OffsetDays = 2;
    info.FeaturesDays = 128;
    info.HandlingType = 128;
    info.FileType = 4098;
    info.Routines = 7;
    // Variables are escaped twice. First a backslash goes before each brace and backslash, so that
    // the braces around every entry stay unambiguous, and a={1} turns into {a=\{1\}}. Then the
    // result gets the same escaping as other texts, which turns x=<&> into x=&lt;&amp;&gt;.
    info.Variables = {"a={1}", "p=C:\\dir", "x=<&>"};
    info.Scripts = "download() {\r\n}";
    info.id = 100000001;  // never written
    // The second argument is the group name, passed in separately because the record itself holds
    // only a group number. An empty name still writes the GROUP element.
    EXPECT_EQ(BookmarkRecord(info, ""),
              "<CONTENT><TITLE>T</TITLE><AUTHOR></AUTHOR><ARCHIVEDAYS>-3</ARCHIVEDAYS>"
              "<OFFSETDAYS>2</OFFSETDAYS><FEATUREDAYS>128</FEATUREDAYS>"
              "<HANDLINGTYPE>128</HANDLINGTYPE><FILETYPE>4098</FILETYPE><ROUTINES>7</ROUTINES>"
              "<GROUP></GROUP><VARIABLES>{a=\\{1\\}}{p=C:\\\\dir}{x=&lt;&amp;&gt;}</VARIABLES>"
              "<SCRIPT>download() {\r\n}</SCRIPT></CONTENT>");
}

class BookmarkWriterTest : public BookmarkTest {
  protected:
    // Takes its own copy of the bookmark, so the id it is stored under reaches the caller only
    // through the return value.
    int32_t Save(Content_Info info) {
        Dm().SaveContent(info);
        return info.id;
    }
    // Sets just the fields that differ from the defaults; the zeros for offset days, handling type
    // and routines in kExampleRecord come from a fresh Content_Info. The group is an id, so a test
    // can also pass one that does not exist.
    static Content_Info Example(const std::string& title, int32_t group) {
        Content_Info info;
        info.Title = title;
        info.ArchiveDays = 14;
        info.FeaturesDays = 127;
        info.FileType = kFileTypeDaily;
        info.Group = group;
        info.Scripts = "download() {}";
        return info;
    }
};

TEST_F(BookmarkWriterTest, WritesTheExampleRecordByteForByte) {
    int32_t comics = Dm().AddGroup("Comics");
    int32_t id = Save(Example("A&B", comics));
    std::string path = home_ / "out.pwb";

    BookmarkExportResult result = ExportBookmarks(Dm(), {id}, path);

    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.exported, 1);
    // Comparing the whole file also proves that nothing, not even a line break, stands between the
    // file tags and the record.
    EXPECT_EQ(ReadFile(path), "<PWB VERSION=1>" + kExampleRecord + "</PWB>");
}

TEST_F(BookmarkWriterTest, WritesInTheGivenOrderAndNeverDistributedOrMissingBookmarks) {
    int32_t first = Save(Example("First", 1));
    int32_t second = Save(Example("Second", 999));  // its group does not exist
    Content_Info distributed = Example("Distributed", 1);
    distributed.id = 100000005;
    Save(distributed);
    std::vector<std::string> shown;

    BookmarkExportResult counts;
    // The ids are passed out of storage order to show that the list decides the sequence. Of the
    // four, 100000005 is in the distributed range and 4242 was never saved, so both are counted as
    // skipped.
    std::string text = BookmarkFileText(Dm(), {second, 100000005, first, 4242}, &counts,
                                        [&](const std::string& s) { shown.push_back(s); });

    EXPECT_EQ(counts.exported, 2);
    EXPECT_EQ(counts.skipped, 2);
    size_t at = text.find("<TITLE>Second</TITLE>");
    // Has to stop the test here, because the position is compared next and npos would make that
    // comparison meaningless.
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(at, text.find("<TITLE>First</TITLE>"));
    EXPECT_EQ(text.find("Distributed"), std::string::npos);
    EXPECT_EQ(text.find("<ID>"), std::string::npos);
    // Group 999 has no name to write, so the bookmark is still exported, with an empty GROUP
    // element.
    EXPECT_NE(text.find("<GROUP></GROUP>"), std::string::npos);
    // Each exported bookmark reports two messages, its title and then a general one; the skipped
    // ones report nothing.
    EXPECT_EQ(shown, (std::vector<std::string>{"Exporting: Second", "Exporting...",
                                               "Exporting: First", "Exporting..."}));
}

TEST_F(BookmarkWriterTest, FailedExportReportsItAndLeavesNoFileBehind) {
    int32_t id = Save(Example("A", 1));
    std::filesystem::create_directory(home_ / "folder.pwb");
    // The two targets fail for different reasons: the first lies in a folder that does not exist,
    // and the second is itself the name of an existing folder.
    const std::vector<std::string> targets = {home_ / "missing/out.pwb", home_ / "folder.pwb"};
    for (const auto& target : targets) {
        SCOPED_TRACE(target);
        BookmarkExportResult result = ExportBookmarks(Dm(), {id}, target);
        EXPECT_FALSE(result.saved);
        // The bookmark exists and could be turned into text, yet the count is 0, since nothing
        // reached the disk.
        EXPECT_EQ(result.exported, 0);
    }
    // A failed export must neither remove nor replace what already stood at the target, nor leave
    // a file with .part in its name beside it.
    EXPECT_TRUE(std::filesystem::is_directory(home_ / "folder.pwb"));
    for (const auto& entry : std::filesystem::directory_iterator(home_.Path())) {
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos)
            << entry.path();
    }
}

TEST_F(BookmarkWriterTest, RoundTripKeepsEveryTextAndNumber) {
    int32_t group = Dm().AddGroup("Comics & <Co> {x}");
    std::vector<Content_Info> originals;
    {
        Content_Info a = Example("A&B", group);
        a.Author = "Tom > Jerry & \"Co\"";
        // Holds a literal &lt; next to real angle brackets and ampersands, so an import that
        // decoded twice, or an export that skipped the ampersand, would change the script.
        a.Scripts = "download() {\r\n  if (a < b && c > d) { x = \"&lt;\\\"\"; }\n}";
        // The entry y=a\}b is the hardest one: backslash and brace are each escaped, giving
        // y=a\\\}b in the file, and reading must not take that brace for the end of the entry.
        a.Variables = {"a={1}", "p=C:\\dir", "x=<&>", "y=a\\}b", "TTL=30"};
        a.ArchiveDays = -2;
        a.OffsetDays = 3;
        a.HandlingType = 128;
        a.FileType = kFileTypeFeed | kFileTypeProtected;
        a.Routines = 5;
        originals.push_back(a);
        Content_Info b = Example("<b>bold</b> &amp; 'quoted' \\ {brace}", 1);
        b.Scripts = "download() { s = \"}{\\\\\"; }";
        b.Variables = {"empty=", "&gt;=&lt;"};
        originals.push_back(b);
    }
    std::vector<int32_t> ids;
    for (const auto& info : originals) ids.push_back(Save(info));
    std::string path = home_ / "round.pwb";
    ASSERT_TRUE(ExportBookmarks(Dm(), ids, path).saved);

    TempHome otherHome;
    GlobalSettings otherSettings;
    // The import goes into a second data module in a home of its own. In the first one both titles
    // are already stored, so the records would be skipped instead of added.
    TDM other(otherHome.Path() + "Data/", otherSettings);
    TImportPWBookmarks importer(other, &answers_);
    ASSERT_TRUE(importer.LoadFromFile(path));
    importer.Parse();
    EXPECT_EQ(importer.Counts().added, 2);
    EXPECT_EQ(importer.XML_Parse_Errors(), 0);

    for (const auto& original : originals) {
        SCOPED_TRACE(original.Title);
        Content_Info copy = ByTitle(original.Title, &other);
        EXPECT_EQ(copy.Author, original.Author);
        EXPECT_EQ(copy.Scripts, original.Scripts);
        EXPECT_EQ(copy.Variables, original.Variables);
        EXPECT_EQ(copy.ArchiveDays, original.ArchiveDays);
        EXPECT_EQ(copy.OffsetDays, original.OffsetDays);
        EXPECT_EQ(copy.FeaturesDays, original.FeaturesDays);
        EXPECT_EQ(copy.HandlingType, original.HandlingType);
        EXPECT_EQ(copy.FileType, original.FileType);
        EXPECT_EQ(copy.Routines, original.Routines);
        // Groups are compared by name, because the file carries the name only and the two data
        // modules may number the same group differently.
        EXPECT_EQ(other.GroupName(copy.Group), Dm().GroupName(original.Group));
    }
}

// ---- Reading ----

using BookmarkImporterTest = BookmarkTest;

TEST_F(BookmarkImporterTest, FreshRecordStartsUnsubscribedInGroupOneAndDueYesterday) {
    // The file holds nothing but a title and a script, so every other value checked below is a
    // default set by the import. With the fixed clock, yesterday is day 37621 for both the last
    // and the next download.
    Import(File({{"T", "s"}}));
    Content_Info info = ByTitle("T");
    EXPECT_EQ(info.Group, 1);
    EXPECT_EQ(info.Subscribed, 0);
    EXPECT_EQ(info.LastCounter, 0);
    EXPECT_EQ(info.LastDownloaded, kToday - 1);
    EXPECT_EQ(info.NextDownloadDate, kToday - 1);
    EXPECT_EQ(info.LastDownloadTime, 0);
    EXPECT_EQ(info.NextDownloadTime, 0);
    EXPECT_EQ(info.FeaturesDays, 0);
    EXPECT_EQ(info.Author, "");
    EXPECT_TRUE(info.Variables.empty());
    EXPECT_LT(info.id, kFirstDistributedId);
}

TEST_F(BookmarkImporterTest, ReadsEachElementWithItsFallback) {
    struct Case {
        const char* what;
        std::string element;  // placed between TITLE and SCRIPT
        // A pointer to member lets one loop check a different field in each row.
        int32_t Content_Info::*field;
        int32_t expected;
    };
    // Text that is not a number, or is too large for 32 bits, falls back to 0. Feature days
    // differ: an invalid number gives 128, while an empty element gives 0. None of these counts as
    // a parse error.
    const std::vector<Case> cases = {
        {"archive days", "<ARCHIVEDAYS>14</ARCHIVEDAYS>", &Content_Info::ArchiveDays, 14},
        {"negative", "<ARCHIVEDAYS>-3</ARCHIVEDAYS>", &Content_Info::ArchiveDays, -3},
        {"not a number", "<ARCHIVEDAYS>abc</ARCHIVEDAYS>", &Content_Info::ArchiveDays, 0},
        {"too large", "<OFFSETDAYS>99999999999</OFFSETDAYS>", &Content_Info::OffsetDays, 0},
        {"offset days", "<OFFSETDAYS>2</OFFSETDAYS>", &Content_Info::OffsetDays, 2},
        {"feature days", "<FEATUREDAYS>127</FEATUREDAYS>", &Content_Info::FeaturesDays, 127},
        {"feature days invalid", "<FEATUREDAYS>x</FEATUREDAYS>", &Content_Info::FeaturesDays, 128},
        {"feature days empty", "<FEATUREDAYS></FEATUREDAYS>", &Content_Info::FeaturesDays, 0},
        {"handling type", "<HANDLINGTYPE>128</HANDLINGTYPE>", &Content_Info::HandlingType, 128},
        {"file type", "<FILETYPE>2</FILETYPE>", &Content_Info::FileType, 2},
        {"file type invalid", "<FILETYPE>1x</FILETYPE>", &Content_Info::FileType, 0},
        {"routines", "<ROUTINES>5</ROUTINES>", &Content_Info::Routines, 5},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a title of its own, since all rows share one data module and a title that
        // is already stored would be skipped.
        std::string title = "T" + std::to_string(++n);
        Import("<PWB VERSION=1><CONTENT><TITLE>" + title + "</TITLE>" + c.element +
               "<SCRIPT>s</SCRIPT></CONTENT></PWB>");
        EXPECT_EQ(lastParseErrors_, 0);
        EXPECT_EQ(ByTitle(title).*c.field, c.expected);
    }
}

TEST_F(BookmarkImporterTest, ReadsTextsVariablesAndEmptyElements) {
    // Line breaks between the tags are ignored, but the one at the end of the script belongs to
    // its text and has to survive.
    Import(
        "<PWB VERSION=1>\r\n<CONTENT>\r\n<TITLE>A&amp;B</TITLE><AUTHOR></AUTHOR>"
        "<VARIABLES>{a=\\{1\\}}{p=C:\\\\dir}{TTL=30}</VARIABLES>"
        "<SCRIPT>x = \"&lt;b&gt;\";\r\n</SCRIPT>\r\n</CONTENT>\r\n</PWB>\r\n");
    Content_Info info = ByTitle("A&B");
    EXPECT_EQ(info.Author, "");
    EXPECT_EQ(info.Variables, (std::vector<std::string>{"a={1}", "p=C:\\dir", "TTL=30"}));
    // The TTL entry stays in the variable list and also appears as a number in the TTL field.
    EXPECT_EQ(info.TTL, 30);
    EXPECT_EQ(info.Scripts, "x = \"<b>\";\r\n");
    EXPECT_EQ(lastParseErrors_, 0);
}

TEST_F(BookmarkImporterTest, ImportingTwiceAddsEachTitleOnce) {
    std::string file = File({{"One", "s1"}, {"Two", "s2"}});
    BookmarkImportCounts first = Import(file);
    BookmarkImportCounts second = Import(file);
    // Titles are matched without regard to case, so oNE counts as the stored One. A skipped record
    // changes nothing, which is why the script is still s1 below.
    BookmarkImportCounts otherCase = Import(File({{"oNE", "changed"}}));

    EXPECT_EQ(first.added, 2);
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.skipped, 2);
    EXPECT_EQ(otherCase.skipped, 1);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(ByTitle("One").Scripts, "s1");
}

TEST_F(BookmarkImporterTest, OnlyDistributedIdsAreKept) {
    struct Case {
        const char* what;
        std::string id;
        bool distributed;
    };
    // Ids below 100000000 are ignored and the record is stored under a local id, so an id from
    // someone else's data module cannot collide with one here.
    const std::vector<Case> cases = {
        {"local id", "123", false},
        {"just below", "99999999", false},
        {"not a number", "abc", false},
        {"distributed", "100000007", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string title = "D" + std::to_string(++n);
        std::string record = "<PWB VERSION=1><CONTENT><ID>" + c.id + "</ID><TITLE>" + title +
                             "</TITLE><SCRIPT>s</SCRIPT></CONTENT></PWB>";
        EXPECT_EQ(Import(record).added, 1);
        int32_t id = ByTitle(title).id;
        if (c.distributed) {
            EXPECT_EQ(id, 100000007);
        } else {
            EXPECT_LT(id, kFirstDistributedId);
            // Without a usable id it is matched by title.
            EXPECT_EQ(Import(record).skipped, 1);
        }
    }
}

TEST_F(BookmarkImporterTest, NewReleaseOfADistributedBookmarkKeepsTheUsersState) {
    auto release = [](const std::string& title, const std::string& script) {
        return "<PWB VERSION=1><CONTENT><ID>100000007</ID><TITLE>" + title +
               "</TITLE><ARCHIVEDAYS>5</ARCHIVEDAYS><SCRIPT>" + script +
               "</SCRIPT></CONTENT></PWB>";
    };
    // The id, not the title, identifies a distributed bookmark, which is why the second release
    // may carry a new title and still update the first.
    ASSERT_EQ(Import(release("Comic", "v1")).added, 1);
    Dm().SetSubscribed(100000007, 1);
    // The values after the id land, in this order, in LastDownloaded, LastCounter,
    // LastDownloadTime, NextDownloadTime and NextDownloadDate, which are checked one by one after
    // the update.
    Dm().SaveDownloadState(100000007, kToday, 42, 600, 700, kToday + 1);

    BookmarkImportCounts counts = Import(release("Comic renamed", "v2"));

    EXPECT_EQ(counts.updated, 1);
    EXPECT_EQ(counts.added, 0);
    const std::optional<Content_Info> info = Dm().LoadContent(100000007);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Title, "Comic renamed");
    EXPECT_EQ(info->Scripts, "v2");
    EXPECT_EQ(info->Subscribed, 1);
    EXPECT_EQ(info->LastCounter, 42);
    EXPECT_EQ(info->LastDownloaded, kToday);
    EXPECT_EQ(info->LastDownloadTime, 600);
    EXPECT_EQ(info->NextDownloadTime, 700);
    EXPECT_EQ(info->NextDownloadDate, kToday + 1);
    EXPECT_EQ(Titles().size(), 1u);
}

TEST_F(BookmarkImporterTest, GroupsAreFoundOrMadeByNameWhenTheSettingAllows) {
    struct Case {
        const char* what;
        bool importGroupNames;
        std::string groupElement;
        std::string expectedGroup;
        size_t expectedGroupCount;  // "General" and "Comics" exist beforehand
    };
    // The group name is decoded before it is looked up, and the lookup ignores case, so comics
    // finds the existing Comics and keeps its spelling. With the setting off, or with no name
    // given, the bookmark goes to General and no group is made.
    const std::vector<Case> cases = {
        {"unknown name makes a group", true, "<GROUP>New &amp; Co</GROUP>", "New & Co", 3},
        {"known name in another case", true, "<GROUP>comics</GROUP>", "Comics", 2},
        {"setting off", false, "<GROUP>Elsewhere</GROUP>", "General", 2},
        {"empty group element", true, "<GROUP></GROUP>", "General", 2},
        {"no group element", true, "", "General", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row gets a fresh home and data module; a group made by one row would otherwise
        // spoil the group count of the next.
        TempHome home;
        GlobalSettings settings;
        settings.ImportGroupNames = c.importGroupNames;
        TDM dm(home.Path() + "Data/", settings);
        dm.AddGroup("Comics");
        Import("<PWB VERSION=1><CONTENT><TITLE>T</TITLE>" + c.groupElement +
                   "<SCRIPT>s</SCRIPT></CONTENT></PWB>",
               &dm);
        EXPECT_EQ(dm.GroupName(ByTitle("T", &dm).Group), c.expectedGroup);
        EXPECT_EQ(dm.AllGroups().size(), c.expectedGroupCount);
    }
}

TEST_F(BookmarkImporterTest, DroppedRecordLeavesNoGroupBehind) {
    // A record needs both a title and a script, and each of these lacks one. Its group may be
    // created only once the record is certain to be kept, or Ghost would remain as an empty group;
    // GroupIdByName gives 0 for an unknown name.
    BookmarkImportCounts counts = Import(
        "<PWB VERSION=1><CONTENT><TITLE>No script</TITLE><GROUP>Ghost</GROUP></CONTENT>"
        "<CONTENT><GROUP>Ghost</GROUP><SCRIPT>s</SCRIPT></CONTENT></PWB>");
    EXPECT_EQ(counts.dropped, 2);
    EXPECT_TRUE(Titles().empty());
    EXPECT_EQ(Dm().GroupIdByName("Ghost"), 0);
}

TEST_F(BookmarkImporterTest, NewerFormatAsksForAnUpdateAndImportsNothingOfIt) {
    struct Case {
        const char* what;
        std::string text;
        size_t asked;
        std::vector<std::string> titles;
    };
    const std::string record = "<CONTENT><TITLE>T</TITLE><SCRIPT>s</SCRIPT></CONTENT>";
    // The question comes once per file tag with a newer version, not once per record. Version 1.01
    // is still accepted. Inside an accepted file another file tag has no effect, so the record
    // after it is imported without a question.
    const std::vector<Case> cases = {
        {"version 2", "<PWB VERSION=2>" + record + "</PWB>", 1, {}},
        {"two newer files", "<PWB VERSION=2>" + record + "</PWB><PWB VERSION=3></PWB>", 2, {}},
        {"version 1.01 is read", "<PWB VERSION=1.01>" + record + "</PWB>", 0, {"T"}},
        {"newer tag inside an accepted file",
         "<PWB VERSION=1><PWB VERSION=2>" + record + "</PWB>",
         0,
         {"T"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        GlobalSettings settings;
        TDM dm(home.Path() + "Data/", settings);
        // The recorder belongs to the fixture and outlives each row, so earlier questions have to
        // be cleared before they are counted.
        answers_.asked.clear();
        BookmarkImportCounts counts = Import(c.text, &dm);
        EXPECT_EQ(counts.newerVersions, static_cast<int32_t>(c.asked));
        ASSERT_EQ(answers_.asked.size(), c.asked);
        for (const auto& a : answers_.asked) {
            EXPECT_EQ(a.text, "This Bookmark requires a newer version of Pagewren");
            EXPECT_EQ(a.caption, "Please Update Pagewren");
            EXPECT_EQ(a.style, BoxStyle{Buttons::Ok});
        }
        EXPECT_EQ(Titles(&dm), c.titles);
    }
}

TEST_F(BookmarkImporterTest, WithoutQuestionsTheNewerFormatIsOnlyCounted) {
    // Built directly, because the fixture's Import always passes a recorder and could not show the
    // case of a null one.
    TImportPWBookmarks importer(Dm(), nullptr);
    ASSERT_TRUE(importer.LoadFromString("<PWB VERSION=2></PWB>"));
    importer.Parse();
    EXPECT_EQ(importer.Counts().newerVersions, 1);
}

TEST_F(BookmarkImporterTest, MalformedFilesKeepOnlyCompleteRecords) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> titles;
        int32_t parseErrors;
    };
    const std::string good = "<CONTENT><TITLE>Good</TITLE><SCRIPT>s</SCRIPT></CONTENT>";
    // A misplaced end tag costs one error and makes the reader ignore everything up to the next
    // file tag, so even a good record behind it in the same file is lost. A record left open is
    // discarded at the end of its file, and a later end tag in the next file does not revive it. A
    // new record start likewise drops the unfinished one before it.
    const std::vector<Case> cases = {
        {"unknown element is counted",
         "<PWB VERSION=1><CONTENT><TITLE>Good</TITLE><COLOR>red</COLOR><SCRIPT>s</SCRIPT>"
         "</CONTENT></PWB>",
         {"Good"},
         1},
        {"misplaced end tag ignores the rest",
         "<PWB VERSION=1><CONTENT><TITLE>Bad</AUTHOR><SCRIPT>s</SCRIPT></CONTENT>" + good +
             "</PWB>",
         {},
         1},
        {"reading resumes at the next start tag",
         "<PWB VERSION=1><CONTENT><TITLE>Bad</AUTHOR></PWB><PWB VERSION=1>" + good + "</PWB>",
         {"Good"},
         1},
        {"record never closed before the file ends",
         "<PWB VERSION=1><CONTENT><TITLE>Bad</TITLE><SCRIPT>s</SCRIPT></PWB>"
         "<PWB VERSION=1></CONTENT></PWB>",
         {},
         0},
        {"records outside a file", good, {}, 0},
        {"text between tags of a record",
         "<PWB VERSION=1><CONTENT>junk<TITLE>Bad</TITLE><SCRIPT>s</SCRIPT></CONTENT></PWB>",
         {},
         2},
        {"nested record starts afresh",
         "<PWB VERSION=1><CONTENT><TITLE>Lost</TITLE>" + good + "</PWB>",
         {"Good"},
         0},
        {"declaration and line breaks around",
         "<?xml version=\"1.0\"?>\r\n<PWB VERSION=1>\r\n" + good + "\r\n</PWB>\r\n",
         {"Good"},
         0},
        {"only garbage", std::string("\x01<<>>//<</>\xff&amp;&", 18), {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        GlobalSettings settings;
        TDM dm(home.Path() + "Data/", settings);
        Import(c.text, &dm);
        EXPECT_EQ(Titles(&dm), c.titles);
        EXPECT_EQ(lastParseErrors_, c.parseErrors);
    }
}

TEST_F(BookmarkImporterTest, StrayEndOfRecordDoesNotSaveItAgain) {
    // The distributed id makes a second save visible: it would find the stored bookmark and count
    // as an update.
    BookmarkImportCounts counts = Import(
        "<PWB VERSION=1><CONTENT><ID>100000009</ID><TITLE>T</TITLE><SCRIPT>s</SCRIPT></CONTENT>"
        "</CONTENT></PWB>");
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.updated, 0);
}

TEST_F(BookmarkImporterTest, TruncatedFileKeepsExactlyTheRecordsThatEnded) {
    const std::string file =
        "<PWB VERSION=1>"
        "<CONTENT><TITLE>First</TITLE><GROUP>Comics</GROUP><VARIABLES>{a=1}</VARIABLES>"
        "<SCRIPT>download() { one(); }</SCRIPT></CONTENT>"
        "<CONTENT><TITLE>Second</TITLE><SCRIPT>download() { two(); }</SCRIPT></CONTENT>"
        "</PWB>";
    std::vector<size_t> recordEnds;
    for (size_t at = file.find("</CONTENT"); at != std::string::npos;
         at = file.find("</CONTENT", at + 1)) {
        // The end is taken after the 9 characters of the end tag without its closing bracket,
        // because a record already counts as complete when the text stops right there.
        recordEnds.push_back(at + 9);
    }
    const std::vector<std::string> titles = {"First", "Second"};
    const std::vector<std::string> scripts = {"download() { one(); }", "download() { two(); }"};

    // Tries every prefix of the file, from empty to complete, so a cut inside any tag, text or
    // variable is covered.
    for (size_t length = 0; length <= file.size(); ++length) {
        SCOPED_TRACE(file.substr(0, length));
        Import(file.substr(0, length));
        std::vector<Content_Info> all = Dm().AllContent();
        size_t complete = 0;
        while (complete < recordEnds.size() && recordEnds[complete] <= length) ++complete;
        // Stops the test on a mismatch, which also keeps the index below within the two expected
        // titles and scripts.
        ASSERT_EQ(all.size(), complete);
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].Title, titles[i]);
            EXPECT_EQ(all[i].Scripts, scripts[i]);
            // Empties the data module for the next prefix, where the same titles would otherwise
            // be skipped and could hide a wrong import. The loop runs over its own list, so
            // deleting does not disturb it.
            Dm().DeleteContent(all[i].id);
        }
    }
}

}  // namespace
}  // namespace pw::test
