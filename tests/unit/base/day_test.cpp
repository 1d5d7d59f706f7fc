// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/day.h"

#include <gtest/gtest.h>

namespace pw {
namespace {

// Checks the calendar arithmetic: dates to day numbers and back, weekdays, month steps, and times
// that run over a day's end. Day 0 is 1899-12-30 and earlier days are negative.
TEST(DayNumbers, KnownDatesMapBothWays) {
    struct Case {
        int y, m, d;
        DayNumber day;
        int weekday;  // Sunday = 1
    };
    // Negative days need care because the C++ remainder keeps the sign: (day + 6) % 7 + 1 would
    // give -3 for day -36522, where 4 is expected.
    const Case cases[] = {
        {1899, 12, 30, 0, 7},     {1900, 1, 1, 2, 2},      {1970, 1, 1, 25569, 5},
        {2003, 1, 1, 37622, 4},   {2003, 12, 1, 37956, 2}, {2000, 2, 29, 36585, 3},
        {2026, 12, 15, 46371, 3}, {1899, 12, 29, -1, 6},   {1800, 1, 1, -36522, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        EXPECT_EQ(DayFromYmd(c.y, c.m, c.d), c.day);
        EXPECT_EQ(YmdFromDay(c.day), (Ymd{c.y, c.m, c.d}));
        EXPECT_EQ(DayOfWeek(c.day), c.weekday);
    }
}

TEST(DayNumbers, EveryDayOfFourCenturiesRoundTrips) {
    // The range crosses 1800, 1900 and 2100, which are not leap years, and 2000, which is. ASSERT
    // stops at the first bad day instead of reporting thousands.
    for (DayNumber d = DayFromYmd(1800, 1, 1); d < DayFromYmd(2200, 1, 1); ++d) {
        Ymd ymd = YmdFromDay(d);
        ASSERT_TRUE(IsValidDate(ymd.year, ymd.month, ymd.day));
        ASSERT_EQ(DayFromYmd(ymd.year, ymd.month, ymd.day), d);
    }
}

TEST(DayNumbers, ValidityAndMonthLengths) {
    EXPECT_FALSE(IsValidDate(2003, 2, 29));
    EXPECT_TRUE(IsValidDate(2004, 2, 29));
    EXPECT_FALSE(IsValidDate(1900, 2, 29));
    EXPECT_FALSE(IsValidDate(2003, 13, 1));
    EXPECT_FALSE(IsValidDate(2003, 4, 31));
    // January 31 plus one month has no matching day, so the result is cut back to the last day of
    // February.
    EXPECT_EQ(IncMonth(DayFromYmd(2003, 1, 31), 1), DayFromYmd(2003, 2, 28));
    EXPECT_EQ(IncMonth(DayFromYmd(2003, 1, 15), -1), DayFromYmd(2002, 12, 15));
}

TEST(SecondsOfDay, FoldingCarriesWholeDays) {
    EXPECT_EQ(SecondsOfDay(1, 0, 0), 3600);
    EXPECT_EQ(SecondsOfDay(23, 59, 59), 86399);
    EXPECT_EQ(FoldTime(100, 86400), (DateTime{101, 0}));
    EXPECT_EQ(FoldTime(100, 86400 * 2 + 5), (DateTime{102, 5}));
    EXPECT_EQ(FoldTime(100, 86399), (DateTime{100, 86399}));
    // A negative time borrows a day: one second before day 100 is second 86399 of day 99.
    EXPECT_EQ(FoldTime(100, -1), (DateTime{99, 86399}));
}

TEST(SecondsOfDay, LocalTimeRoundTrips) {
    DateTime noon{DayFromYmd(2026, 6, 1), SecondsOfDay(12, 30, 15)};
    // Only the round trip is compared, because the Unix time itself depends on the time zone of
    // the machine.
    EXPECT_EQ(FromUnixTime(ToUnixTime(noon)), noon);
}

}  // namespace
}  // namespace pw
