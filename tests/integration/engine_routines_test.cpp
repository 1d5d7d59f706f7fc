// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in routines as scripts use them: files and their confinement,
// feeds, scheduling and the text routines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/engine/builtins.h"
#include "core/engine/script_run.h"
#include "engine_fixture.h"

namespace pw::test {
namespace {

// Every name scripts can call has a routine once the families have bound
// theirs, and a family binding a name the table lacks is caught at once.
TEST_F(EngineTest, EveryNamedRoutineIsBoundByItsFamily) {
    // The four atomics can't be copied, so the braced group handed to ScriptRun has to refer to
    // these locals. They are declared before `run` and therefore outlive it.
    TCInterp interp;
    HttpClient http;
    std::atomic<bool> terminated{false};
    std::atomic<bool> refused{false};
    std::atomic<bool> downloading{false};
    std::atomic<int32_t> scriptsReturn{0};
    // The first callable runs whatever it is given at once, in the calling thread. The second
    // drops its arguments. No script runs in this test; `run` is only there for the routines to be
    // bound to.
    ScriptRun run(
        interp, http, *dm, {terminated, refused, downloading, scriptsReturn},
        [](const std::function<void()>& fn) { fn(); }, [](const std::string&, DayNumber, int) {},
        ScriptPlaces{home.Path(), "/opt/pagewren/pagewren"});

    BuiltinTable table = BindAllRoutines(run);
    // The two checks belong together: the first shows that no entry lacks a routine, the second
    // that the table has as many entries as kBuiltinNames. A table that had lost an entry could
    // pass the first check alone.
    EXPECT_TRUE(table.Unbound().empty());
    EXPECT_EQ(table.Size(), kBuiltinNames.size());
    EXPECT_THROW(BindRoutine(table, run, "no_such_routine",
                             [](ScriptRun&, TCInterp&) { return Variant(int32_t{0}); }),
                 std::logic_error);
}

// Adds one small page to the fixture's server, plus helpers that turn script text into a bookmark,
// run it and read back what it recorded for the day.
class RoutineTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        server.Serve("/strip.gif", "GIF89a", "image/gif");
    }

    // Runs a one-day bookmark whose script is `body` and returns its item's output.
    std::string OutputOf(const std::string& title, const std::string& body,
                         int32_t fileType = kFileTypeDaily, int32_t* idOut = nullptr) {
        // `body` is only the inner script text; Script() wraps it before it is stored with the
        // bookmark.
        const int32_t id = AddBookmark(title, Script(body), fileType);
        // Handed out before the run, so a caller has the id for later clean-up even if no row is
        // found.
        if (idOut) *idOut = id;
        Run();
        const std::optional<RetrievedRow> row = dm->FindRetrieved(id, kToday);
        // EXPECT rather than ASSERT: the fatal form returns without a value and won't compile in a
        // function that returns a string. A missing row therefore fails here, prints the log, and
        // the caller goes on with an empty string.
        EXPECT_TRUE(row) << log.All();
        return row ? row->Output : std::string();
    }

    // Ends in a semicolon so that callers can append further statements directly. A save_file that
    // follows writes the fetched bytes, which is why the tests look for "GIF89a" in the files.
    std::string Fetch() const { return "get_http(" + Lit(Url("/strip.gif")) + ", \"\", \"\");"; }
};

