// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exchange/bookmark_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bookmark_fixture.h"
#include "core/storage/storage_error.h"

namespace pw::test {
namespace {

// Runs bookmark file imports against a real TDM database, first for single paths and then for the
// startup run over the given arguments plus update.pwb. Each test writes its input below the home
// folder, calls the import, and compares the returned BookmarkImportResult with the rows left in
// the database. Two more channels are watched along the way: answers_ logs in asked the questions
// the import put, and shown_ collects the status texts sent through status_. Tests for quiet cases
// check that both stay empty or that no result comes back.
class BookmarkImportFileTest : public BookmarkTest {
  protected:
    // A failed write is recorded but does not stop the test, and the path is returned either way.
    // Several cases may use one name in turn, so a later text has to replace the earlier one.
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = home_ / name;
        EXPECT_TRUE(WriteFile(path, text));
        return path;
    }
    std::vector<std::string> shown_;
    // Captures this, so it must not be called after the fixture is gone. It is declared after
    // shown_, the vector it appends to.
    ImportStatusFn status_ = [this](const std::string& s) { shown_.push_back(s); };
};

TEST_F(BookmarkImportFileTest, ImportsAnExistingFileAndReportsWhatItDid) {
    std::vector<std::string> announced;
    // The callback holds a reference to the local vector, so nothing may add content through this
    // database once the test body has ended.
    Dm().OnContentAdded = [&](const Content_Info& info) { announced.push_back(info.Title); };
    Import(File({{"Old", "s"}}));
    // The setup import runs with the same callback in place; clearing here leaves only what the
    // import under test announces.
    announced.clear();
    // Three records give one count each: Old is stored already (skipped), New is new (added), and
    // the one with an empty title is unusable (dropped). The second PWB block has no record, only
    // a mismatched pair of tags.
    std::string path = Write(
        "in.pwb", File({{"Old", "s"}, {"New", "s"}, {"", "s"}}) + "<PWB VERSION=1><X></Y></PWB>");

    BookmarkImportResult r = ImportBookmarkFile(Dm(), path, &answers_, status_);

    EXPECT_TRUE(r.found);
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.path, path);
    EXPECT_EQ(r.counts.added, 1);
    EXPECT_EQ(r.counts.skipped, 1);
    EXPECT_EQ(r.counts.dropped, 1);
    EXPECT_EQ(r.parseErrors, 0);  // outside a record an end tag is not checked
    EXPECT_TRUE(r.error.empty());
    // Skipped and dropped records must not be announced.
    EXPECT_EQ(announced, (std::vector<std::string>{"New"}));
    EXPECT_EQ(shown_, (std::vector<std::string>{"Importing..."}));
}

