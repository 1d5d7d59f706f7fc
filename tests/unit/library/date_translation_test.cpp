// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/day.h"
#include "core/library/date_translation.h"
#include "core/library/day_codes.h"

namespace pw {
namespace {

// Checks the day codes that publishers use in addresses, then the reverse step, in which
// ReplaceDatesWithCodes finds the texts of one given day in a string and puts placeholders in
// their place. Both tests build their days with DayFromYmd and walk a table of literals. The
// second relies on the same codes as the first, since a publisher's code for the day is also one
// of the texts to be replaced.
TEST(DayCodes, PublisherCodesOfKnownDays) {
    struct Case {
        int year, month, day;
        const char* umd;
        const char* tmd;
        const char* crd;
    };
    // The last column is the month and day of the latest Sunday up to the day itself. Monday 1
    // December 2003 gives 1130, Sunday 7 December gives its own 1207, and Wednesday 1 March 2000
    // goes back over 29 February to 0227.
    const std::vector<Case> cases = {
        {2003, 12, 1, "2609930031201", "a", "1130"},  // Monday
        {2003, 12, 3, "2002033131203", "a", "1130"},  // Wednesday
        {2003, 12, 7, "200312087137", "s", "1207"},   // Sunday
        {2004, 1, 3, "20040112199103", "a", "1228"},  // Saturday, Sunday in the year before
        {2000, 3, 1, "2008117100301", "a", "0227"},   // Wednesday in a leap year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day));
        const DayNumber day = DayFromYmd(c.year, c.month, c.day);
        EXPECT_EQ(UnitedMediaDateCode(day), c.umd);
        EXPECT_EQ(TimesMediaDateCode(day), c.tmd);
        EXPECT_EQ(CreatorsDateCode(day), c.crd);
    }
}

TEST(DateTranslation, DateTextsOfTheDayBecomeCodes) {
    const DayNumber jan15 = DayFromYmd(2003, 1, 15);  // a Wednesday
    const DayNumber dec7 = DayFromYmd(2003, 12, 7);   // a Sunday
    struct Case {
        DayNumber day;
        const char* text;
        const char* expected;
    };
    // Only texts of the given day change, so 19990101 stays as it is. Letter case picks the
    // placeholder: January, january and JANUARY each have their own, and the mixed "jAnuary"
    // matches none. For 15 January the Sunday before is the 12th, hence "/0112/". The single
    // letter between hyphens depends on the weekday: "a" on that Wednesday, "s" on Sunday 7
    // December.
    const std::vector<Case> cases = {
        {jan15, "strips/20030115.gif", "strips/%YYYY%%MM%%DD%.gif"},
        {jan15, "January", "%MMMM%"},
        {jan15, "january", "%LMMMM%"},
        {jan15, "JANUARY", "%UMMMM%"},
        {jan15, "Wednesday/wednesday/WEDNESDAY", "%DDDD%/%LDDDD%/%UDDDD%"},
        {jan15, "jAnuary", "jAnuary"},
        {jan15, "http://host/strips/19990101.gif", "http://host/strips/19990101.gif"},
        {jan15, "s/030115.gif", "s/%YY%%MM%%DD%.gif"},
        {jan15, "01-15-2003 01-15-03", "%MM%-%DD%-%YYYY% %MM%-%DD%-%YY%"},
        {jan15, "2003/c0115x", "%YYYY%/c%MM%%DD%x"},
        {jan15, "ab03jan.gif", "ab%YY%%LMMM%.gif"},
        // The Creators code of the Sunday before, between slashes.
        {jan15, "/0112/", "/%CRD%/"},
        {jan15, "x-a-y", "x-%TMD%-y"},
        {dec7, "d-s-20031207.gif", "d-%TMD%-%YYYY%%MM%%DD%.gif"},
        {dec7, "u200312087137.gif", "u%UMD%.gif"},
        // Without the following period the code is only digits to the later rules.
        {dec7, "u200312087137", "u%YYYY%12087137"},
        // ISO and day-first forms.
        {jan15, "comic/2003-01-15.html", "comic/%YYYY%-%MM%-%DD%.html"},
        {jan15, "2003/01/15/strip.png", "%YYYY%/%MM%/%DD%/strip.png"},
        {jan15, "strip_2003_01_15.gif", "strip_%YYYY%_%MM%_%DD%.gif"},
        {jan15, "15-01-2003.gif", "%DD%-%MM%-%YYYY%.gif"},
        {jan15, "15.01.2003.gif", "%DD%.%MM%.%YYYY%.gif"},
        {dec7, "2003-12-07 and 07.12.2003", "%YYYY%-%MM%-%DD% and %DD%.%MM%.%YYYY%"},
        // Short month names, only as words of their own.
        {jan15, "Jan-15/jan/JAN", "%MMM%-15/%LMMM%/%UMMM%"},
        {dec7, "decoration/Decade/dec_2003", "decoration/Decade/%LMMM%_%YYYY%"},
        {dec7, "December dec", "%MMMM% %LMMM%"},
        {jan15, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReplaceDatesWithCodes(c.text, c.day), c.expected);
    }
}

}  // namespace
}  // namespace pw
