// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "core/base/day.h"
#include "core/engine/processor.h"
#include "core/engine/routine_rules.h"

namespace pw {
namespace {

// Exercises the small rules a download routine relies on: reading and swapping picture extensions,
// finding a free file name, updating feed text, sending cookies back, keeping variables, and
// working out due times and the number of days to fetch. Where many inputs share one check, a
// table of cases runs in a loop and SCOPED_TRACE names the failing row. Some rules carry state
// from call to call, such as the counter handed to ExchangeExtension and the list UpdateVariable
// edits, so the order of those calls is part of the test.
TEST(AddressExtension, TakesOnlyAPlainExtension) {
    struct Case {
        const char* address;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"http://host/comics/strip.gif", ".gif"},
        {"http://host/strip.gif?x=1", ""},  // the text after the period holds "?"
        {"http://host/page", ""},
        {"http://host.com/page", ""},
        {"http://127.0.0.1:8080/page", ""},
        {"http://host/a.jpeg", ".jpeg"},
        {"http://host/a.html5", ""},  // longer than 5
        {"C:\\f\\a.gif", ".gif"},
        {"a.g*f", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(AddressExtension(c.address), c.expected);
    }
}

// The prefix is an offset in characters: "/h.local/" is 9 long, so with prefix 9 the search for a
// period starts at "C/a.gif". A name without a period gets "-1." added, and its next alternative
// keeps that "-1", giving "a-1-2.", whereas "a.gif" moves from "a-1.gif" to "a-2.gif".
TEST(FreeFileName, NumbersTheFirstPeriodAfterTheProgramFolder) {
    struct Case {
        std::string name;
        size_t prefix;
        std::set<std::string> existing;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/h/f/a.gif", 3, {}, "/h/f/a.gif"},
        {"/h/f/a.gif", 3, {"/h/f/a.gif"}, "/h/f/a-1.gif"},
        {"/h/f/a.gif", 3, {"/h/f/a.gif", "/h/f/a-1.gif"}, "/h/f/a-2.gif"},
        {"/h/f.x/a.gif", 3, {"/h/f.x/a.gif"}, "/h/f-1.x/a.gif"},
        // A period in the program's own folder is never touched.
        {"/h.local/C/a.gif", 9, {"/h.local/C/a.gif"}, "/h.local/C/a-1.gif"},
        {"/h/f/a", 3, {"/h/f/a"}, "/h/f/a-1."},
        {"/h/f/a", 3, {"/h/f/a", "/h/f/a-1."}, "/h/f/a-1-2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The predicate looks only in the row's own set, so the test needs no files on disk.
        EXPECT_EQ(FreeFileName(c.name, c.prefix,
                               [&](const std::string& p) { return c.existing.count(p) > 0; }),
                  c.expected);
    }
}

// With every name taken, the 50 questions cover the original name and the alternatives 1 to 49.
// "a-50" comes back without being asked about, so the result is no proof that the name is free.
TEST(FreeFileName, GivesUpAfterFiftyAlternatives) {
    int asked = 0;
    const std::string name = FreeFileName("/h/a.gif", 3, [&](const std::string&) {
        ++asked;
        return true;
    });
    EXPECT_EQ(name, "/h/a-50.gif");
    EXPECT_EQ(asked, 50);
}

TEST(ExchangeExtension, WalksThroughTheImageFormatsInTheOldCaseStyle) {
    struct Step {
        const char* address;
        const char* expected;
    };
    const std::vector<std::vector<Step>> runs = {
        {{"x.GIF", "x.JPG"}, {"x.JPG", "x.PNG"}, {"x.PNG", "x"}},
        {{"http://h/a.jpeg", "http://h/a.gif"}, {"http://h/a.gif", "http://h/a.png"}},
        {{"x.Png", "x.Gif"}},
        {{"  x.Png", "x.Gif"}},  // blanks around the address are dropped
        {{"x.gIf", "x.gIf"}},    // no known case style: unchanged
        {{"page.html", "page.html"}},
        {{"a.gif/b.gif", "a.jpg/b.jpg"}},  // every occurrence of the old extension
    };
    for (const auto& run : runs) {
        // Each call reads what the earlier calls of its run left here, so it lives outside the
        // step loop and starts again at 0 for each run. It changes the outcome: "x.PNG" loses its
        // extension as the third step of a run, while "x.Png" with a fresh counter becomes
        // "x.Gif".
        int32_t tried = 0;
        for (const Step& step : run) {
            SCOPED_TRACE(step.address);
            EXPECT_EQ(ExchangeExtension(step.address, tried), step.expected);
        }
    }
}

// The old namespace has to stand in an xmlns attribute of an element spelled exactly "rdf:RDF".
// Once it does, other occurrences are replaced too, whatever their case, as the second row shows.
TEST(UpgradeRssNamespace, RewritesOnlyRss09Documents) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"<rdf:RDF xmlns=\"http://my.netscape.com/rdf/simple/0.9/\"><channel/></rdf:RDF>",
         "<rdf:RDF xmlns=\"http://purl.org/rss/1.0/\"><channel/></rdf:RDF>"},
        {"<rdf:RDF xmlns =\"http://my.netscape.com/rdf/simple/0.9/\" "
         "a='HTTP://MY.NETSCAPE.COM/rdf/simple/0.9/'>",
         "<rdf:RDF xmlns =\"http://purl.org/rss/1.0/\" a='http://purl.org/rss/1.0/'>"},
        {"<rss version=\"2.0\"><channel/></rss>", "<rss version=\"2.0\"><channel/></rss>"},
        {"<rdf:RDF><x>http://my.netscape.com/rdf/simple/0.9/</x>",
         "<rdf:RDF><x>http://my.netscape.com/rdf/simple/0.9/</x>"},
        {"<RDF:rdf xmlns=\"http://my.netscape.com/rdf/simple/0.9/\">",
         "<RDF:rdf xmlns=\"http://my.netscape.com/rdf/simple/0.9/\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        // The return value must say whether the text changed. One side is made a std::string so
        // that characters are compared; two const char pointers would compare addresses.
        EXPECT_EQ(UpgradeRssNamespace(text), std::string(c.text) != c.expected);
        EXPECT_EQ(text, c.expected);
    }
}

// Three outcomes are kept apart: a number between the tags is returned, a pair of tags without a
// usable number gives the fallback passed as second argument, and a missing opening or closing tag
// gives nullopt.
TEST(FeedTtl, ReadsTheUpperCaseElementOnly) {
    EXPECT_EQ(FeedTtl("<TTL>30</TTL>", 60), 30);
    EXPECT_EQ(FeedTtl("<TTL> 15</TTL>", 60), 15);
    EXPECT_EQ(FeedTtl("<ttl>30</ttl>", 60), std::nullopt);
    EXPECT_EQ(FeedTtl("<TTL>soon</TTL>", 45), 45);
    // Both tags are present but the closing one comes first, so the 5 is not between them and the
    // fallback is used.
    EXPECT_EQ(FeedTtl("</TTL><TTL>5", 45), 45);
    EXPECT_EQ(FeedTtl("<TTL>30", 60), std::nullopt);
}

// Only the part before the first ";" goes back, so Path and HttpOnly are dropped, and a cookie
// with nothing before the ";" adds no line.
TEST(CookieLines, SendsBackNameAndValueOfEveryCookie) {
    EXPECT_EQ(CookieLines({}, {}), "");
    EXPECT_EQ(CookieLines({}, {"session=abc; Path=/; HttpOnly", "theme=dark"}),
              "Cookie: session=abc\r\nCookie: theme=dark\r\nCookie: ");
    EXPECT_EQ(CookieLines({"a=1"}, {" ; Path=/"}), "Cookie: a=1\r\nCookie: ");
}

// The given name is put in upper case, but stored names are compared as they stand: "last=4" is
// passed over and "LAST=5" is appended, which the second call then finds and replaces in place.
TEST(UpdateVariable, ReplacesTheFirstEntryOfTheUpperCaseName) {
    std::vector<std::string> variables{"last=4", "TTL=30"};
    UpdateVariable(variables, "last", "5");
    EXPECT_EQ(variables, (std::vector<std::string>{"last=4", "TTL=30", "LAST=5"}));
    UpdateVariable(variables, "Last", "6");
    EXPECT_EQ(variables, (std::vector<std::string>{"last=4", "TTL=30", "LAST=6"}));
    UpdateVariable(variables, "ttl", "");
    EXPECT_EQ(variables[1], "TTL=");
}

// Mode 0 counts from the current due time, mode 1 from now and mode 2 from day 0. Times are in
// seconds: 80000 plus two hours is 87200, which is over 86400 and so becomes day 11 at 800.
TEST(ScheduleNextDownload, MovesSetsOrKeepsTheNextDueTime) {
    struct Case {
        NextDownload current;
        int32_t days, hours, minutes, mode;
        NextDownload expected;
    };
    const DateTime now{37956, 5000};
    const std::vector<Case> cases = {
        {{10, 100}, 1, 0, 0, 1, {37957, 5000}},  // same time tomorrow
        {{10, 100}, 0, 25, 0, 2, {1, 3600}},     // day 0 plus 25 hours
        {{10, 80000}, 0, 2, 0, 0, {11, 800}},    // carried into the next day
        {{10, 0}, 0, 24, 0, 2, {0, 86400}},      // exactly one day stays
        {{10, 100}, 0, 0, 90, 0, {10, 5500}},
        {{10, 100}, 5, 5, 5, 3, {10, 100}},                           // unknown mode
        {{10, 100}, INT_MAX, INT_MAX, INT_MAX, 0, {INT_MAX, 86400}},  // no overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.days) + "," + std::to_string(c.hours) + " mode " +
                     std::to_string(c.mode));
        const NextDownload next =
            ScheduleNextDownload(c.current, c.days, c.hours, c.minutes, c.mode, now);
        EXPECT_EQ(next.date, c.expected.date);
        // At the INT_MAX limit the date has to stop instead of wrapping round; the time is not
        // compared there.
        if (c.expected.date != INT_MAX) {
            EXPECT_EQ(next.time, c.expected.time);
        }
    }
}

