// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/day.h"
#include "core/engine/substitution.h"

namespace pw {
namespace {

const DayNumber kMon1Dec2003 = DayFromYmd(2003, 12, 1);

// Values as the processor would hand them over for "Daily Strip".
struct Fixture {
    std::vector<std::string> variables{"TTL=30", " site =example.org", "no equals sign"};
    SubstitutionValues values;
    Fixture() {
        values.day = kMon1Dec2003;
        values.counter = 42;
        values.title = "Daily Strip";
        values.author = "A. Cartoonist";
        values.handlingType = 128;
        values.fileType = 1;
        values.variables = &variables;
        values.homeFolder = "/app/";
        values.exePath = "/opt/pagewren/pagewren";
        values.featurePathName = "Content/%TITLE%/";
        values.supportPathName = "Support/";
        values.extension = ".gif";
        values.defaultFileName = "Daily Strip-120103";
        values.url = "http://host/strip.gif";
        values.referer = "http://host/";
        values.loadedData = "loaded";
    }
};

TEST(Substitute, ReplacesEveryCodeOfTheDayAndTheBookmark) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"%YYYY%/%YY%/%MM%/%M%/%DD%/%D%", "2003/03/12/12/01/1"},
        {"%mm%-%dd%-%yy%", "12-01-03"},  // case is ignored
        {"%MMM% %UMMM% %LMMM%", "Dec DEC dec"},
        {"%MMMM% %UMMMM% %LMMMM%", "December DECEMBER december"},
        {"%DDD% %UDDD% %LDDD%", "Mon MON mon"},
        {"%SDD% %USDD% %LSDD%", "Mo MO mo"},
        {"%DDDD% %UDDDD% %LDDDD%", "Monday MONDAY monday"},
        {"%UMD%", "2609930031201"},
        {"%TMD%", "a"},
        {"%FULLFEATUREPATH%%FILE%%EXT%", "/app/Content/Daily Strip/Daily Strip-120103.gif"},
        {"%FEATUREPATH%|%SUPPORTPATH%|%FULLSUPPORTPATH%",
         "Content/Daily Strip/|Support/|/app/Support/"},
        {"%BASEPATH%", "/app/"},
        {"%APPLICATION%|%URL_APPLICATION%|%RES_APPLICATION%",
         "/opt/pagewren/pagewren|/opt/pagewren/pagewren|/opt/pagewren/pagewren"},
        {"%COUNTER% %TITLE% %AUTHOR% %HANDLINGTYPE% %FILETYPE%",
         "42 Daily Strip A. Cartoonist 128 1"},
        {"%URL% %REFERER% %LOADED_DATA%", "http://host/strip.gif http://host/ loaded"},
        {"%TTL% %SITE%", "30 example.org"},
        {"%no equals sign%", "%no equals sign%"},
        // Filled by the viewer, not here.
        {"%FILTER% %DEFAULT_RSS% %URL_DEFAULT_RSS%", "%FILTER% %DEFAULT_RSS% %URL_DEFAULT_RSS%"},
        // Nothing saved yet in the run: the codes stay for a later pass.
        {"%OUTPUTFULLNAME% %URL_OUTPUTPATHNAME%", "%OUTPUTFULLNAME% %URL_OUTPUTPATHNAME%"},
        {"100% sure", "100% sure"},
        {"", ""},
    };
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Substitute(c.text, f.values), c.expected);
    }
}

TEST(Substitute, DayCodesFollowTheDay) {
    struct Case {
        int year, month, day;
        const char* text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {2003, 12, 7, "%UMD%", "200312087137"}, {2003, 12, 7, "%TMD%", "s"},
        {2003, 12, 3, "%CRD%", "1130"},         {2003, 12, 7, "%CRD%", "1207"},
        {2004, 1, 1, "%CRD%", "1228"},
    };
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::to_string(c.day));
        f.values.day = DayFromYmd(c.year, c.month, c.day);
        EXPECT_EQ(Substitute(c.text, f.values), c.expected);
    }
}

TEST(Substitute, OffsetCodesUseTheDayPlusTheOffset) {
    Fixture f;
    f.values.day = DayFromYmd(2003, 12, 4);
    f.values.offsetDays = 1;
    EXPECT_EQ(Substitute("%DD% %DD+O% %MM+O%-%YY+O% %YYYY+O%", f.values), "04 05 12-03 2003");
    f.values.day = DayFromYmd(2003, 12, 31);
    EXPECT_EQ(Substitute("%YYYY%%MM%%DD% %YYYY+O%%MM+O%%DD+O%", f.values), "20031231 20040101");
}

