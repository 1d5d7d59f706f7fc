// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/storage/tdm_impl.h"
#include "storage_fixture.h"

namespace pw::test {
namespace {

// Checks the table of retrieved items and the list of new items kept beside it. A write through
// WriteRetrieved goes to the table and, unless the item is hidden, also into RetrievedItems(),
// while FillRetrievedList takes the items downloaded on a given day from the table. Look-ups, day
// views, calendar counts, cleanup and the title search answer from the table, so the tests compare
// both sides after a change. Each item has a content day, passed by the caller, and a download
// day, taken from clock_. Two further tests drive RetrievedList alone, for its order, replacing
// and held updates.
constexpr DayNumber k5Jan2003 = 37626;

class RetrievedTest : public StorageTest {
  protected:
    int32_t AddBookmark(const std::string& title) {
        Content_Info info = Bookmark(title);
        Dm().SaveContent(info);
        return info.id;
    }
    // Shortens WriteRetrieved for tests that do not care about its two outputs: the viewed state
    // handed back ends in the local copy, and replaced is dropped. The title is the fixed word
    // "Title", so a test that sees a bookmark's name got it from the bookmark.
    int32_t Write(int32_t contentId, DayNumber contentDate, int32_t flags, int32_t viewed = 0,
                  const std::string& file = "f.gif", const std::string& output = "<p>") {
        bool replaced = false;
        return Dm().WriteRetrieved(file, contentId, contentDate, flags, "Title", output, viewed,
                                   replaced);
    }
    // Ids in the order the list shows them, which is by TitleDate and not by the order of writing.
    std::vector<int32_t> ListIds() {
        std::vector<int32_t> ids;
        for (const RetrievedListRow& row : Dm().RetrievedItems().SortedRows())
            ids.push_back(row.id);
        return ids;
    }
};

TEST_F(RetrievedTest, SecondWriteOfADayAddsOrReplacesByTheReplaceBit) {
    struct Case {
        const char* name;
        int32_t flags;
        size_t rows;
        bool replaced;
        int32_t viewedBack;
    };
    // viewedBack is what the second write returns in viewed. The extra bit 64 checks that the
    // flags are stored whole and that the replace bit is tested alone, not by comparing the full
    // value.
    std::vector<Case> cases = {
        {"plain", 0, 2, false, 0},
        {"replace", kRetrievedReplace, 1, true, 1},
        {"replace, other bits kept", kRetrievedReplace | 64, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty store. It has to be closed before its folder is deleted;
        // the next use of Dm() opens a new one.
        Close();
        DeleteFolderTree(DataPath());
        int32_t strip = AddBookmark(std::string("Strip ") + c.name);

        clock_->Set({kToday - 3, 0});
        int32_t viewed = 1;
        // Starts as true so that the false expected below must have been written by the call.
        bool replaced = true;
        int32_t first = Dm().WriteRetrieved("old.gif", strip, kToday - 3, c.flags, "Strip", "old",
                                            viewed, replaced);
        EXPECT_FALSE(replaced);
        EXPECT_EQ(viewed, 1);

        // The clock moves on while the content day stays the same, so the second write has another
        // download day than the first.
        clock_->Set({kToday, 3600});
        viewed = 0;
        int32_t second = Dm().WriteRetrieved("new.gif", strip, kToday - 3, c.flags, "Strip", "new",
                                             viewed, replaced);
        EXPECT_EQ(replaced, c.replaced);
        // On a replace the call hands back the viewed state of the row it took over, here the 1 of
        // the first write, although the rewritten row itself is stored as not viewed. Without a
        // replace the 0 passed in comes back.
        EXPECT_EQ(viewed, c.viewedBack);
        // A replace keeps the row's id; without it the second write makes a new row.
        EXPECT_EQ(second == first, c.replaced);

        // Looks up by content day, which both writes share: two rows when adding, one when
        // replacing.
        std::vector<RetrievedRow> day = Dm().DateContent(kToday - 3);
        ASSERT_EQ(day.size(), c.rows);
        EXPECT_EQ(Dm().RetrievedItems().Size(), c.rows);
        const RetrievedListRow* entry = Dm().RetrievedItems().Find(second);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Dm().RetrievedOutput(entry->id), "new");
        EXPECT_EQ(entry->Viewed, 0);
        EXPECT_EQ(entry->Flags, c.flags);

        // The rewritten row belongs to today's downloads now.
        std::vector<RetrievedRow> today = Dm().ListContent(kToday);
        ASSERT_EQ(today.size(), 1u);
        EXPECT_EQ(today[0].id, second);
        EXPECT_EQ(today[0].Viewed, 0);
        EXPECT_EQ(today[0].File, "new.gif");
        // Looks up by download day. When adding, the old row is still there, 2 - 1 = 1; when
        // replacing, the single row has moved to today, 1 - 1 = 0.
        EXPECT_EQ(Dm().ListContent(kToday - 3).size(), c.rows - 1);

        const std::optional<RetrievedRow> found = Dm().FindRetrieved(strip, kToday - 3);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->id, first) << "look-ups find the first row in id order";
    }
}

// The look-up of a bookmark's days at once answers as one FindRetrieved per day.
TEST_F(RetrievedTest, DaysLookupFindsTheFirstItemOfEachDayInTheRange) {
    const int32_t strip = AddBookmark("Strip");
    const int32_t other = AddBookmark("Other");
    // Two items on the first day of the range: the look-up must give the earlier one, a.gif.
    const int32_t first = Write(strip, kToday - 3, 0, 0, "a.gif");
    Write(strip, kToday - 3, 0, 0, "b.gif");
    const int32_t last = Write(strip, kToday - 1, kRetrievedHidden, 1, "c.gif");
    Write(strip, kToday, 0, 0, "d.gif");      // after the range
    Write(strip, kToday - 4, 0, 0, "e.gif");  // before it
    Write(other, kToday - 2, 0, 0, "f.gif");
    // Both end days belong to the range. The day between them has an item of the other bookmark
    // only and gives no row at all, so the result has two rows and not three.
    const std::vector<RetrievedRow> rows = Dm().FindRetrievedDays(strip, kToday - 3, kToday - 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, first);
    EXPECT_EQ(rows[0].Content_Date, kToday - 3);
    EXPECT_EQ(rows[0].File, "a.gif");
    EXPECT_EQ(rows[1].id, last);
    EXPECT_EQ(rows[1].Content_Date, kToday - 1);
    // Hidden items are part of this look-up, unlike in the list of new items.
    EXPECT_EQ(rows[1].Flags, kRetrievedHidden);
    EXPECT_EQ(rows[1].Viewed, 1);
    for (const RetrievedRow& row : rows) {
        const std::optional<RetrievedRow> one = Dm().FindRetrieved(strip, row.Content_Date);
        ASSERT_TRUE(one);
        EXPECT_EQ(one->id, row.id);
        EXPECT_EQ(one->Output, row.Output);
    }
    // The other bookmark's single item lies one day before this range.
    EXPECT_TRUE(Dm().FindRetrievedDays(other, kToday - 1, kToday).empty());
}

TEST_F(RetrievedTest, HiddenItemIsRecordedButNeverListed) {
    int32_t strip = AddBookmark("Strip");
    int32_t id = Write(strip, kToday, kRetrievedHidden, 0, "h.gif", "hidden");
    EXPECT_TRUE(Dm().RetrievedItems().Empty());
    const std::optional<RetrievedRow> found = Dm().FindRetrieved(strip, kToday);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, id);
    EXPECT_EQ(found->Flags, kRetrievedHidden);
    EXPECT_EQ(found->Output, "hidden");
    // The item was downloaded today, so the fill meets it and has to leave it out by its flag,
    // just as the write did.
    Dm().FillRetrievedList(kToday);
    EXPECT_TRUE(Dm().RetrievedItems().Empty());
}