TEST(SafeDayOfWeek, CountsFromSunday) {
    EXPECT_EQ(SafeDayOfWeek(37956), 2);  // Monday 1 December 2003
    EXPECT_EQ(SafeDayOfWeek(0), 7);      // Saturday 30 December 1899
    // A C++ remainder of a negative day is never positive, so a plain % 7 would fall outside 1 to
    // 7 here.
    EXPECT_EQ(SafeDayOfWeek(-1), 6);
    EXPECT_GE(SafeDayOfWeek(INT_MAX), 1);
}

// The address holds date codes, so each missed day has a file of its own to fetch.
const std::string kDatedScript =
    "download() {\r\n Download_Image(\"http://h/strip%YYYY%%MM%%DD%.gif\",\"\",0);\r\n}\r\n";
// The address is the same on each day, so fetching it once per missed day would only ask for the
// same page again.
const std::string kUndatedScript =
    "download() {\r\n  Download_HTML(\"http://h/news.html\", \"\", \"<td>\", \"</td>\", 0);\r\n}";

// Automatic counts the days after the last download, 3 for today - 3, while missing counts that
// day too and gives 4. A positive ArchiveDays caps the count, and sets it when nothing was
// downloaded yet: 60 gives 60, while 0 gives 31. The undated script cuts automatic and missing
// down to 1 but leaves a week asked for at 7.
TEST(DaysToProcess, CountsTheDaysOfEveryKind) {
    const DayNumber today = 37960;
    struct Case {
        const char* name;
        TypeOfDownload type;
        int32_t fileType, lastDownloaded, archiveDays;
        int64_t expected;
        // Stands last and has a default, so a row that leaves it out gets the dated script.
        std::string script = kDatedScript;
    };
    const std::vector<Case> cases = {
        {"daily, three days behind", TypeOfDownload::PROCESS_AUTOMATIC, 1, today - 3, 14, 3},
        {"missing, three days behind", TypeOfDownload::PROCESS_MISSING, 1, today - 3, 14, 4},
        {"daily, up to date", TypeOfDownload::PROCESS_AUTOMATIC, 1, today, 0, 0},
        {"feed", TypeOfDownload::PROCESS_AUTOMATIC, 2, today - 30, 0, 1},
        {"neither kind", TypeOfDownload::PROCESS_AUTOMATIC, 0, today - 30, 0, 1},
        {"month capped by archive", TypeOfDownload::PROCESS_MONTH, 1, today, 5, 5},
        {"month, no cap", TypeOfDownload::PROCESS_MONTH, 1, today, 0, 31},
        {"week", TypeOfDownload::PROCESS_WEEK, 1, today, 0, 7},
        {"today", TypeOfDownload::PROCESS_TODAY, 1, today, 0, 1},
        {"archive above the count", TypeOfDownload::PROCESS_AUTOMATIC, 1, today - 3, 10, 3},
        {"never downloaded, no archive", TypeOfDownload::PROCESS_AUTOMATIC, 1, 0, 0, 31},
        {"never downloaded, missing", TypeOfDownload::PROCESS_MISSING, 1, 0, 0, 31},
        {"never downloaded, archive", TypeOfDownload::PROCESS_AUTOMATIC, 1, 0, 60, 60},
        // Catch-up only for scripts whose fetch follows the day.
        {"undated, three days behind", TypeOfDownload::PROCESS_AUTOMATIC, 1, today - 3, 14, 1,
         kUndatedScript},
        {"undated, missing", TypeOfDownload::PROCESS_MISSING, 1, today - 17, 14, 1, kUndatedScript},
        {"undated, never downloaded", TypeOfDownload::PROCESS_AUTOMATIC, 1, 0, 0, 1,
         kUndatedScript},
        {"undated, up to date", TypeOfDownload::PROCESS_AUTOMATIC, 1, today, 0, 0, kUndatedScript},
        {"undated, week asked for", TypeOfDownload::PROCESS_WEEK, 1, today, 0, 7, kUndatedScript},
        {"offset date code", TypeOfDownload::PROCESS_AUTOMATIC, 1, today - 3, 0, 3,
         "download() { get_http(\"http://h/%MM+O%.gif\", \"\", \"\"); }"},
        {"publisher code", TypeOfDownload::PROCESS_AUTOMATIC, 1, today - 3, 0, 3,
         "download() { get_http(\"http://h/%UMD%.gif\", \"\", \"\"); }"},
        {"counter code", TypeOfDownload::PROCESS_AUTOMATIC, 1, today - 3, 0, 3,
         "download() { get_http(\"http://h/%COUNTER%.gif\", \"\", \"\"); }"},
        {"day variable", TypeOfDownload::PROCESS_AUTOMATIC, 1, today - 3, 0, 3,
         "download() { if (day_of_week(processDay) == 1) { get_http(\"http://h/\", \"\", \"\"); } "
         "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Content_Info info;
        info.FileType = c.fileType;
        info.LastDownloaded = c.lastDownloaded;
        info.ArchiveDays = c.archiveDays;
        info.Scripts = c.script;
        DayNumber base = 0;
        EXPECT_EQ(TProcessor::DaysToProcess(c.type, info, today, 0, 0, base), c.expected);
        EXPECT_EQ(base, today);
    }
    Content_Info info;
    DayNumber base = 0;
    // Both ends of the range count: today - 9 up to today - 5 is five days, and the base is the
    // last of them instead of today.
    EXPECT_EQ(TProcessor::DaysToProcess(TypeOfDownload::PROCESS_RANGE, info, today, today - 9,
                                        today - 5, base),
              5);
    EXPECT_EQ(base, today - 5);
}

}  // namespace
}  // namespace pw
