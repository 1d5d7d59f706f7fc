// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/date_format.h"

#include <cctype>
#include <cstdio>

namespace pw {

// Turns day numbers into text, by a letter pattern or in ISO form, and reads ISO text back into a
// day and seconds. The calendar arithmetic is left to the day functions: formatting splits the day
// with YmdFromDay, and ParseIsoDateTime checks the fields before it calls DayFromYmd, which needs
// a valid date. The name tables count from zero, while weekdays and months count from one, so one
// is subtracted before each lookup.
const char* const kShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
const char* const kShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};

namespace {

std::string TwoDigits(int v) {
    char buf[16];
    // The remainder keeps the last two digits, so the year 2005 gives "05", and dropping the sign
    // keeps the result at two characters.
    std::snprintf(buf, sizeof buf, "%02d", v % 100 < 0 ? -(v % 100) : v % 100);
    return buf;
}

}  // namespace

std::string FormatDate(DayNumber day, const std::string& format) {
    const Ymd d = YmdFromDay(day);
    const int weekday = DayOfWeek(day) - 1;
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '"' || c == '\'') {
            size_t end = format.find(c, i + 1);
            // An unclosed quote makes the rest of the format literal; i then lands past the end
            // and the loop stops.
            if (end == std::string::npos) end = format.size();
            out.append(format, i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (lower != 'd' && lower != 'm' && lower != 'y') {
            out += c;
            ++i;
            continue;
        }
        // A run ignores case, so "Mmm" counts as three. Its length picks the form of the field.
        size_t run = 1;
        while (i + run < format.size() &&
               std::tolower(static_cast<unsigned char>(format[i + run])) == lower)
            ++run;
        i += run;
        if (lower == 'd') {
            if (run >= 5) {
                // This recursion goes one level deep, because the short date format holds no run
                // of five d.
                out += FormatDate(day, kShortDateFormat);
            } else if (run == 1) {
                out += std::to_string(d.day);
            } else if (run == 2) {
                out += TwoDigits(d.day);
            } else if (run == 3) {
                out += kShortDayNames[weekday];
            } else {
                out += kLongDayNames[weekday];
            }
        } else if (lower == 'm') {
            if (run == 1) {
                out += std::to_string(d.month);
            } else if (run == 2) {
                out += TwoDigits(d.month);
            } else if (run == 3) {
                out += kShortMonthNames[d.month - 1];
            } else {
                out += kLongMonthNames[d.month - 1];
            }
        } else {
            // One or two y give two digits; any longer run gives at least four, padded with zeros.
            if (run <= 2) {
                out += TwoDigits(d.year);
            } else {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04d", d.year);
                out += buf;
            }
        }
    }
    return out;
}

bool ParseIsoDateTime(const std::string& text, DateTime& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    int consumed = 0;
    // The length selects the layout. Widths in sscanf are only upper limits, so the consumed count
    // is checked too: "2024-1-05x" has 10 characters but stops after 9 and is refused.
    if (text.size() == 10) {
        if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3 ||
            consumed != 10)
            return false;
    } else if (text.size() == 16 || text.size() == 19) {
        int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi,
                            &consumed);
        // The %c accepts any character, so the separator is tested here. The %n does not count as
        // a converted field, hence 6.
        if (n != 6 || (sep != 'T' && sep != ' ')) return false;
        if (text.size() == 19) {
            int c2 = 0;
            if (std::sscanf(text.c_str() + consumed, ":%2d%n", &s, &c2) != 1 || consumed + c2 != 19)
                return false;
        } else if (consumed != 16) {
            return false;
        }
    } else {
        return false;
    }
    // A %4d would also take leading blanks or a sign, as in "+123", so the year must be four
    // digits.
    for (char c : text.substr(0, 4))
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    if (!IsValidDate(y, mo, d) || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
        return false;
    // Written only after every check has passed, so a failed parse leaves the caller's value as it
    // was.
    out = DateTime{DayFromYmd(y, mo, d), SecondsOfDay(h, mi, s)};
    return true;
}

std::string IsoDate(DayNumber day) {
    Ymd d = YmdFromDay(day);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

std::string IsoDateTime(const DateTime& when) {
    char buf[32];
    // The leading blank separates the time from the date: 3661 seconds give " 01:01:01".
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", when.seconds / 3600, (when.seconds / 60) % 60,
                  when.seconds % 60);
    return IsoDate(when.day) + buf;
}

}  // namespace pw