TEST_F(RetrievedTest, FindAndViewedLookupsOfAMissingItemHandBackNothing) {
    // No bookmark and no item exist yet. Nothing found is an empty result, which keeps it apart
    // from an item whose viewed state is 0.
    EXPECT_FALSE(Dm().FindRetrieved(1, kToday));
    EXPECT_EQ(Dm().GetRetrievedViewed(1, kToday), std::nullopt);

    int32_t strip = AddBookmark("Strip");
    Write(strip, kToday, 0, 1);
    EXPECT_EQ(Dm().GetRetrievedViewed(strip, kToday), 1);
    EXPECT_EQ(Dm().GetRetrievedViewed(strip, kToday + 1), std::nullopt);
}

TEST_F(RetrievedTest, MarkViewedUpdatesWhatHoldsTheItemAndRefreshesTheShownDay) {
    int32_t strip = AddBookmark("Strip");
    int32_t listed = Write(strip, kToday, 0);
    int32_t unlisted = Write(strip, kToday - 1, kRetrievedHidden);
    int refreshes = 0;
    Dm().OnDateContentChanged = [&] { ++refreshes; };
    // Makes today the shown day; a change to an item of another day should not cause a refresh.
    Dm().SetCalendarDay(kToday);

    Dm().MarkViewed(listed, kToday);
    Dm().MarkViewed(unlisted, kToday - 1);
    Dm().MarkViewed(12345, kToday);  // missing: nothing happens but the refresh

    EXPECT_EQ(Dm().RetrievedItems().Find(listed)->Viewed, 1);
    EXPECT_EQ(Dm().RetrievedItems().Find(unlisted), nullptr);
    // The hidden item has no entry in the list, so its new state can be seen in the table alone.
    EXPECT_EQ(Dm().GetRetrievedViewed(strip, kToday - 1), 1);
    // Three calls were made, two of them for the shown day: the listed item and the missing one.
    EXPECT_EQ(refreshes, 2);
}