TEST(Substitute, SavedFileCodesAppearOnceAFileWasSaved) {
    Fixture f;
    f.values.outputFileName = "a.gif";
    f.values.outputPathName = "/app/Content/x/";
    f.values.outputFullName = "/app/Content/x/a.gif";
    EXPECT_EQ(
        Substitute("<img src='%OUTPUTFULLNAME%'> %OUTPUTFILENAME% %OUTPUTPATHNAME%", f.values),
        "<img src='/app/Content/x/a.gif'> a.gif /app/Content/x/");
    EXPECT_EQ(
        Substitute("%URL_OUTPUTFULLNAME%|%URL_OUTPUTFILENAME%|%URL_OUTPUTPATHNAME%", f.values),
        "FILE:///app/Content/x/a.gif|FILE://a.gif|FILE:///app/Content/x/");
}

TEST(Substitute, RetrievedDataIsAskedForOnlyWhenUsed) {
    Fixture f;
    int asked = 0;
    f.values.retrievedText = [&]() -> std::string_view {
        ++asked;
        return "<b>page</b>";
    };
    EXPECT_EQ(Substitute("%TITLE%", f.values), "Daily Strip");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Substitute("[%RETRIEVED_DATA%]", f.values), "[<b>page</b>]");
    EXPECT_EQ(asked, 1);
}

TEST(Substitute, LaterStepsCompleteEarlierValues) {
    Fixture f;
    // The page text placed by %RETRIEVED_DATA% still gets the codes after it.
    f.values.retrievedText = []() -> std::string_view { return "by %AUTHOR%, %YYYY%"; };
    EXPECT_EQ(Substitute("%RETRIEVED_DATA%", f.values), "by A. Cartoonist, %YYYY%");
}

// Each step works on what the steps before it left, so neighbouring codes
// that share a "%", names put together by a replacement and values holding
// codes all come out as the step order says.
TEST(Substitute, StepOrderDecidesSharedAndJoinedCodes) {
    Fixture f;
    f.variables = {"December=month var", "2003TLE=joined", "A%B=inner", "=empty name"};
    f.values.author = "%YYYY% and %FILETYPE%";
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"%TITLE%YY%", "%TITLE03"},            // %YY% (step 3) takes the shared "%"
        {"%YY%TITLE%", "03TITLE%"},            // the first code wins
        {"%%MMMM%%", "month var"},             // the month's name forms a variable code
        {"%TI%YYYY%TLE%", "%TI2003TLE%"},      // a joined name no later step knows
        {"%%YYYY%TLE%", "joined"},             // "%2003TLE%" is a variable's code
        {"%AUTHOR%", "%YYYY% and 1"},          // only later codes of a value
        {"%A%B% %a%b%", "inner inner"},        // a name holding "%" itself
        {"%% %%%", "empty name empty name%"},  // the empty name
        {"%M%M%M%", "12M12"},
        {"%mmm%MM%", "%mmm12"},  // %MM% (step 5) comes before %MMM% (step 11)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Substitute(c.text, f.values), c.expected);
    }
}

TEST(Substitute, AbsoluteFeatureFolderStandsAlone) {
    Fixture f;
    f.values.featurePathName = "/data/comics/";
    EXPECT_EQ(Substitute("%FULLFEATUREPATH%", f.values), "/data/comics/");
    f.values.featurePathName = "\\data\\comics\\";  // written elsewhere: still absolute
    EXPECT_EQ(Substitute("%FULLFEATUREPATH%", f.values), "\\data\\comics\\");
}

TEST(Substitute, DayZeroMeansToday) {
    SetClock(std::make_shared<FixedClock>(DateTime{DayFromYmd(2004, 2, 29), 0}));
    Fixture f;
    f.values.day = 0;
    EXPECT_EQ(Substitute("%YYYY%-%MM%-%DD%", f.values), "2004-02-29");
    SetClock(nullptr);
}

TEST(Substitute, SurvivesDaysFarOutsideTheCalendar) {
    Fixture f;
    for (DayNumber day : {INT32_MIN, INT32_MAX, -1}) {
        SCOPED_TRACE(day);
        f.values.day = day;
        f.values.offsetDays = INT32_MAX;
        EXPECT_EQ(Substitute("%YYYY%", f.values).size(), 4u);
    }
}

}  // namespace
}  // namespace pw