// Each case saves the same name several times within one script and checks which files and how
// many items result. The page is fetched once per script, so all the saved files hold the same
// bytes.
TEST_F(RoutineTest, SaveFileKeepsEarlierFilesOfTheSameName) {
    struct Case {
        std::string title;
        int32_t fileType;
        std::vector<std::string> saves;     // names, each saved once in this order
        std::vector<std::string> expected;  // files under the feature folder, relative to Content/
        size_t items;
    };
    // With an extension the number goes before it and counts up: a.gif, a-1.gif, a-2.gif. Without
    // one the numbers pile up and a period is added: noext, noext-1., noext-1-2.
    const std::vector<Case> cases = {
        {"Names",
         kFileTypeDaily,
         {"a.gif", "a.gif", "a.gif"},
         {"Names/a.gif", "Names/a-1.gif", "Names/a-2.gif"},
         3},
        {"Bare",
         kFileTypeDaily,
         {"noext", "noext", "noext"},
         {"Bare/noext", "Bare/noext-1.", "Bare/noext-1-2."},
         3},
        // A period in a folder name takes the number.
        {"v1.0", kFileTypeDaily, {"a.gif", "a.gif"}, {"v1.0/a.gif", "v1-1.0/a.gif"}, 2},
        // A feed writes over its file and replaces the day's item.
        {"Feedish", kFileTypeFeed, {"a.xml", "a.xml"}, {"Feedish/a.xml"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string body = Fetch();
        for (const std::string& name : c.saves)
            body += "save_file(\"%FULLFEATUREPATH%" + name + "\", 0);";
        const int32_t id = AddBookmark(c.title, Script(body), c.fileType);
        Run();
        // Checks content as well as presence: an earlier file that had been emptied or cut short
        // by a later save would fail here.
        for (const std::string& file : c.expected)
            EXPECT_EQ(ReadFile(home / ("Content/" + file)), "GIF89a") << file;
        size_t items = 0;
        // Items() also returns rows of bookmarks from earlier cases, so only those of this
        // bookmark are counted. These scripts add no output, so each item counted stands for a
        // saved file.
        for (const RetrievedRow& row : Items()) items += row.Content_Id == id ? 1 : 0;
        EXPECT_EQ(items, c.items);
        // Takes the finished case's bookmark out of the runs of the cases that follow.
        dm->SetSubscribed(id, 0);
    }
}

// What a crash between saving and recording leaves (a listed file that no
// row names, in a list of an earlier run) is removed before the run's first
// bookmark, so the item comes back under its own name; a listed file that
// was recorded, or crossed off as another's, stays. After a run nothing
// stays listed.
TEST_F(RoutineTest, AFileSavedButNeverRecordedIsFetchedAgainUnderItsName) {
    const std::string folder = FeaturePath("Kept");
    const int32_t id =
        AddBookmark("Kept", Script(Fetch() + "save_file(\"%FULLFEATUREPATH%a.gif\", 0);"));
    ASSERT_TRUE(ForceFolders(folder));
    // "half" stands for a file cut off in mid-save. It differs from the served "GIF89a", so the
    // check after the run can tell a fresh fetch from the leftover.
    ASSERT_TRUE(WriteFile(folder + "a.gif", "half"));
    ASSERT_TRUE(WriteFile(folder + "old.gif", "old"));
    int32_t viewed = 0;
    bool replaced = false;
    // Recorded five days before the run's day: a row of an earlier day still counts as naming the
    // file, and old.gif must stay although the list names it.
    dm->WriteRetrieved(folder + "old.gif", id, kToday - 5, 0, "Kept", "", viewed, replaced);
    // The list belongs to one bookmark and carries its id as file name, so the bookmark has to be
    // added before the list can be written.
    const std::string list = home / ("Data/Unrecorded/" + std::to_string(id) + ".txt");
    // Gets the full path of the list, yet the next step writes a file at that very path: only the
    // folders before the last slash are created.
    ASSERT_TRUE(ForceFolders(list));
    // A name listed and then found taken is crossed off: not this program's.
    ASSERT_TRUE(WriteFile(folder + "theirs.gif", "theirs"));
    // One full path per line; a line starting with "!" crosses off the same path listed earlier.
    // Here a.gif is listed only, old.gif is listed and has a row, and theirs.gif is listed and
    // then crossed off.
    ASSERT_TRUE(WriteFile(list, folder + "a.gif\n" + folder + "old.gif\n" + folder +
                                    "theirs.gif\n!" + folder + "theirs.gif\n"));
    Run();
    EXPECT_EQ(ReadFile(folder + "theirs.gif"), "theirs");
    // Had the leftover stayed, the name would have been taken and the new file saved as a-1.gif.
    // The new content under the old name, with no a-1.gif beside it, shows that the removal came
    // before the save.
    EXPECT_EQ(ReadFile(folder + "a.gif"), "GIF89a");
    EXPECT_FALSE(FileExists(folder + "a-1.gif"));
    EXPECT_EQ(ReadFile(folder + "old.gif"), "old");
    EXPECT_FALSE(FileExists(list));
    // Nor does the list of the run's own batch stay.
    EXPECT_TRUE(std::filesystem::is_empty(home / "Data/Unrecorded/"));
    // The removal leaves a trace: a debug line that names the file.
    EXPECT_TRUE(log.Has(folder + "a.gif", kLogDebug)) << log.All();
}

TEST_F(RoutineTest, SavedFileNamesReachTheOutputUnlessHidden) {
    const std::string folder = FeaturePath("Saved");
    // The last argument of save_file decides here: 0 lets the file name reach the output
    // variables, 2 keeps it out. hidden.gif is saved second, so if it counted, its name would
    // replace shown.gif in them. clear_output throws away "dropped" before the real line is added.
    const int32_t id =
        AddBookmark("Saved", Script(Fetch() + "save_file(\"%FULLFEATUREPATH%shown.gif\", 0);"
                                              "save_file(\"%FULLFEATUREPATH%hidden.gif\", 2);"
                                              "add_output(\"dropped\"); clear_output();"
                                              "add_output(\"%OUTPUTFILENAME%|%OUTPUTPATHNAME%|"
                                              "%URL_OUTPUTFULLNAME%\"); process_output();"));
    Run();
    std::vector<std::string> files;
    std::string output;
    for (const RetrievedRow& row : Items()) {
        ASSERT_EQ(row.Content_Id, id);
        files.push_back(row.File);
        // The row that carries the output has no file name, which tells it apart from the rows of
        // the two saved files.
        if (row.File.empty()) output = row.Output;
    }
    // This is not the order of saving, since shown.gif was saved first. Both files get a row:
    // hiding affects the output variables, not the record.
    EXPECT_EQ(files, (std::vector<std::string>{"", folder + "hidden.gif", folder + "shown.gif"}));
    EXPECT_EQ(output, "shown.gif|" + folder + "|FILE://" + folder + "shown.gif");
}

TEST_F(RoutineTest, ScriptsCannotReachOutsideTheProgramFolders) {
    // A second temporary folder with a file of its own plays the part of the world outside. It is
    // checked at the end for anything added to it.
    TempHome elsewhere;
    const std::string& outside = elsewhere.Path();
    ASSERT_TRUE(WriteFile(outside + "secret.txt", "secret"));
    ASSERT_TRUE(ForceFolders(home / "Content/"));
    // The link lies inside Content/ but points out of the home, so a check of the path's text
    // alone would let it pass. Paths through it are refused only if links are resolved first.
    ASSERT_EQ(::symlink(outside.c_str(), (home / "Content/link").c_str()), 0);

    // Tries the file routines with absolute paths, "..", the link and backslashes as separators.
    // Each file_exists adds a 0 to the output, and the brackets show that neither load_data left
    // anything in %LOADED_DATA%.
    const std::string output = OutputOf(
        "Guarded", Fetch() +
                       "add_output(file_exists(\"/etc/passwd\"));"
                       "add_output(file_exists(\"%BASEPATH%Content\\\\link\\\\secret.txt\"));"
                       "add_output(file_exists(\"%BASEPATH%Data\\\\pagewren.db\"));"
                       "load_data(" +
                       Lit(outside + "secret.txt") +
                       ");"
                       "load_data(\"Content/link/secret.txt\");"
                       "add_output(\"[%LOADED_DATA%]\");"
                       "save_file(\"%BASEPATH%../escaped.gif\", 0);"
                       "save_file(\"Content/link/x.gif\", 0);"
                       "rss_parse(\"Content/link/secret.txt\", 1);"
                       "pw_support(\"../../x.css\", 0);"
                       "process_output();");
    // The database lies in the home but outside the open folders.
    EXPECT_EQ(output, "000[]");
    // A title that would climb out of the feature folder stays inside it.
    AddBookmark("..\\..\\escaped", BuildDownloadImageCall(Url("/strip.gif"), "", 0));
    Run();
    // The "..\" parts are gone from both the folder and the file name. The suffix is the run's day
    // as month, day and two-digit year: 5 December 2003 gives 120503.
    EXPECT_TRUE(FileExists(home / "Content/escaped/escaped-120503.gif")) << log.All();

    int refused = 0;
    for (const LogLine& line : log.lines) {
        refused += line.message.find("LC Error: 1, Path refused") != std::string::npos ? 1 : 0;
    }
    // Six fits the calls that read or write: two load_data, two save_file, one rss_parse and one
    // pw_support. The three file_exists calls show their refusal through their result.
    EXPECT_EQ(refused, 6) << log.All();
    // Still one entry, secret.txt, so nothing was written through the link.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), {}), 1);
    EXPECT_FALSE(FileExists(home / "../escaped.gif"));
    EXPECT_FALSE(FileExists("/escaped-120503.gif"));
    EXPECT_FALSE(FileExists(home / "../x.css"));
}

// ---- Feeds ----

class FeedTest : public RoutineTest {
  protected:
    // Guards `feed`: the server's handler reads it on another thread while the test replaces it
    // between runs.
    std::mutex mutex;
    std::string feed = "<rss version=\"2.0\"><channel><title>Day one</title></channel></rss>";

    void SetUp() override {
        RoutineTest::SetUp();
        server.Get("/feed.xml", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.set_content(feed, "application/rss+xml");
        });
    }
    void SetFeed(const std::string& text) {
        std::lock_guard lock(mutex);
        feed = text;
    }
    // Moves the clock within the same day, with `seconds` counted from midnight. The tests step it
    // forward to make a feed due again.
    void At(int32_t seconds) { clock->Set(DateTime{kToday, seconds}); }
};

TEST_F(FeedTest, SavesAFeedOncePerChangeAndShowsAChangeAsNew) {
    const int32_t id = AddBookmark("News", BuildDownloadRssCall(Url("/feed.xml")), kFileTypeFeed);
    const std::string file = FeaturePath("News") + "News-120503.RSS";
    Run();
    ASSERT_EQ(ItemStatuses().size(), 1u) << log.All();
    EXPECT_EQ(ItemStatuses()[0].viewed, 0);
    auto items = Items();
    ASSERT_EQ(items.size(), 1u);
    // Kept to show later that a changed feed updates this row in place rather than adding another.
    const int32_t rowId = items[0].id;
    // Marked as seen here, so that the return to 0 after the feed changes can be noticed at all.
    dm->MarkViewed(rowId, kToday);

    // Due again after its TTL; the same feed is not saved again.
    At(kTenOClock + 3600);
    // The statuses pile up across runs; without clearing them, the first run's status would still
    // be there and the check for none would fail.
    statuses.clear();
    Run();
    EXPECT_TRUE(ItemStatuses().empty());
    // The unchanged feed saves nothing, yet the due time still moves on: the run at kTenOClock +
    // 3600 adds the 60-minute interval and gives kTenOClock + 7200.
    EXPECT_EQ(Bookmark(id).NextDownloadTime, kTenOClock + 2 * 3600);

    // A changed feed replaces the day's item and is new again; its own TTL
    // of 30 minutes moves the next due time.
    SetFeed(
        "<rss version=\"2.0\"><channel><title>Day one, later</title><TTL>30</TTL></channel></rss>");
    At(kTenOClock + 2 * 3600);
    statuses.clear();
    Run();
    ASSERT_EQ(ItemStatuses().size(), 1u) << log.All();
    EXPECT_EQ(ItemStatuses()[0].viewed, 0);
    items = Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, rowId);
    EXPECT_EQ(items[0].Viewed, 0);
    EXPECT_NE(ReadFile(file).find("Day one, later"), std::string::npos);
    // The run is at kTenOClock + 7200, and the feed's 30 minutes add 1800, not the 3600 used
    // before: kTenOClock + 9000.
    EXPECT_EQ(Bookmark(id).NextDownloadTime, kTenOClock + 2 * 3600 + 30 * 60);
}