TEST_F(RetrievedTest, FillTakesTodaysVisibleItemsOfExistingBookmarks) {
    settings_.DateFormat = "m/d/yy";
    int32_t strip = AddBookmark("Daily Strip");
    int32_t alpha = AddBookmark("alpha");
    int32_t gone = AddBookmark("Gone");
    // 16 characters of folder, 100 of name and 4 of extension make 120, well over the 80 that the
    // list keeps.
    std::string longFile = "/home/u/Content/" + std::string(100, 'x') + ".gif";
    // The content day is 5 January but the download is today's. The fill goes by the download day,
    // so this item belongs in the list.
    Write(strip, k5Jan2003, 0, 1, longFile, "strip");
    Write(alpha, kToday, 0, 0, "a.gif", "alpha");
    Write(gone, kToday, 0, 0, "g.gif", "gone");
    Write(strip, kToday, kRetrievedHidden, 0, "h.gif", "hidden");
    // Set back for one write, so that this item counts as downloaded yesterday and must stay out.
    clock_->Set({kToday - 1, 0});
    Write(strip, kToday - 1, 0, 0, "y.gif", "yesterday");
    clock_->Set({kToday, 0});
    Dm().DeleteContent(gone);

    // Starts with a fresh store object, so what the list holds afterwards comes from the fill and
    // not from the writes above. The OnChanged handler has to be set after this.
    Reopen();
    int changes = 0;
    Dm().RetrievedItems().OnChanged = [&] { ++changes; };
    Dm().FillRetrievedList(kToday);
    EXPECT_EQ(changes, 1) << "one notice for the whole fill";

    const RetrievedList& list = Dm().RetrievedItems();
    // Two of five remain: the item of the deleted bookmark, the hidden one and yesterday's are
    // left out.
    ASSERT_EQ(list.Size(), 2u);
    // Case is ignored in the order; by plain bytes the capital D of "Daily Strip" would come
    // first.
    EXPECT_EQ(list.SortedAt(0).TitleDate, "alpha (1/1/03)");
    const RetrievedListRow& row = list.SortedAt(1);
    EXPECT_EQ(row.TitleDate, "Daily Strip (1/5/03)");
    EXPECT_EQ(row.Viewed, 1);
    EXPECT_EQ(Dm().RetrievedOutput(row.id), "strip") << "read from the table when shown";
    // The list entry holds just the first 80 characters, so code that needs the real path has to
    // take it from the table.
    EXPECT_EQ(row.File, longFile.substr(0, 80));
    EXPECT_EQ(Dm().DateContent(k5Jan2003).at(0).File, longFile) << "the table keeps it whole";

    // Filling again adds no second entry for the same item.
    Dm().FillRetrievedList(kToday);
    EXPECT_EQ(list.Size(), 2u);
}

