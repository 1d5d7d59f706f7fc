// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage_fixture.h"

namespace pw::test {
namespace {

using Items = std::vector<std::string>;

// Covers the text form of bookmark variables and the storage of bookmarks and groups.
// ParseVariables and FormatVariables are checked against fixed texts and then as a pair, where
// parsing has to undo formatting. The storage tests save a record, change it through the narrower
// setters and load it again, reopening the database where something must outlast a restart. Due
// bookmarks are walked with a cursor: OpenSubscribedTable fixes the moment, then NextDueContent
// hands out one record per call until none is left.
TEST(VariablesTest, StoredTextReadsBackAsDescribed) {
    struct Case {
        std::string text;
        Items items;
    };
    std::vector<Case> cases = {
        {"", {}},
        {"{a=1}{b=\\{x\\}}", {"a=1", "b={x}"}},
        {"{p=C:\\\\dir}", {"p=C:\\dir"}},
        {"{p=C:\\dir}", {"p=C:dir"}},  // a lone backslash is dropped
        {"{TTL=30}{x=\\}\\{}", {"TTL=30", "x=}{"}},
        {"junk{a=1}more{b=2", {"a=1"}},  // outside text and an unclosed item are ignored
        {"{a={b}", {"a={b"}},            // a brace inside an open item is text
        {"\\{a=1}{b=2}", {"b=2"}},       // an escaped brace opens nothing
        {"{}{=}", {"", "="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with a leftover entry to show that parsing replaces the list instead of
        // appending, even for an empty text.
        Items parsed = {"stale"};
        ParseVariables(c.text, parsed);
        EXPECT_EQ(parsed, c.items);
    }
}

// The lists hold the characters the format itself uses, namely braces, backslashes and ready-made
// escapes, plus an empty item and control bytes. Formatting has to escape them so that each item
// comes back byte for byte.
TEST(VariablesTest, AnyListSurvivesFormatThenParse) {
    std::vector<Items> lists = {
        {},
        {"a=1", "b={x}"},
        {"a\\}b", "\\", "\\\\", "{", "}", "x=\\{\\}"},
        {"p=C:\\dir\\", "TTL=30", ""},
        {"marker=<PW-SLASH>", "both=\\<PW-SLASH>\\"},
        {"utf8=\xC3\xA9t\xC3\xA9", "ctl=\r\n\t"},
    };
    for (const Items& list : lists) {
        std::string text = FormatVariables(list);
        SCOPED_TRACE(text);
        Items back;
        ParseVariables(text, back);
        EXPECT_EQ(back, list);
    }
    // Round trips would also pass with some other matching pair of encodings, so these two lines
    // fix the stored form itself.
    EXPECT_EQ(FormatVariables({"a=1", "b={x}"}), "{a=1}{b=\\{x\\}}");
    EXPECT_EQ(FormatVariables({"p=C:\\dir"}), "{p=C:\\\\dir}");
}

// The name ends at the first equals sign, so "A=1=2" has the value "1=2". A missing variable and
// an empty one both give an empty string, and a caller cannot tell them apart.
TEST(VariablesTest, GetVariableMatchesTheWholeName) {
    struct Case {
        Items list;
        std::string name;
        std::string value;
    };
    std::vector<Case> cases = {
        {{"TTL=30"}, "TTL", "30"},
        {{"TTLX=5", "TTL=30"}, "TTL", "30"},  // a longer name is another variable
        {{"TTLX=5"}, "TTL", ""},
        {{"ttl=30"}, "TTL", ""},  // names are case-sensitive
        {{"A=1=2"}, "A", "1=2"},
        {{"A=", "A=2"}, "A", ""},  // the first match wins, even when empty
        {{"A"}, "A", ""},
        {{}, "A", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " in " + FormatVariables(c.list));
        EXPECT_EQ(GetVariable(c.list, c.name), c.value);
    }
}

class ContentTest : public StorageTest {};

TEST_F(ContentTest, SaveContentFollowsTheIdOfTheRecord) {
    TDM& dm = Dm();
    std::vector<int32_t> added;
    // Records ids in the order of insertion, so the final comparison also shows that updates and
    // refused saves raise no notice.
    dm.OnContentAdded = [&](const Content_Info& info) { added.push_back(info.id); };

    // id 0 always adds.
    Content_Info a = Bookmark("Daily Strip");
    Content_Info b = Bookmark("Daily Strip");
    dm.SaveContent(a);
    dm.SaveContent(b);
    EXPECT_GT(a.id, 0);
    EXPECT_GT(b.id, a.id);

    // id -1 adds only when no title matches, ignoring case.
    Content_Info c = Bookmark("DAILY strip", -1);
    dm.SaveContent(c);
    // The id still being -1 tells the caller that nothing was added; a successful add puts the new
    // id into the record.
    EXPECT_EQ(c.id, -1);
    Content_Info d = Bookmark("Weekly Strip", -1);
    dm.SaveContent(d);
    EXPECT_GT(d.id, b.id);

    // A local id that does not exist writes nothing.
    Content_Info e = Bookmark("Ghost", 123);
    e.NextDownloadDate = 37622;
    // 90000 seconds is one day of 86400 plus 3600, so it folds to 01:00:00 on the next day. The
    // folding is done in the caller's record even though no row is written.
    e.NextDownloadTime = 90000;
    dm.SaveContent(e);
    EXPECT_EQ(e.id, 123);
    EXPECT_EQ(e.NextDownloadDate, 37623);  // only the time was folded
    EXPECT_EQ(e.NextDownloadTime, 3600);
    EXPECT_FALSE(dm.LoadContent(123));

    // A distributed id is added under that id, then updated.
    Content_Info f = Bookmark("Shared", 100000005);
    dm.SaveContent(f);
    EXPECT_EQ(f.id, 100000005);
    f.Author = "New author";
    dm.SaveContent(f);
    std::optional<Content_Info> probe = dm.LoadContent(100000005);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->Author, "New author");

    // An existing local id is updated.
    a.Title = "Renamed";
    dm.SaveContent(a);
    probe = dm.LoadContent(a.id);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->Title, "Renamed");

    EXPECT_EQ(added, (std::vector<int32_t>{a.id, b.id, d.id, 100000005}));
    // Four rows: the two Daily Strips, of which one is now renamed, Weekly Strip and Shared.
    EXPECT_EQ(dm.AllContent().size(), 4u);
}

TEST_F(ContentTest, EveryFieldRoundTripsWithTimeFoldedAndTextsCut) {
    TDM& dm = Dm();
    Content_Info info;
    static const char kScript[] = "bytes \x00\xff\xfe kept\r\n\xC3";  // not text at all
    // Needs the explicit length because the bytes contain a zero, where construction from the
    // pointer alone would stop. The subtraction leaves out the literal's own terminator.
    info.Scripts = std::string(kScript, sizeof kScript - 1);
    info.Variables = {"TTL=45", "x={y}"};
    info.Author = std::string(200, 'a');
    // 127 letters plus two bytes make 129. A cut at 128 would split the last letter, so the whole
    // letter is dropped and 127 bytes remain.
    info.Title = std::string(127, 't') + "\xC3\xA9";  // a two-byte letter across the size
    info.Group = 7;
    info.Subscribed = 1;
    info.LastCounter = -3;
    info.LastDownloaded = 37600;
    info.LastDownloadTime = 86399;
    info.NextDownloadDate = 37622;
    info.NextDownloadTime = 90000;
    info.ArchiveDays = 9;
    info.OffsetDays = -2;
    info.FeaturesDays = 0x7f;
    info.HandlingType = 128;
    info.FileType = 4098;
    info.Routines = 5;
    dm.SaveContent(info);

    const std::optional<Content_Info> loaded = dm.LoadContent(info.id);
    ASSERT_TRUE(loaded);
    const Content_Info& back = *loaded;
    // Copied after the save so that it carries the assigned id; the lines below set just the
    // fields that storage cuts, folds or derives.
    Content_Info expected = info;
    expected.Title = std::string(127, 't');
    expected.Author = std::string(128, 'a');
    expected.NextDownloadDate = 37623;
    expected.NextDownloadTime = 3600;
    expected.TTL = 45;
    EXPECT_EQ(back, expected);

    Content_Info copy;
    TDM::CopyContentInfo(back, copy);
    EXPECT_EQ(copy, back);
}

// A numeric TTL variable wins over the setting. Text that is no number, an empty value or a longer
// name such as TTLX falls back to the 75 set here.
TEST_F(ContentTest, TtlComesFromTheVariableOrTheSetting) {
    settings_.RSS_TTL = 75;
    struct Case {
        Items variables;
        int32_t ttl;
    };
    std::vector<Case> cases = {
        {{}, 75}, {{"TTL=30"}, 30}, {{"TTL=abc"}, 75}, {{"TTL="}, 75}, {{"TTLX=5"}, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatVariables(c.variables));
        Content_Info info = Bookmark("Feed");
        info.Variables = c.variables;
        Dm().SaveContent(info);
        const std::optional<Content_Info> back = Dm().LoadContent(info.id);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->TTL, c.ttl);
    }
}

// Ids of local bookmarks stay below the distributed range and are never
// handed out twice, also after a restart.
TEST_F(ContentTest, LocalIdsNeverReachDistributedOnesNorComeBack) {
    TDM& dm = Dm();
    Content_Info shared = Bookmark("Shared", 100000007);
    dm.SaveContent(shared);
    Content_Info one = Bookmark("One");
    Content_Info two = Bookmark("Two");
    dm.SaveContent(one);
    dm.SaveContent(two);
    // The next local id is not the highest id plus one: 100000007 is already stored, yet the count
    // starts at 1.
    EXPECT_EQ(one.id, 1);
    EXPECT_EQ(two.id, 2);

    int32_t viewed = 0;
    bool replaced = false;
    // Leaves an item under the second bookmark's id. If that id were given out again, the item
    // would show up under the new bookmark.
    dm.WriteRetrieved("two.gif", two.id, kToday, 0, "Two", "", viewed, replaced);
    dm.DeleteContent(two.id);

    // After the deletion the highest local id in use is 1, so the 3 expected below requires that
    // the numbering itself was kept in the database.
    TDM& again = Reopen();
    Content_Info three = Bookmark("Three");
    again.SaveContent(three);
    EXPECT_EQ(three.id, 3) << "the deleted bookmark's id stays with its items";
    EXPECT_EQ(again.ListContent(kToday).size(), 0u) << "the old items do not join the new one";
    EXPECT_EQ(again.ContentCount().maxid, 100000007);
    EXPECT_EQ(again.ContentCount().countid, 3);
}

TEST_F(ContentTest, DownloadStateVariablesGroupAndSubscription) {
    TDM& dm = Dm();
    Content_Info info = Bookmark("Strip");
    dm.SaveContent(info);

    // The time of the next download comes before its date. Two days and 60 seconds added to day
    // 37622 fold into day 37624 at second 60.
    dm.SaveDownloadState(info.id, 37622, 12, 7200, 86400 * 2 + 60, 37622);
    // Replaces the whole list, and the TTL of 15 seen after loading follows from it.
    dm.SaveVariables(info.id, {"CHANGESITE=http://x/", "TTL=15"});
    dm.SetContentGroup(info.id, 4);
    dm.SetSubscribed(info.id, 0);
    // Missing rows are no error.
    dm.SaveDownloadState(999, 1, 1, 1, 1, 1);
    dm.SaveVariables(999, {"a=1"});
    dm.SetContentGroup(999, 4);
    dm.SetSubscribed(999, 1);
    dm.DeleteContent(999);

    const std::optional<Content_Info> back = dm.LoadContent(info.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->LastDownloaded, 37622);
    EXPECT_EQ(back->LastCounter, 12);
    EXPECT_EQ(back->LastDownloadTime, 7200);
    EXPECT_EQ(back->NextDownloadDate, 37624);
    EXPECT_EQ(back->NextDownloadTime, 60);
    EXPECT_EQ(back->Variables, (Items{"CHANGESITE=http://x/", "TTL=15"}));
    EXPECT_EQ(back->TTL, 15);
    EXPECT_EQ(back->Group, 4);
    EXPECT_EQ(back->Subscribed, 0);

    dm.DeleteContent(info.id);
    EXPECT_FALSE(dm.LoadContent(info.id));
}

// A row is due when its day is past, whatever its time, or when it is the same day and its time is
// not later than the given one. At 3600 the row at 3600 is taken and the one at 3601 is not.
// Unsubscribed rows stay out however old they are.
TEST_F(ContentTest, SubscribedTableTakesDueRowsWithInclusiveTime) {
    struct Row {
        const char* title;
        int32_t subscribed;
        DayNumber date;
        int32_t time;
        bool due;
    };
    std::vector<Row> rows = {
        {"day before, late", 1, 37621, 86399, true},
        {"today at 01:00:00", 1, 37622, 3600, true},
        {"today at 01:00:01", 1, 37622, 3601, false},
        {"today at midnight", 1, 37622, 0, true},
        {"tomorrow", 1, 37623, 0, false},
        {"long ago, unsubscribed", 0, 30000, 0, false},
    };
    TDM& dm = Dm();
    for (const Row& r : rows) {
        Content_Info info = Bookmark(r.title);
        info.Subscribed = r.subscribed;
        info.NextDownloadDate = r.date;
        info.NextDownloadTime = r.time;
        dm.SaveContent(info);
    }
    dm.OpenSubscribedTable(37622, 37622, 3600);
    std::vector<std::string> handed;
    while (const std::optional<Content_Info> info = dm.NextDueContent())
        handed.push_back(info->Title);
    std::vector<std::string> expected;
    for (const Row& r : rows) {
        if (r.due) expected.push_back(r.title);
    }
    // Also checks the order: rows come out as they were saved.
    EXPECT_EQ(handed, expected);
}

TEST_F(ContentTest, NextDueContentHandsOutEachRowOnceAndNotesFeeds) {
    TDM& dm = Dm();
    EXPECT_FALSE(dm.NextDueContent()) << "nothing is open";

    dm.OpenSubscribedTable(kToday, kToday, 3600);
    EXPECT_FALSE(dm.NextDueContent()) << "empty result";
    EXPECT_EQ(dm.LastSubscribedId(), -1);

    std::vector<int32_t> ids;
    for (int32_t fileType : {kFileTypeDaily, kFileTypeDaily, kFileTypeFeed, kFileTypeDaily}) {
        Content_Info b = Bookmark("B" + std::to_string(ids.size()));
        b.FileType = fileType;
        b.Variables = {"TTL=20"};
        dm.SaveContent(b);
        ids.push_back(b.id);
    }
    // Cleared so that a later true can only come from this run. It must still be false at the
    // second row and true at the end, so handing out the feed sets it, not opening the table.
    settings_.FeedSeen = false;
    dm.OpenSubscribedTable(kToday, kToday, 3600);
    std::vector<int32_t> handed;
    // The processors change rows while the run walks them.
    dm.DeleteContent(ids[3]);
    while (const std::optional<Content_Info> info = dm.NextDueContent()) {
        handed.push_back(info->id);
        EXPECT_EQ(dm.LastSubscribedId(), info->id);
        EXPECT_EQ(info->TTL, 20);
        // Moves the row to the next day while the walk is under way. That must neither end the
        // walk nor hand the row out again.
        dm.SaveDownloadState(info->id, kToday, 1, 3600, 3600, kToday + 1);
        if (info->id == ids[1]) {
            EXPECT_FALSE(settings_.FeedSeen);
        }
    }
    // The fourth bookmark was deleted after the table was opened, and it is skipped instead of
    // being returned from an old result.
    EXPECT_EQ(handed, (std::vector<int32_t>{ids[0], ids[1], ids[2]}));
    EXPECT_TRUE(settings_.FeedSeen);
    EXPECT_FALSE(dm.NextDueContent());

    // Opening again starts over with what is due now.
    dm.OpenSubscribedTable(kToday + 1, kToday + 1, 3600);
    EXPECT_EQ(dm.LastSubscribedId(), -1);
    handed.clear();
    while (const std::optional<Content_Info> info = dm.NextDueContent()) handed.push_back(info->id);
    // The walk above set these three to 3600 on the next day, which is exactly the moment opened
    // here, so the inclusive limit makes them due again.
    EXPECT_EQ(handed.size(), 3u);
}

TEST_F(ContentTest, GroupsAreFoundByIdAndByNameIgnoringCase) {
    TDM& dm = Dm();
    int32_t comics = dm.AddGroup("Comics");
    int32_t news = dm.AddGroup(std::string(70, 'n'));
    // Id 1 is already taken in a fresh database by the General group, which is looked up below.
    EXPECT_GT(comics, 1);
    EXPECT_GT(news, comics);
    // Group names are cut to 64 bytes: 70 letters went in.
    EXPECT_EQ(dm.GroupName(news), std::string(64, 'n'));
    EXPECT_EQ(dm.GroupIdByName("COMICS"), comics);
    EXPECT_EQ(dm.GroupIdByName("general"), 1);
    // 0 means that no group has the name, so it is not usable as a group id.
    EXPECT_EQ(dm.GroupIdByName("Nothing"), 0);

    dm.RenameGroup("Funnies", comics);
    dm.SetGroupParent(news, comics);
    // Renaming, moving or deleting a group that does not exist is silently ignored; the count of
    // three below shows that no row was created.
    dm.RenameGroup("x", 999);
    dm.SetGroupParent(999, 1);
    dm.DeleteGroup(999);
    std::vector<GroupRow> groups = dm.AllGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1].Group, "Funnies");
    // A group added without a parent has 0 here, and renaming it leaves that alone.
    EXPECT_EQ(groups[1].Parent, 0);
    EXPECT_EQ(groups[2].Parent, comics);

    dm.DeleteGroup(comics);
    EXPECT_EQ(dm.GroupName(comics), "");
    // Comics had a lower id than the news group, so a result above news shows that the gap was not
    // filled.
    EXPECT_GT(dm.AddGroup("Later"), news) << "a deleted group's id is not given again";
}

}  // namespace
}  // namespace pw::test
