/*
 * These tests check how edits to a bookmark reach its stored row. EditValuesFor turns a loaded row
 * into the texts of the dialog, a test changes them as a user would, and ApplyEditValues writes
 * them into a row that may have moved on since loading. That makes every merge a comparison of
 * three states: what was loaded, what was typed and what is stored now. SaveEditedFeature runs the
 * same path against a real store in a temporary home and answers whether the row was saved,
 * refused or gone. Script texts are merged separately by MergeEditedScript, which restores the
 * stored bytes that the shown text had simplified.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/authoring/edit_feature.h"
#include "core/storage/tdm.h"
#include "support/bookmarks.h"
#include "support/temp_home.h"

namespace pw {
namespace {

TEST(EditFeature, ProtectionAndTheSaveButton) {
    struct Case {
        int32_t id;
        int32_t fileType;
        bool isProtected;
        bool offered, offeredToDeveloper;
    };
    // Protection has two independent sources: an id at kFirstDistributedId, or the protected flag
    // in the file type. Id 7 is protected by its flag alone. Developer mode offers saving in both
    // cases without changing what IsProtectedBookmark answers.
    const std::vector<Case> cases = {
        {5, kFileTypeDaily, false, true, true},
        {99999999, kFileTypeFeed, false, true, true},
        {kFirstDistributedId, kFileTypeDaily, true, false, true},
        {7, kFileTypeDaily | kFileTypeProtected, true, false, true},
    };
    for (const Case& c : cases) {
        Content_Info info;
        info.id = c.id;
        info.FileType = c.fileType;
        EXPECT_EQ(IsProtectedBookmark(info), c.isProtected) << c.id;
        EXPECT_EQ(EditSaveOffered(info, false), c.offered) << c.id;
        EXPECT_EQ(EditSaveOffered(info, true), c.offeredToDeveloper) << c.id;
    }
}

TEST(EditFeature, EditedTextsBecomeFieldsWithDefaultsForBadNumbers) {
    Content_Info loaded;
    loaded.id = 3;
    loaded.Title = "Old";
    loaded.ArchiveDays = 30;
    loaded.OffsetDays = 2;
    loaded.LastCounter = 41;
    loaded.FeaturesDays = 127;
    struct Case {
        const char *archive, *offset, *counter;
        int32_t storedCounter;  // the row's counter now (a run may have moved it)
        int32_t archiveDays, offsetDays, lastCounter;
        bool typed = false;  // the user typed in the counter field
    };
    // Bad archive and offset texts fall back to the fixed defaults 14 and 0, not to the loaded 30
    // and 2. A bad counter text instead keeps the counter the row has now, as "1e3" leaves 45.
    // Blanks around a number are accepted, and 99999999999 does not fit the field, so it counts as
    // bad.
    const std::vector<Case> cases = {
        {"30", "2", "41", 41, 30, 2, 41},
        {" 9 ", "-1", "7", 41, 9, -1, 7},
        {"abc", "", "abc", 41, 14, 0, 41},
        {"", "x1", "", 41, 14, 0, 41},
        // Untouched counter text: the run's newer counter stays.
        {"30", "2", "41", 45, 30, 2, 45},
        // A counter the user typed wins over the run's.
        {"30", "2", "50", 45, 30, 2, 50},
        {"99999999999", "2", "1e3", 45, 14, 2, 45},
        // Typed, the loaded number wins over the run's too.
        {"30", "2", "41", 45, 30, 2, 41, true},
        {"30", "2", "x", 45, 30, 2, 45, true},
    };
    for (const Case& c : cases) {
        EditFeatureValues v = EditValuesFor(loaded);
        v.title = "New";
        v.archiveDays = c.archive;
        v.offsetDays = c.offset;
        v.counter = c.counter;
        // The flag is needed because the text alone can't tell an untouched 41 from a 41 the user
        // typed again. With a stored counter of 45, the first keeps 45 and the second writes 41.
        v.counterTyped = c.typed;
        v.featuresDays = 0;
        // This row stands for the one in the store at the moment of saving. It differs from the
        // loaded one in its counter and download day, and the day must come through untouched.
        Content_Info row = loaded;
        row.LastCounter = c.storedCounter;
        row.LastDownloaded = 777;
        ApplyEditValues(v, loaded, row);
        const std::string trace = std::string(c.archive) + "|" + c.offset + "|" + c.counter;
        EXPECT_EQ(row.ArchiveDays, c.archiveDays) << trace;
        EXPECT_EQ(row.OffsetDays, c.offsetDays) << trace;
        EXPECT_EQ(row.LastCounter, c.lastCounter) << trace;
        EXPECT_EQ(row.Title, "New");
        EXPECT_EQ(row.FeaturesDays, 0);
        EXPECT_EQ(row.LastDownloaded, 777);
    }
}

// The shown text has plain line feeds and ordinary blanks, so writing it back as it stands would
// change bytes the user never touched. The merge keeps the stored bytes for the unchanged parts
// and gives new line breaks the script's own convention.
TEST(EditFeature, EditedScriptKeepsUntouchedBytesAndTakesTheScriptsLineEnds) {
    struct Case {
        const char* name;
        std::string stored, shown, edited, expected;
    };
    // The line feed between 1 and 2 lies inside a string and is bare in the stored script too. It
    // must stay bare while the line ends around it remain CR LF, so a blanket conversion of line
    // ends would fail these cases.
    const std::string crlf = "a\r\nx(\"1\n2\");\r\nb\r\n";
    const std::string crlfShown = "a\nx(\"1\n2\");\nb\n";
    const Case cases[] = {
        {"unchanged", crlf, crlfShown, crlfShown, crlf},
        {"line added", crlf, crlfShown, crlfShown + "c\n", crlf + "c\r\n"},
        {"line break typed mid-line", crlf, crlfShown, "a\nx(\"1\n2\");\nb\n\n", crlf + "\r\n"},
        {"string edited", crlf, crlfShown, "a\nx(\"9\n2\");\nb\n", "a\r\nx(\"9\n2\");\r\nb\r\n"},
        {"line removed", crlf, crlfShown, "a\nb\n", "a\r\nb\r\n"},
        {"LF script", "a\nb\n", "a\nb\n", "a\nz\nb\n", "a\nz\nb\n"},
        {"lone CR", "a\rb\r\n", "a\nb\n", "a\nbc\n", "a\rbc\r\n"},
        {"no-break space", "x\xC2\xA0y\r\n", "x y\n", "x y\nz\n", "x\xC2\xA0y\r\nz\r\n"},
        // Shown text that does not match the stored one: all of it is taken
        // with the script's convention.
        {"unknown", "a\r\nb\r\n", "q\n", "a\nc\n", "a\r\nc\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeEditedScript(c.stored, c.shown, c.edited), c.expected) << c.name;
}

// The boxes cover the low eight bits. The loaded 0x305 keeps its 0x300, its low part 0x05 is
// replaced by 0x82, and the result is 0x382.
TEST(EditFeature, WeekdayBitsAboveTheBoxesStay) {
    Content_Info loaded;
    loaded.FeaturesDays = 0x300 | 0x05;
    EditFeatureValues v = EditValuesFor(loaded);
    v.featuresDays = 0x82;
    Content_Info row = loaded;
    ApplyEditValues(v, loaded, row);
    EXPECT_EQ(row.FeaturesDays, 0x382);
}

TEST(EditFeature, TheRefreshIntervalSetsOrRemovesTheTtlVariable) {
    struct Case {
        const char* name;
        std::vector<std::string> loaded;
        std::string typed;
        std::vector<std::string> expected;
    };
    // A valid number replaces an existing entry at its place in the list or is appended when there
    // is none. An empty text removes the entry. Text that is no positive number leaves the stored
    // entry alone, so neither "abc" nor "0" can damage an interval of 30.
    const Case cases[] = {
        {"set", {"X=1"}, "15", {"X=1", "TTL=15"}},
        {"changed in place", {"TTL=30", "X=1"}, " 45 ", {"TTL=45", "X=1"}},
        {"cleared", {"X=1", "TTL=30"}, "", {"X=1"}},
        {"untouched keeps an odd stored value", {"TTL=soon"}, "soon", {"TTL=soon"}},
        {"not a number keeps what was stored", {"TTL=30"}, "abc", {"TTL=30"}},
        {"zero is no interval", {"TTL=30"}, "0", {"TTL=30"}},
    };
    for (const Case& c : cases) {
        Content_Info loaded;
        loaded.Variables = c.loaded;
        EditFeatureValues v = EditValuesFor(loaded);
        v.refreshMinutes = c.typed;
        Content_Info row = loaded;
        ApplyEditValues(v, loaded, row);
        EXPECT_EQ(row.Variables, c.expected) << c.name;
    }
    Content_Info loaded;
    loaded.Variables = {"TTL=20"};
    EXPECT_EQ(EditValuesFor(loaded).refreshMinutes, "20");
}

// The order of the members matters: the store is built from the home path and the settings, so
// both must be constructed first, and they are destroyed after it.
class EditFeatureSave : public ::testing::Test {
  protected:
    test::TempHome home;
    GlobalSettings settings;
    TDM dm{home.Path() + "Data/", settings};
};

TEST_F(EditFeatureSave, AFeedsIntervalIsStoredAndItsOwnTtlRead) {
    Content_Info info = test::SubscribedBookmark("News", "download() {}", kFileTypeFeed);
    info.LastDownloaded = 37620;
    dm.SaveContent(info);
    // No feed has been recorded for this bookmark yet, so there is no interval to read.
    EXPECT_EQ(StoredFeedTtl(dm, info, home.Path()), std::nullopt);
    bool replaced = false;
    ASSERT_TRUE(test::WriteFile(home / "Content/News/News.RSS",
                                "<rss><channel><title>N</title><ttl>30</ttl></channel></rss>"));
    int32_t viewed = 0;
    // The item is recorded for day 37620, the same day as the bookmark's last download. That match
    // lets StoredFeedTtl find the file and read the 30 from its ttl element.
    dm.WriteRetrieved("Content/News/News.RSS", info.id, 37620, 0, "News", "", viewed, replaced);
    EXPECT_EQ(StoredFeedTtl(dm, info, home.Path()), 30);
    // Another day's item is not the last saved feed.
    info.LastDownloaded = 37621;
    // Just the local copy was changed, so the day looked up comes from the argument and not from
    // the stored row.
    EXPECT_EQ(StoredFeedTtl(dm, info, home.Path()), std::nullopt);

    // The setting is changed after the store was built and still takes effect on the next load. A
    // bookmark without an interval of its own gets this 60.
    settings.RSS_TTL = 60;
    Content_Info loaded = *dm.LoadContent(info.id);
    EXPECT_EQ(loaded.TTL, 60);
    EditFeatureValues v = EditValuesFor(loaded);
    v.refreshMinutes = "15";
    ASSERT_EQ(SaveEditedFeature(dm, loaded, v), EditSaveOutcome::Saved);
    EXPECT_EQ(dm.LoadContent(info.id)->TTL, 15);
    v.refreshMinutes = "";
    // The bookmark is loaded again so that 15 is the starting value and the empty text counts as a
    // change. Removing the own interval brings the 60 from the settings back.
    ASSERT_EQ(SaveEditedFeature(dm, *dm.LoadContent(info.id), v), EditSaveOutcome::Saved);
    EXPECT_EQ(dm.LoadContent(info.id)->TTL, 60);
}

TEST_F(EditFeatureSave, KeepsTheDownloadStateARunStoredMeanwhile) {
    const int32_t id = test::StoreBookmark(dm, test::SubscribedBookmark("Comic", "download() {}"));
    const std::optional<Content_Info> loaded = dm.LoadContent(id);
    ASSERT_TRUE(loaded);
    // The dialog's values are taken before the run below, so they still hold the old counter.
    // Writing them back blindly would undo what the run stored.
    EditFeatureValues v = EditValuesFor(*loaded);
    v.title = "Comic Strip";
    v.script = "download() { log_error(\"x\"); }";
    v.featuresDays = 0x3E;

    // A run finishes while the dialog is open.
    dm.SaveDownloadState(id, 37000, 12, 3600, 7200, 37001);
    // The edit leaves the refresh interval alone, so this new variable list has to survive the
    // save whole.
    dm.SaveVariables(id, {"page=4"});

    Content_Info saved;
    ASSERT_EQ(SaveEditedFeature(dm, *loaded, v, &saved), EditSaveOutcome::Saved);
    const std::optional<Content_Info> row = dm.LoadContent(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Title, "Comic Strip");
    EXPECT_EQ(row->Scripts, v.script);
    EXPECT_EQ(row->FeaturesDays, 0x3E);
    EXPECT_EQ(row->LastDownloaded, 37000);
    EXPECT_EQ(row->LastCounter, 12);
    EXPECT_EQ(row->LastDownloadTime, 3600);
    EXPECT_EQ(row->NextDownloadTime, 7200);
    EXPECT_EQ(row->NextDownloadDate, 37001);
    EXPECT_EQ(row->Variables, std::vector<std::string>{"page=4"});
    EXPECT_EQ(row->Subscribed, 1);
    // The optional last argument receives the row as saved.
    EXPECT_EQ(saved.Title, row->Title);
}

TEST_F(EditFeatureSave, ProtectedOrVanishedBookmarks) {
    Content_Info locked =
        test::SubscribedBookmark("Locked", "s", kFileTypeDaily | kFileTypeProtected);
    const int32_t lockedId = test::StoreBookmark(dm, locked);
    std::optional<Content_Info> loaded = dm.LoadContent(lockedId);
    ASSERT_TRUE(loaded);
    EditFeatureValues v = EditValuesFor(*loaded);
    v.title = "Changed";
    // A refused save must leave the row as it was, which the reload below checks by its title.
    EXPECT_EQ(SaveEditedFeature(dm, *loaded, v), EditSaveOutcome::Refused);
    loaded = dm.LoadContent(lockedId);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Title, "Locked");

    // A local bookmark deleted while the dialog was open stays deleted.
    const int32_t localId = test::StoreBookmark(dm, test::SubscribedBookmark("Local", "s"));
    loaded = dm.LoadContent(localId);
    ASSERT_TRUE(loaded);
    dm.DeleteContent(localId);
    v = EditValuesFor(*loaded);
    // The local bookmark was loaded before it was deleted, so the caller still holds a full row.
    // The save must answer Gone and not insert that row again.
    EXPECT_EQ(SaveEditedFeature(dm, *loaded, v), EditSaveOutcome::Gone);
    EXPECT_FALSE(dm.LoadContent(localId));

    // A distributed one comes back under its id with the edits.
    Content_Info shipped = test::SubscribedBookmark("Shipped", "s");
    // The id is counted from kFirstDistributedId, and this is what separates the case from the
    // local one above: with its row deleted, the save stores it again instead of answering Gone.
    shipped.id = kFirstDistributedId + 7;
    dm.SaveContent(shipped);
    loaded = dm.LoadContent(shipped.id);
    ASSERT_TRUE(loaded);
    dm.DeleteContent(shipped.id);
    v = EditValuesFor(*loaded);
    v.title = "Shipped again";
    EXPECT_EQ(SaveEditedFeature(dm, *loaded, v), EditSaveOutcome::Saved);
    const std::optional<Content_Info> row = dm.LoadContent(shipped.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Title, "Shipped again");
}

}  // namespace
}  // namespace pw
