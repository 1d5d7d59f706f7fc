// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/library/day_codes.h"

#include <cstdint>

#include "core/base/date_format.h"

namespace pw {

namespace {

// Monday 1 ... Sunday 7.
int IsoWeekday(DayNumber day) {
    return (DayOfWeek(day) + 5) % 7 + 1;
}

}  // namespace

std::string UnitedMediaDateCode(DayNumber day) {
    const Ymd date = YmdFromDay(day);
    const int64_t weekday = IsoWeekday(day);
    const int64_t dayOfYear = day - DayFromYmd(date.year, 1, 1);
    // The year times 365.2434, truncated.
    const int64_t yearDays = static_cast<int64_t>(date.year) * 3652434 / 10000;
    const int64_t n = (yearDays + dayOfYear) / weekday / date.month;
    // Only the low 32 bits of the number are used, as a signed value.
    const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(n));
    const std::string digits = FormatDate(day, "yyyymmdd");
    const size_t cut = static_cast<size_t>(weekday) < digits.size() ? weekday : digits.size();
    return digits.substr(0, cut) + std::to_string(low) + digits.substr(cut);
}

std::string TimesMediaDateCode(DayNumber day) {
    return DayOfWeek(day) == 1 ? "s" : "a";
}

std::string CreatorsDateCode(DayNumber day) {
    const DayNumber sunday = day - (DayOfWeek(day) - 1);
    return FormatDate(sunday, "mmdd");
}

}  // namespace pw