// The fill of the list of new items must not read the table's pages, which
// carry every item's Output inline: a store made before the day list index
// gains it on open, and the fill's plan reads that index alone.
TEST_F(RetrievedTest, TheFillReadsOnlyTheDayListIndexWhichAnOlderStoreGainsOnOpen) {
    const int32_t strip = AddBookmark("Strip");
    // A large Output, the kind of data a fill should not have to load.
    const int32_t kept = Write(strip, kToday, 0, 1, "kept.gif", std::string(5000, 'o'));
    Close();
    // Runs one statement on a separate connection and returns the last column of each row, one per
    // line, with NULL as an empty line. For EXPLAIN QUERY PLAN the last column is the readable
    // detail; a statement without rows, such as DROP INDEX, gives an empty string.
    auto raw = [&](const char* sql) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
        std::string out;
        sqlite3_stmt* q = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &q, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (sqlite3_step(q) == SQLITE_ROW) {
            const int last = sqlite3_column_count(q) - 1;
            const auto* text = sqlite3_column_text(q, last);
            out += text ? reinterpret_cast<const char*>(text) : "";
            out += '\n';
        }
        sqlite3_finalize(q);
        sqlite3_close(db);
        return out;
    };
    raw("DROP INDEX Retrieved_Day_List");
    // quote() turns Output into printable text, so the contents can be compared before and after
    // the index is added.
    const std::string rowsBefore = raw("SELECT quote(Output) || File || Viewed FROM Retrieved");

    Reopen();
    EXPECT_EQ(raw("SELECT name FROM sqlite_master WHERE name = 'Retrieved_Day_List'"),
              "Retrieved_Day_List\n");
    EXPECT_EQ(raw("SELECT quote(Output) || File || Viewed FROM Retrieved"), rowsBefore);
    const std::string plan = raw((std::string("EXPLAIN QUERY PLAN ") + kFillListSql).c_str());
    // A covering index holds every column the query needs, so SQLite does not go to the table. A
    // column added to the fill's query but not to the index would break this check.
    EXPECT_NE(plan.find("USING COVERING INDEX Retrieved_Day_List"), std::string::npos) << plan;
    // SQLite reports a temporary B-tree when it has to sort by itself. Its absence means that the
    // query asks for no order the index does not already give.
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << "sorted by SQLite: " << plan;

    Dm().FillRetrievedList(kToday);
    ASSERT_EQ(ListIds(), std::vector<int32_t>{kept});
    EXPECT_EQ(Dm().RetrievedItems().SortedAt(0).File, "kept.gif");
    EXPECT_EQ(Dm().RetrievedItems().SortedAt(0).Viewed, 1);
}

TEST_F(RetrievedTest, DeleteRetrievedLeavesTheListAndTheOtherRows) {
    int32_t strip = AddBookmark("Strip");
    int32_t a = Write(strip, kToday, 0);
    int32_t b = Write(strip, kToday, 0);
    Dm().DeleteRetrieved(a);
    // No such row: the call passes without an error and changes nothing.
    Dm().DeleteRetrieved(999);
    std::vector<RetrievedRow> rows = Dm().DateContent(kToday);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, b);
    // The list still has the deleted item's entry, so an id taken from the list may have no row in
    // the table any more. Both entries have the same title and day, which leaves the id to order
    // them.
    EXPECT_EQ(ListIds(), (std::vector<int32_t>{a, b}));
}

TEST_F(RetrievedTest, OutputBytesComeBackExactly) {
    int32_t strip = AddBookmark("Strip");
    static const char kBytes[] = "<html>\x00\x01\xff\xfe\r\n\xC3";
    // The length is given because the bytes contain a zero: built from the pointer alone, the
    // string would end after "<html>". The - 1 drops the terminator the compiler adds.
    std::string output(kBytes, sizeof kBytes - 1);
    Write(strip, kToday, 0, 0, "f", output);
    const std::optional<RetrievedRow> found = Dm().FindRetrieved(strip, kToday);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Output, output);
    EXPECT_EQ(Dm().RetrievedOutput(found->id), output);
    // An id without a row gives no value, which differs from an item with an empty output.
    EXPECT_EQ(Dm().RetrievedOutput(found->id + 1), std::nullopt);
}

