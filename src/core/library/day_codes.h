// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/base/day.h"

namespace pw {

// The three publisher date codes of file names and addresses. Shared by the
// substitution of the download engine and the date translation of the wizard
// so both always agree.

// %UMD%: the eight digits yyyymmdd with a number derived from the date
// inserted after the first w digits (w = weekday, Monday 1 ... Sunday 7).
std::string UnitedMediaDateCode(DayNumber day);
// %TMD%: "s" on a Sunday, else "a".
std::string TimesMediaDateCode(DayNumber day);
// %CRD%: "mmdd" of the Sunday on or before the day.
std::string CreatorsDateCode(DayNumber day);

}  // namespace pw