TEST_F(FeedTest, ABookmarksOwnIntervalWinsOverTheSettingAndTheFeedsTtl) {
    struct Case {
        const char* name;
        std::vector<std::string> variables;
        int32_t rssTtl;
        const char* feedTtl;  // the feed's <TTL> element, or none
        int32_t dueAfterMinutes;
    };
    // The order of precedence is the bookmark's TTL variable, then the feed's own element, then
    // the setting. It isn't a matter of the smallest value: with 20, 45 and 90 the 20 wins because
    // it is the bookmark's. "TTL=soon" is passed over, so the feed's 30 applies.
    const Case cases[] = {
        {"the setting alone", {}, 60, nullptr, 60},
        {"the feed's TTL over the setting", {}, 60, "30", 30},
        {"the bookmark's own over the setting", {"TTL=15"}, 60, nullptr, 15},
        {"the bookmark's own over the feed's", {"TTL=15"}, 60, "30", 15},
        {"the bookmark's own over a larger setting", {"TTL=20"}, 90, "45", 20},
        {"no number is no interval of its own", {"TTL=soon"}, 60, "30", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.RSS_TTL = c.rssTtl;
        SetFeed(std::string("<rss version=\"2.0\"><channel><title>") + c.name + "</title>" +
                (c.feedTtl ? std::string("<TTL>") + c.feedTtl + "</TTL>" : "") +
                "</channel></rss>");
        // Sets the same starting time for each case, so the expected due time is simply that time
        // plus the minutes times 60.
        At(kTenOClock);
        // Each case gets a bookmark of its own, so no due time or saved feed is carried over from
        // the case before.
        const int32_t id =
            AddBookmark(c.name, BuildDownloadRssCall(Url("/feed.xml")), kFileTypeFeed,
                        [&](Content_Info& info) { info.Variables = c.variables; });
        Run();
        EXPECT_EQ(Bookmark(id).NextDownloadTime, kTenOClock + c.dueAfterMinutes * 60) << log.All();
        dm->SetSubscribed(id, 0);
    }
}

// rss_parse compares with the day's saved feed only when its item is
// recorded; what was recorded at the start of the bookmark no longer holds
// once the script saved the feed itself.
TEST_F(FeedTest, ParseAfterTheScriptSavedTheFeedComparesWithThatFile) {
    SetFeed("<rss version=\"2.0\"><channel><title>Same</title></channel></rss>");
    const std::string fetchAndParse =
        "get_http(" + Lit(Url("/feed.xml")) +
        ", \"\", \"\");"
        "add_output(rss_parse(\"%FULLFEATUREPATH%%FILE%%EXT%\", TRUE));";
    // One digit per rss_parse: 1 for the first, when nothing is saved yet, then 0 and 0 because
    // the script's own save holds the same feed. The script never calls process_output; the output
    // is read from the saved feed's item.
    EXPECT_EQ(
        OutputOf("Twice",
                 fetchAndParse + "save_file(\"%FULLFEATUREPATH%%FILE%%EXT%\", 0);" + fetchAndParse +
                     fetchAndParse + "save_file(\"%FULLFEATUREPATH%%FILE%%EXT%\", 0);",
                 kFileTypeFeed),
        "100");
}

TEST_F(FeedTest, ParseReportsChangesAndReadsTheChannelExtras) {
    struct Case {
        std::string name;
        std::string feed;
        std::string output;  // rss_parse result | %HANDLINGTYPE%
        std::string saved;
    };
    const std::string rss09 =
        "<rdf:RDF "
        "xmlns=\"http://my.netscape.com/rdf/simple/0.9/\"><channel><title>Old</title></channel></"
        "rdf:RDF>";
    const std::string rss10 =
        "<rdf:RDF "
        "xmlns=\"http://purl.org/rss/1.0/\"><channel><title>Old</title></channel></rdf:RDF>";
    const std::string extras =
        "<rss><blogChannel:changes>http://changes.example/</blogChannel:changes><cloud "
        "domain='x'/></rss>";
    const std::string modern =
        "<rss version=\"2.0\" xmlns=\"http://my.netscape.com/rdf/simple/0.9/\"></rss>";
    // The 0.9 namespace is rewritten to the 1.0 one in the old feed, but left alone in the feed
    // that states version 2.0, so the namespace alone doesn't decide. The handling type 3 has two
    // bits set, in the one feed that carries both a changes site and a cloud element.
    const std::vector<Case> cases = {
        {"Old Format", rss09, "1|0|", rss10},
        {"Modern", modern, "1|0|", modern},
        {"Extras", extras, "1|3|", extras},
        {"Empty", "", "0|0|", ""},  // nothing new on a new day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFeed(c.feed);
        int32_t id = 0;
        EXPECT_EQ(OutputOf(c.name,
                           "get_http(" + Lit(Url("/feed.xml")) +
                               ", \"\", \"\");"
                               "add_output(rss_parse(\"%FULLFEATUREPATH%%FILE%%EXT%\", TRUE));"
                               "add_output(\"|%HANDLINGTYPE%|\");"
                               "save_file(\"%FULLFEATUREPATH%%FILE%%EXT%\", 0);",
                           kFileTypeFeed, &id),
                  c.output);
        EXPECT_EQ(ReadFile(FeaturePath(c.name) + c.name + "-120503.RSS"), c.saved);
        dm->SetSubscribed(id, 0);
    }
    // The changes site is kept with the bookmark; the bits are not.
    Content_Info stored;
    // The ids lived inside the loop, so the bookmark is found again by its title.
    for (const Content_Info& info : dm->AllContent()) {
        if (info.Title == "Extras") stored = info;
    }
    EXPECT_EQ(GetVariable(stored.Variables, "CHANGESITE"), "http://changes.example/");
    // The script saw 3 in %HANDLINGTYPE% during the run, but the stored bookmark still has 0.
    EXPECT_EQ(stored.HandlingType, 0);
}

// ---- Scheduling and counters ----

TEST_F(RoutineTest, ScriptsSetTheirScheduleCounterAndVariables) {
    // update_script_variable is called twice with the same name to show that the second call
    // overwrites the first's value rather than adding an entry. The name is stored in capitals, so
    // it doesn't touch the "last=4" the bookmark started with.
    const int32_t id =
        AddBookmark("Scheduled",
                    Script("set_counter(10); update_script_variable(\"last\", \"5\"); "
                           "update_script_variable(\"last\", \"6\");"
                           "set_next_download(1, 0, 0, 1); add_output(day_of_week(ProcessDay));"
                           "add_output(\"|%LAST%|%last%|%COUNTER%\"); process_output();"),
                    kFileTypeDaily, [](Content_Info& info) { info.Variables = {"last=4"}; });
    Run();
    const std::optional<RetrievedRow> row = dm->FindRetrieved(id, kToday);
    ASSERT_TRUE(row) << log.All();
    // "last=4" comes first in the list, so %last% finds it before LAST=6.
    EXPECT_EQ(row->Output, "6|4|4|10");
    const Content_Info after = Bookmark(id);
    EXPECT_EQ(after.Variables, (std::vector<std::string>{"last=4", "LAST=6"}));
    EXPECT_EQ(after.LastCounter, 10);
    // The day moves on by one while the time of day stays that of the run.
    EXPECT_EQ(after.NextDownloadDate, kToday + 1);
    EXPECT_EQ(after.NextDownloadTime, kTenOClock);
}

// ---- Text routines on the retrieved page ----

TEST_F(RoutineTest, TextRoutinesWorkOnTheirArgumentsAndThePage) {
    struct Case {
        std::string expression;
        std::string expected;
    };
    // Positions count from one, and variables are filled in first: "a%YYYY%b" becomes "a2003b",
    // where "2003" starts at 2. strcat adds when both arguments are numbers. Bits count from one
    // too: 6 is binary 110, so bit 2 is set and bit 1 is not, and setting bit 3 of 0 gives 4. Day
    // 37956 is Monday, 1 December 2003, hence 01.12 and weekday 2.
    const std::vector<Case> cases = {
        {"strpos(\"a%YYYY%b\", \"2003\")", "2"},
        {"strlen(\"abc\")", "3"},
        {"strlen()", "0"},
        {"strcat(\"a\", \"b\")", "ab"},
        {"strcat(1, 2)", "3"},
        {"substr(\"abcdef\", 2, 3)", "bcd"},
        {"strreplace(\"aAa\", \"a\", \"x\", 1)", "xxx"},
        {"strtoint(\"12x\")", "0"},
        {"strtoint(\"42\")", "42"},
        {"inttostr(7)", "7"},
        {"format_counter(\"%03d\", 7)", "007"},
        {"combine_url(\"../img/x.gif\", \"http://host/a/b/page.html\")", "http://host/a/img/x.gif"},
        {"check_bit(6, 2)", "1"},
        {"Check_Bit(6, 1)", "0"},
        {"set_bit(0, 3)", "4"},
        {"parse(\"%DD%.%MM%\", 37956, 0)", "01.12"},
        {"day_of_week(37956)", "2"},
        {"rss_check_changes(\"a\", \"b\")", "0"},
    };
    std::string body;
    std::string expected;
    for (const Case& c : cases) {
        // All cases go into one script, each result followed by a bar. A wrong result shows up in
        // its own place in the joined string.
        body += "add_output(" + c.expression + "); add_output(\"|\");\r\n";
        expected += c.expected + "|";
    }
    EXPECT_EQ(OutputOf("Texts", body + "process_output();"), expected) << log.All();
    // Odd arguments such as strlen() without a value or strtoint("12x") give 0 without leaving a
    // line in the log.
    EXPECT_TRUE(log.lines.empty()) << log.All();

    // Tags and attributes come in mixed case and with single quotes, so the routines have to cope
    // with both.
    server.Serve("/page.html",
                 "<p>x 2003-12-05<B>y<b>z</b> <img src='a.gif'> <a href='l.html'>L</a> <IMG "
                 "SRC='b.gif' ></p>");
    // Only "i" tags were collected, so get_tag("a") gives nothing, and asking for another kind
    // restarts the walk: a.gif, nothing, a.gif, b.gif, nothing. BeforeFirst cuts what precedes the
    // date, AfterFirst what follows the first "</b>", and both keep the match itself. An empty
    // mode changes nothing.
    EXPECT_EQ(
        OutputOf("Page",
                 "get_http(" + Lit(Url("/page.html")) +
                     ", \"\", \"\"); process_tags(\"i\");"
                     "add_output(get_tag(\"i\")); add_output(\",\"); add_output(get_tag(\"a\"));"
                     "add_output(\",\"); add_output(get_tag(\"i\")); add_output(\",\");"
                     "add_output(get_tag(\"i\")); add_output(\",\"); add_output(get_tag(\"i\"));"
                     "add_output(\"|\"); strip_data(\"BeforeFirst\", \"%YYYY%-%MM%-%DD%\");"
                     "strip_data(\"AfterFirst\", \"</b>\"); strip_data(\"\", \"x\");"
                     "add_output(parse(\"%RETRIEVED_DATA%\", 0, 0)); strip_html(); upgrade_rss();"
                     "add_output(\"|%RETRIEVED_DATA%|\"); get_tag(\"\");"
                     "combine_url(\"\", \"http://host/\");"
                     "save_file(\"%FULLFEATUREPATH%page.txt\", 2); process_output();"),
        "a.gif,,a.gif,b.gif,|2003-12-05<B>y<b>z</b>|2003-12-05<B>y<b>z</b>|");
    // The page as it was first read stays in the output; the buffer moved on.
    EXPECT_EQ(ReadFile(FeaturePath("Page") + "page.txt"), "2003-12-05yz");
    // The log was still empty after the first script, so both lines come from this one.
    EXPECT_EQ(log.lines.size(), 2u) << log.All();
}

}  // namespace
}  // namespace pw::test