TEST_F(RetrievedTest, CalendarAndCleanupQueriesIncludeBothEnds) {
    int32_t strip = AddBookmark("Strip");
    int32_t other = AddBookmark("Other");
    std::vector<int32_t> stripIds;
    // One item a day for five days, of which only that of day 102 is viewed.
    for (DayNumber day = 100; day <= 104; ++day) {
        stripIds.push_back(Write(strip, day, 0, day == 102 ? 1 : 0, "s" + std::to_string(day)));
    }
    Write(other, 102, 0, 0);
    Write(other, 102, 0, 0);

    std::vector<CalendarDateCount> counts = Dm().CalendarDates(101, 103);
    // Each entry is viewed state, day and count. Day 102 has two entries, because the two unviewed
    // items of the other bookmark are counted apart from the viewed one of this bookmark. Days 100
    // and 104 lie outside the range.
    std::vector<CalendarDateCount> expected = {{0, 101, 1}, {0, 102, 2}, {1, 102, 1}, {0, 103, 1}};
    EXPECT_EQ(counts, expected);
    EXPECT_TRUE(Dm().CalendarDates(105, 200).empty());

    std::vector<int32_t> ids;
    std::vector<std::string> files;
    // Takes the bookmark's items up to and including the day given, so 100, 101 and 102. The other
    // bookmark's items of day 102 are not in it.
    for (const CleanupItem& item : Dm().DiskCleanupRetrievedList(strip, 102)) {
        ids.push_back(item.id);
        files.push_back(item.File);
    }
    // Sorted here, so the test does not fix the order in which the cleanup list comes.
    std::sort(ids.begin(), ids.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{stripIds[0], stripIds[1], stripIds[2]}));
    EXPECT_EQ(files, (std::vector<std::string>{"s100", "s101", "s102"}));
}

TEST_F(RetrievedTest, DayViewIsInFileOrderWithTitlesOfLiveBookmarks) {
    int32_t strip = AddBookmark("Strip");
    int32_t gone = AddBookmark("Gone");
    Write(strip, kToday, 0, 0, "b.gif");
    Write(gone, kToday, 0, 0, "A.gif");
    Write(strip, kToday, 0, 0, "c.gif");
    Write(strip, kToday + 1, 0, 0, "a0.gif");
    Dm().DeleteContent(gone);

    std::vector<RetrievedRow> rows = Dm().DateContent(kToday);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].File, "A.gif");
    EXPECT_EQ(rows[0].Title, "") << "the deleted bookmark's item keeps its data";
    EXPECT_EQ(rows[0].Content_Id, gone);
    EXPECT_EQ(rows[1].File, "b.gif");
    // The writes passed "Title", so this name was read from the bookmark. That is also why the
    // title is empty once the bookmark is gone.
    EXPECT_EQ(rows[1].Title, "Strip");
    EXPECT_EQ(rows[1].Download_Date, kToday);
    EXPECT_EQ(rows[2].File, "c.gif");
    // All four items were downloaded today, including the one whose content day is tomorrow. The
    // one of the deleted bookmark falls out, which leaves three.
    EXPECT_EQ(Dm().ListContent(kToday).size(), 4u - 1u) << "the join drops it";
}

TEST_F(RetrievedTest, ContentCountOfAnEmptyTableIsZero) {
    ContentCountResult count = Dm().ContentCount();
    // The highest id of a table without rows is handed back as 0, so callers need no special case
    // for an empty store.
    EXPECT_EQ(count.maxid, 0);
    EXPECT_EQ(count.countid, 0);
}