TEST_F(BookmarkImportFileTest, ArrivalsAreCountedByGroupAndOfferedForSubscription) {
    auto record = [](const std::string& title, const std::string& group) {
        return "<CONTENT><TITLE>" + title + "</TITLE><GROUP>" + group +
               "</GROUP><SCRIPT>s</SCRIPT></CONTENT>";
    };
    // A distributed bookmark is here already and subscribed; the file
    // brings it again.
    const std::string kept = "<CONTENT><TITLE>Kept</TITLE><ID>" +
                             std::to_string(kFirstDistributedId + 1) +
                             "</ID><SCRIPT>s</SCRIPT></CONTENT>";
    Import("<PWB VERSION=1>" + kept + "</PWB>");
    // Subscribing Kept beforehand makes it count as an arrival later without appearing among the
    // unsubscribed.
    Dm().SetSubscribed(kFirstDistributedId + 1, 1);
    const std::string path =
        Write("groups.pwb", "<PWB VERSION=1>" + record("A", "Comics") + record("B", "News") +
                                record("C", "Comics") + kept + "</PWB>");

    BookmarkImportResult r = ImportBookmarkFile(Dm(), path, &answers_, status_);

    const int32_t comics = Dm().GroupIdByName("Comics");
    const int32_t news = Dm().GroupIdByName("News");
    // The Kept record names no GROUP, so the test looks up where it was stored instead of assuming
    // a group.
    const int32_t home = ByTitle("Kept").Group;
    // Groups come in the order the file first names them. C raises the Comics count to 2 instead
    // of adding a second entry, and Kept counts although it was here before.
    EXPECT_EQ(r.groups,
              (std::vector<ImportedGroup>{
                  {comics, "Comics", 2}, {news, "News", 1}, {home, Dm().GroupName(home), 1}}));
    // Ids follow the file order. Kept is absent because it is subscribed already.
    EXPECT_EQ(r.unsubscribed,
              (std::vector<int32_t>{ByTitle("A").id, ByTitle("B").id, ByTitle("C").id}));
    // The total is the sum of the group counts, 2 + 1 + 1 = 4. Only 3 ids are unsubscribed, so the
    // text has to say "3 of them".
    EXPECT_EQ(ImportArrivalText(r),
              "4 bookmarks arrived: 2 in Comics, 1 in News, 1 in " + Dm().GroupName(home) +
                  ". 3 of them are not subscribed yet, so Start Download does not fetch them. "
                  "Subscribe to them now?");

    SubscribeImported(Dm(), r.unsubscribed);
    for (const char* title : {"A", "B", "C", "Kept"})
        EXPECT_EQ(ByTitle(title).Subscribed, 1) << title;
}

TEST_F(BookmarkImportFileTest, ArrivalTextTable) {
    struct Case {
        std::vector<ImportedGroup> groups;
        // The size of this list against the sum of the group counts picks the wording: 3 of 3
        // gives "They are not", 1 of 2 gives "1 of them is not", and none gives "subscribed
        // already".
        std::vector<int32_t> unsubscribed;
        std::string expected;
    };
    // No groups means no text at all. A group with an empty name is shown by its id, as in "group
    // 3".
    const Case cases[] = {
        {{}, {}, ""},
        {{{2, "Comics", 1}},
         {7},
         "1 bookmark arrived: 1 in Comics. It is not subscribed yet, so Start Download does not "
         "fetch it. Subscribe to it now?"},
        {{{2, "Comics", 2}, {3, "", 1}},
         {7, 8, 9},
         "3 bookmarks arrived: 2 in Comics, 1 in group 3. They are not subscribed yet, so Start "
         "Download does not fetch them. Subscribe to them now?"},
        {{{2, "Comics", 2}},
         {7},
         "2 bookmarks arrived: 2 in Comics. 1 of them is not subscribed yet, so Start Download "
         "does not fetch it. Subscribe to it now?"},
        {{{2, "Comics", 2}}, {}, "2 bookmarks arrived: 2 in Comics. They are subscribed already."},
    };
    for (const Case& c : cases) {
        // The other fields keep their defaults, so the expected text must come from these two
        // lists alone.
        BookmarkImportResult r;
        r.groups = c.groups;
        r.unsubscribed = c.unsubscribed;
        EXPECT_EQ(ImportArrivalText(r), c.expected);
    }
}

TEST_F(BookmarkImportFileTest, MissingFileOrFolderIsIgnoredQuietly) {
    // A folder with a fitting name exists at its path, so a bare check for existence would not
    // pass this test.
    std::filesystem::create_directory(home_ / "folder.pwb");
    for (const std::string& path : {home_ / "missing.pwb", home_ / "folder.pwb"}) {
        SCOPED_TRACE(path);
        BookmarkImportResult r = ImportBookmarkFile(Dm(), path, &answers_, status_);
        EXPECT_FALSE(r.found);
        EXPECT_FALSE(r.read);
    }
    // Checked after both paths: a path that is not found gives neither a status text nor a
    // question.
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(answers_.asked.empty());
    EXPECT_TRUE(Titles().empty());
}

