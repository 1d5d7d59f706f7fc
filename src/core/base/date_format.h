// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/base/day.h"

namespace pw {

extern const char* const kShortDayNames[7];     // "Sun" ... "Sat"
extern const char* const kLongDayNames[7];      // "Sunday" ... "Saturday"
extern const char* const kShortMonthNames[12];  // "Jan" ... "Dec"
extern const char* const kLongMonthNames[12];   // "January" ... "December"

// The short date format of this program (log lines, default displays).
constexpr const char* kShortDateFormat = "m/d/yyyy";

// Formats a day with the letters d, dd, ddd, dddd, m, mm, mmm, mmmm, yy and
// yyyy (case-insensitive; English names). A run of five d is the short date
// format; text inside double or single quotes and every other character is
// copied as it stands.
std::string FormatDate(DayNumber day, const std::string& format);

// Parses "YYYY-MM-DD" with an optional "THH:MM[:SS]" or " HH:MM[:SS]" part.
// False for anything else or a date that does not exist.
bool ParseIsoDateTime(const std::string& text, DateTime& out);
// "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS".
std::string IsoDate(DayNumber day);
std::string IsoDateTime(const DateTime& when);

}  // namespace pw