TEST(RetrievedListTest, SortedViewFollowsTitleDateIgnoringCase) {
    RetrievedList list;
    int changes = 0;
    list.OnChanged = [&] { ++changes; };
    auto row = [](int32_t id, const std::string& titleDate, int32_t bookmark, DayNumber day) {
        RetrievedListRow r;
        r.id = id;
        r.TitleDate = titleDate;
        r.Content_Id = bookmark;
        r.Content_Date = day;
        return r;
    };
    list.Put(row(5, "beta (1/1/03)", 1, 10), false);
    list.Put(row(3, "Beta (1/1/03)", 2, 10), false);
    list.Put(row(9, "alpha (1/2/03)", 3, 11), false);
    list.Put(row(4, "Zulu", 4, 12), false);
    // Outside a held update each Put gives a notice of its own.
    EXPECT_EQ(changes, 4);
    auto order = [&] {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < list.Size(); ++i) ids.push_back(list.SortedAt(i).id);
        return ids;
    };
    // "beta" and "Beta" are equal when case is ignored, so the lower id goes first: 3 before 5,
    // although 5 was put in earlier.
    EXPECT_EQ(order(), (std::vector<int32_t>{9, 3, 5, 4}));
    // Positions count from 0, and -1 stands for an id that is not in the list.
    EXPECT_EQ(list.SortedIndexOf(5), 2);
    EXPECT_EQ(list.SortedIndexOf(77), -1);

    // Replace finds the first row of the same bookmark and day; its new title re-sorts it.
    list.Put(row(5, "aaa (1/1/03)", 1, 10), true);
    EXPECT_EQ(order(), (std::vector<int32_t>{5, 9, 3, 4}));
    list.Put(row(8, "Zz", 4, 12), true);  // takes over the row of id 4
    EXPECT_EQ(order(), (std::vector<int32_t>{5, 9, 3, 8}));
    // Replacing goes by bookmark and day, not by id, so the entry now answers to 8 and the old id
    // is gone.
    EXPECT_EQ(list.Find(4), nullptr);
    // The same id never makes a second entry.
    list.Put(row(9, "b", 3, 11), false);
    EXPECT_EQ(list.Size(), 4u);
    // "b" still falls between "aaa" and "Beta", so this order holds whether or not the entry takes
    // the new title.
    EXPECT_EQ(order(), (std::vector<int32_t>{5, 9, 3, 8}));

    EXPECT_TRUE(list.MarkViewed(3));
    // The result tells whether the id was in the list.
    EXPECT_FALSE(list.MarkViewed(77));
    EXPECT_EQ(list.Find(3)->Viewed, 1);

    changes = 0;
    list.BeginUpdate();
    list.Put(row(20, "x", 5, 1), false);
    list.Put(row(21, "y", 5, 2), false);
    // Notices are held back between BeginUpdate and EndUpdate, and the end gives a single one for
    // both rows. Each BeginUpdate therefore needs its EndUpdate.
    EXPECT_EQ(changes, 0);
    list.EndUpdate();
    EXPECT_EQ(changes, 1);
}