TEST_F(BookmarkImportFileTest, DamagedFilesSayWhatWasSkippedAndWhy) {
    const std::string two = File({{"One", "s"}, {"Two", "s"}});
    struct Case {
        const char* what;
        std::string text;
        int32_t added;
        std::string problem;
        // Not the same as added being 0: a well-formed file without records adds nothing, yet this
        // stays false.
        bool nothingRead;
    };
    // The garbage text passes its length, 11, because it holds a zero byte that would otherwise
    // end it. In the case with every reason, 4 is 1 + 1 + 2: the record after the damaged one is
    // counted as outside, together with the one before the start tag.
    const std::vector<Case> cases = {
        {"a whole file", two, 2, "", false},
        {"an empty bookmark file", "<PWB VERSION=1></PWB>", 0, "", false},
        {"garbage",
         std::string("\x7f"
                     "ELF\0\x01<<>>x",
                     11),
         0, "not a bookmark file: it has no <PWB VERSION=1> start tag", true},
        {"empty file", "", 0, "not a bookmark file: it has no <PWB VERSION=1> start tag", true},
        {"a newer format", "<PWB VERSION=2><CONTENT></CONTENT></PWB>", 0,
         "made for a newer version of Pagewren; nothing of it was imported", true},
        {"cut in the first record", two.substr(0, 40), 0,
         "1 record skipped (1 cut off before their end)", true},
        {"cut in the second record", two.substr(0, two.size() - 12), 1,
         "1 record skipped (1 cut off before their end)", false},
        {"records that miss their end tags",
         "<PWB VERSION=1><CONTENT><TITLE>A</TITLE><SCRIPT>s</SCRIPT><CONTENT><TITLE>B</TITLE>"
         "<SCRIPT>s</SCRIPT></PWB>",
         0, "2 records skipped (2 cut off before their end)", true},
        {"every reason at once",
         "<CONTENT></CONTENT><PWB VERSION=1><CONTENT><TITLE>Kept</TITLE><COLOR>red</COLOR>"
         "<SCRIPT>s</SCRIPT></CONTENT><CONTENT><SCRIPT>s</SCRIPT></CONTENT>"
         "<CONTENT><TITLE>Bad</AUTHOR><CONTENT></CONTENT></PWB>",
         1,
         "4 records skipped (1 without title or script, 1 damaged by a misplaced end tag, 2 "
         "outside the file's start and end tags); 1 unknown elements ignored",
         false},
        {"only unknown elements",
         "<PWB VERSION=1><CONTENT><TITLE>T</TITLE><X>y</X><SCRIPT>s"
         "</SCRIPT></CONTENT></PWB>",
         1, "1 unknown elements ignored", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Titles left from the case before would be counted as skipped instead of added.
        for (const Content_Info& info : Dm().AllContent()) Dm().DeleteContent(info.id);
        BookmarkImportResult r = ImportBookmarkFile(Dm(), Write("in.pwb", c.text), &answers_);
        // Even garbage and an empty file count as read; what was wrong with them is told by
        // problem and nothingRead.
        EXPECT_TRUE(r.read);
        EXPECT_EQ(r.counts.added, c.added);
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(r.nothingRead, c.nothingRead);
    }
    // Wherever a file is cut inside a record, that record is reported.
    auto count = [&](const std::string& what, size_t length) {
        size_t n = 0;
        // Counts only matches that lie wholly within the first length characters, so a
        // half-written tag name does not count.
        for (size_t at = two.find(what); at != std::string::npos && at + what.size() <= length;
             at = two.find(what, at + 1))
            ++n;
        return n;
    };
    // Both ends are included, which covers the empty text and the uncut file.
    for (size_t length = 0; length <= two.size(); ++length) {
        SCOPED_TRACE(two.substr(0, length));
        for (const Content_Info& info : Dm().AllContent()) Dm().DeleteContent(info.id);
        BookmarkImportResult r =
            ImportBookmarkFile(Dm(), Write("cut.pwb", two.substr(0, length)), &answers_);
        // The names are searched without their closing ">", so a record is open from the end of
        // "<CONTENT" to the end of "</CONTENT". Cut inside the second record, the counts are 2 and
        // 1.
        const bool open = count("<CONTENT", length) > count("</CONTENT", length);
        // Compares only the beginning of the message. Very short cuts report the absent start tag
        // instead, which must not count as a cut record.
        EXPECT_EQ(r.problem.find("1 record skipped (1 cut off before their end)") == 0, open);
    }
}

TEST_F(BookmarkImportFileTest, StartupImportsArgumentsInOrderThenUpdateFileWhichIsDeleted) {
    std::string a = Write("a.pwb", File({{"Shared", "from a"}, {"A only", "s"}}));
    std::string b = Write("b.pwb", File({{"Shared", "from b"}, {"B only", "s"}}));
    std::string update = Write("update.pwb", File({{"Update", "s"}, {"A only", "s"}}));

    // The missing path stands between two good ones: it yields no result and does not keep b from
    // being imported, so four candidates give three results.
    std::vector<BookmarkImportResult> results =
        RunStartupImports(Dm(), {a, home_ / "missing.pwb", b}, home_.Path(), &answers_, status_);

    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].path, a);
    EXPECT_EQ(results[1].path, b);
    EXPECT_EQ(results[2].path, update);
    EXPECT_EQ(results[2].counts.added, 1);
    // "A only" came in with a.pwb already, so the update file adds just one of its two records.
    EXPECT_EQ(results[2].counts.skipped, 1);
    // The first file to bring a title wins, which makes the order of the arguments matter.
    EXPECT_EQ(ByTitle("Shared").Scripts, "from a");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Shared", "A only", "B only", "Update"}));
    // Only the update file is removed; files named as arguments stay.
    EXPECT_FALSE(std::filesystem::exists(update));
    EXPECT_TRUE(std::filesystem::exists(a));
}

