// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/date_format.h"

#include <gtest/gtest.h>

namespace pw {
namespace {

// Checks writing a day number with a letter format, and reading and writing ISO dates as a day
// number plus seconds since midnight. In a format, the length of a run of letters picks the form,
// upper and lower case mean the same, and quoted or unknown characters are copied.
TEST(FormatDate, FormatLettersAndLiterals) {
    const DayNumber day = DayFromYmd(2003, 12, 1);  // a Monday
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"d", "1"},
        {"dd", "01"},
        {"ddd", "Mon"},
        {"dddd", "Monday"},
        {"m", "12"},
        {"mm", "12"},
        {"mmm", "Dec"},
        {"mmmm", "December"},
        {"yy", "03"},
        {"yyyy", "2003"},
        {"m/d/yyyy", "12/1/2003"},
        {"dddd, mmmm d, yyyy", "Monday, December 1, 2003"},
        {"DD-MM-YYYY", "01-12-2003"},
        {"\"day\" d", "day 1"},
        {"'mm' mm", "mm 12"},
        {"ddddd", "12/1/2003"},
        {"", ""},
        {"[x]", "[x]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDate(day, c.format), c.expected);
    }
    EXPECT_EQ(FormatDate(DayFromYmd(2003, 2, 5), "m/d/yy mm/dd"), "2/5/03 02/05");
}

TEST(IsoDates, ParseAcceptsDatesAndTimesOnly) {
    struct Case {
        const char* text;
        bool ok;
        DateTime expected;
    };
    // The second value is seconds since midnight: 01:02 gives 3600 + 120 = 3720. Seconds may be
    // left out, but month and day need two digits, the hour stops at 23, and the day must exist,
    // which rules out February 29 in 2003.
    const Case cases[] = {
        {"2003-01-01", true, {37622, 0}},
        {"2003-01-01T01:00:00", true, {37622, 3600}},
        {"2003-01-01 23:59:59", true, {37622, 86399}},
        {"2003-01-01T01:02", true, {37622, 3720}},
        {"2003-02-29", false, {}},
        {"2003-1-1", false, {}},
        {"2003-01-01T24:00:00", false, {}},
        {"2003-01-01X01:00:00", false, {}},
        {"yesterday", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DateTime out;
        ASSERT_EQ(ParseIsoDateTime(c.text, out), c.ok);
        // After a refusal only the return value is checked, so nothing is promised about the
        // contents of out.
        if (c.ok) {
            EXPECT_EQ(out, c.expected);
        }
    }
    EXPECT_EQ(IsoDate(37622), "2003-01-01");
    EXPECT_EQ(IsoDateTime(DateTime{37622, 3661}), "2003-01-01 01:01:01");
}

}  // namespace
}  // namespace pw