// A fill sorts the whole list at its end; that order must be the one that
// rows put one at a time keep.
TEST(RetrievedListTest, AFillSortsAsRowsPutOneByOne) {
    // The titles cover the awkward spots of the order: an empty one, one that begins another,
    // equal ones in different case, punctuation beside letters, and letters beyond ASCII.
    const std::vector<std::pair<int32_t, std::string>> rows = {
        {7, "b (1/1/03)"},        {2, "B (1/1/03)"},    {9, "B"},           {4, "b (1/1/03) x"},
        {1, "\xC3\xA9t\xC3\xA9"}, {6, "Zulu (1/2/03)"}, {3, "a_b"},         {8, "A[b"},
        {5, "a (1/10/03)"},       {10, "a (1/2/03)"},   {11, "b (1/1/03)"}, {12, ""},
    };
    RetrievedList single, filled;
    filled.BeginUpdate();
    for (const auto& [id, titleDate] : rows) {
        RetrievedListRow r;
        r.id = id;
        r.TitleDate = titleDate;
        // A bookmark of its own for each row, so the replacing below finds exactly one row by its
        // bookmark.
        r.Content_Id = id;
        single.Put(r, false);
        filled.Put(r, false);
    }
    filled.EndUpdate();
    std::vector<int32_t> one, whole;
    for (size_t i = 0; i < rows.size(); ++i) {
        one.push_back(single.SortedAt(i).id);
        whole.push_back(filled.SortedAt(i).id);
    }
    // The date in the title is compared as text, so "a (1/10/03)" comes before "a (1/2/03)". Ids
    // 2, 7 and 11 differ in case at most and go by id; the title that starts with a non-ASCII
    // letter comes last, after Zulu.
    EXPECT_EQ(one, (std::vector<int32_t>{12, 5, 10, 8, 3, 9, 2, 7, 11, 4, 6, 1}));
    EXPECT_EQ(whole, one);

    // Replacing finds the filled rows, after the fill and while held.
    auto replaceIn = [](RetrievedList& list) {
        RetrievedListRow r;
        r.id = 50;
        r.TitleDate = "c";
        r.Content_Id = 7;
        list.Put(r, true);
        // From here the list is held, so the next two rows are put while sorting is still to come,
        // and the replace must find its row all the same.
        list.BeginUpdate();
        r.id = 51;
        r.TitleDate = "0";
        r.Content_Id = 6;
        list.Put(r, true);
        r.id = 52;
        r.Content_Id = 51;
        list.Put(r, true);  // nothing of bookmark 51: added
        list.EndUpdate();
        std::vector<int32_t> ids;
        for (size_t i = 0; i < list.Size(); ++i) ids.push_back(list.SortedAt(i).id);
        return ids;
    };
    // Id 50 took the place of bookmark 7 and moved to "c"; 51 took that of bookmark 6 and moved to
    // "0". 52 kept the title "0" and follows 51 by id. Two replaced and one added make 13 rows out
    // of 12.
    const std::vector<int32_t> expected = {12, 51, 52, 5, 10, 8, 3, 9, 2, 11, 4, 50, 1};
    EXPECT_EQ(replaceIn(single), expected);
    EXPECT_EQ(replaceIn(filled), expected);
    EXPECT_EQ(filled.Find(7), nullptr);
    EXPECT_EQ(filled.Find(6), nullptr);
}

TEST_F(RetrievedTest, SearchFindsEveryStoredItemWhoseBookmarkTitleHasTheTextLiterally) {
    const int32_t news = AddBookmark("Daily News");
    const int32_t percent = AddBookmark("100% Comics_Weekly");
    const int32_t other = AddBookmark("Weather");
    // An old item that was already viewed: unlike the list of new items, the search is not bound
    // to a day or to unseen items.
    const int32_t old = Write(news, kToday - 40, 0, 1);
    const int32_t recent = Write(news, kToday, 0);
    // Hidden, and still expected among the results.
    const int32_t comic = Write(percent, kToday - 1, kRetrievedHidden);
    // The text only in an item's Output is no match: the search reads titles.
    Write(other, kToday, 0, 0, "w.gif", "<p>Daily News of 100% Comics_Weekly</p>");
    struct Case {
        std::string text;
        std::vector<int32_t> ids;  // newest first
    };
    const std::vector<Case> cases = {
        {"news", {recent, old}},     // case ignored, seen items too
        {"DAILY N", {recent, old}},  // inside the title
        {"100%", {comic}},           // % is no wildcard
        {"0% c", {comic}},           //
        {"s_W", {comic}},            // nor is _
        {"y_N", {}},                 // "y N" must not match through _
        {"%", {comic}},              //
        {"Nothing like it", {}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> ids, streamed;
        for (const RetrievedRow& r : Dm().SearchContent(c.text)) ids.push_back(r.id);
        // The second form hands over each row through a callback instead of returning them all.
        // Both forms have to give the same items in the same order.
        Dm().SearchContent(c.text, [&](const RetrievedRow& r) {
            streamed.push_back(r.id);
            EXPECT_EQ(r.Output, "") << "the search leaves the blobs in the table";
        });
        EXPECT_EQ(ids, c.ids) << c.text;
        EXPECT_EQ(streamed, c.ids) << c.text;
    }
    EXPECT_EQ(Dm().SearchContent("news").at(0).Title, "Daily News");
}

}  // namespace
}  // namespace pw::test