TEST_F(BookmarkImportFileTest, UpdateFileOfANewerFormatAsksOnceAndIsDeleted) {
    std::string update = Write("update.pwb", "<PWB VERSION=2><CONTENT></CONTENT></PWB>");
    std::vector<BookmarkImportResult> results =
        RunStartupImports(Dm(), {}, home_.Path(), &answers_, status_);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].counts.newerVersions, 1);
    EXPECT_EQ(answers_.asked.size(), 1u);
    // Nothing was imported, yet the file goes. It is kept only in the test below, where the
    // database fails.
    EXPECT_FALSE(std::filesystem::exists(update));
}

TEST_F(BookmarkImportFileTest, NoFilesMeansNoResults) {
    EXPECT_TRUE(RunStartupImports(Dm(), {}, home_.Path(), &answers_, status_).empty());
    EXPECT_TRUE(shown_.empty());
}

TEST_F(BookmarkImportFileTest, DatabaseFailureStopsTheImportAndKeepsTheUpdateFile) {
    Dm();  // creates the database
    // Closes the writable database first, so that the read-only one below is the only TDM open on
    // the same folder.
    dm_.reset();
    TDM::Options readOnly;
    readOnly.readOnly = true;
    TDM dm(home_.Path() + "Data/", settings_, readOnly);
    std::string update = Write("update.pwb", File({{"One", "s"}, {"Two", "s"}}));

    std::vector<BookmarkImportResult> results =
        RunStartupImports(dm, {}, home_.Path(), &answers_, status_);

    ASSERT_EQ(results.size(), 1u);
    // The failure comes back in the result instead of as an exception out of RunStartupImports.
    EXPECT_FALSE(results[0].error.empty());
    EXPECT_EQ(results[0].counts.added, 0);
    // The file still holds bookmarks that were not stored, so deleting it would lose them.
    EXPECT_TRUE(std::filesystem::exists(update));
    EXPECT_TRUE(Titles(&dm).empty());
}

}  // namespace
}  // namespace pw::test
