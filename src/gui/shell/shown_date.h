// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

#include <string>

#include "core/base/day.h"

namespace pw {

// A day as the window shows it under the DateFormat setting `format` (the
// letters d, m and y of FormatDate). In an English (or C) locale that is
// FormatDate's text. In another one the default setting gives the locale's
// short date format, and a format of the user's own keeps its letters with
// the locale's day and month names ("dddd" is "Freitag" in German). Scripts,
// file names and the log keep FormatDate's fixed English forms.
QString ShownDate(DayNumber day, const std::string& format, const QLocale& locale = QLocale());

}  // namespace pw
