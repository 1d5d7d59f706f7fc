// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/day.h"

#include <ctime>

namespace pw {

// Converts between day numbers, calendar dates and Unix times, and does weekday and month
// arithmetic on them. DayFromYmd and YmdFromDay are inverses that both work on years starting on 1
// March, which puts a leap day at the very end of its year. IncMonth and the Unix time functions
// build on these two, and the latter take the time zone rules from the C library.
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Checked before the table is indexed; a length of 0 leaves such a month without a valid day.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

namespace {

// Days from 1 March of year 0 (civil calendar) to the given date; the
// standard era-based algorithm, exact for every Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February belong to the year before in this count, so 29 February 2024 is the
    // last day of year 2023.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and February month 11. The fraction gives the days before a month: 31
    // for April (155 / 5) and 61 for May (308 / 5).
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}

}  // namespace

DayNumber DayFromYmd(int year, int month, int day) {
    return static_cast<DayNumber>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
        kDayOf1Jan1970);
}

Ymd YmdFromDay(DayNumber dayNumber) {
    int64_t z = static_cast<int64_t>(dayNumber) - kDayOf1Jan1970 + 719468;
    // Division truncates towards zero, so negative values are shifted first to round down; doe
    // then stays within 0 to 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The leap days passed so far are taken out before dividing by 365. For the last day of an
    // era, 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Ymd{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

int DayOfWeek(DayNumber day) {
    // Day 0 (30 December 1899) was a Saturday.
    int w = (day + 6) % 7;  // 0 = Sunday
    // The remainder takes the sign of the dividend: day -10 gives -4, corrected to 3, a Wednesday.
    if (w < 0) w += 7;
    return w + 1;
}

int SecondsOfDay(int hours, int minutes, int seconds) {
    return hours * 3600 + minutes * 60 + seconds;
}

DayNumber IncMonth(DayNumber day, int months) {
    Ymd d = YmdFromDay(day);
    // Months are counted in one number with January as 0, so November 2023 plus 3 is 24289, which
    // splits into year 2024 and month 2.
    int total = d.year * 12 + (d.month - 1) + months;
    int year = total / 12;
    int month = total % 12 + 1;
    int dd = d.day;
    // 31 January 2024 plus one month becomes 29 February. Going back a month then gives 29
    // January, so the step is not reversible.
    if (dd > DaysInMonth(year, month)) dd = DaysInMonth(year, month);
    return DayFromYmd(year, month, dd);
}

DateTime FoldTime(DayNumber day, int64_t seconds) {
    int64_t extra = seconds / kSecondsPerDay;
    int64_t rest = seconds % kSecondsPerDay;
    // Brings the remainder back into the day: -1 second becomes second 86399 of the day before.
    if (rest < 0) {
        rest += kSecondsPerDay;
        extra -= 1;
    }
    return DateTime{static_cast<DayNumber>(day + extra), static_cast<int32_t>(rest)};
}

DateTime FromUnixTime(int64_t unixSeconds) {
    time_t t = static_cast<time_t>(unixSeconds);
    struct tm local {};
    localtime_r(&t, &local);
    return DateTime{DayFromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                    SecondsOfDay(local.tm_hour, local.tm_min, local.tm_sec)};
}

int64_t ToUnixTime(const DateTime& when) {
    Ymd d = YmdFromDay(when.day);
    struct tm local {};
    local.tm_year = d.year - 1900;
    local.tm_mon = d.month - 1;
    local.tm_mday = d.day;
    local.tm_hour = when.seconds / 3600;
    local.tm_min = (when.seconds / 60) % 60;
    local.tm_sec = when.seconds % 60;
    // Lets mktime work out whether daylight saving applies on that date. The 0 left by the
    // initializer would declare standard time and shift summer times.
    local.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&local));
}

}  // namespace pw
