// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/base/day.h"

namespace pw {

// Turns the date texts of `day` found in a captured address into the
// substitution codes that produce them, so the address follows the date.
// Longer forms are replaced first; matching is exact case.
std::string ReplaceDatesWithCodes(std::string_view text, DayNumber day);

}  // namespace pw
