// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "core/base/day.h"

namespace pw::test {

// Friday 5 December 2003: the day the suites with a fixed clock live on.
inline const DayNumber kToday = DayFromYmd(2003, 12, 5);
// 10:00, the time of day those suites fix their clock at.
inline constexpr int32_t kTenOClock = 36000;

}  // namespace pw::test
