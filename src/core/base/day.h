// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace pw {

// Dates are day numbers: whole days since 30 December 1899 (day 0), local
// time. Times of day are seconds since midnight, 0 to 86399.
using DayNumber = int32_t;

constexpr DayNumber kDayOf1Jan1970 = 25569;
constexpr int kSecondsPerDay = 86400;

struct Ymd {
    int year = 1899;
    int month = 12;
    int day = 30;
    bool operator==(const Ymd&) const = default;
};

// A moment: a day number and the seconds of that day.
struct DateTime {
    DayNumber day = 0;
    int32_t seconds = 0;
    bool operator==(const DateTime&) const = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// False for a date that does not exist (month 13, 30 February...).
bool IsValidDate(int year, int month, int day);
// The day number of a calendar date (proleptic Gregorian). The date must be valid.
DayNumber DayFromYmd(int year, int month, int day);
Ymd YmdFromDay(DayNumber day);
// Weekday with Sunday = 1 ... Saturday = 7.
int DayOfWeek(DayNumber day);
int SecondsOfDay(int hours, int minutes, int seconds);
// Adds whole months, keeping the day within the target month.
DayNumber IncMonth(DayNumber day, int months);

// Folds seconds of 86400 or more into the following days (and negative
// seconds into the days before).
DateTime FoldTime(DayNumber day, int64_t seconds);

// Local date and time of a Unix time, and back.
DateTime FromUnixTime(int64_t unixSeconds);
int64_t ToUnixTime(const DateTime& when);

}  // namespace pw
