// SPDX-License-Identifier: GPL-3.0-or-later
// The core's strings and day numbers as Qt's, for the window's files.
#pragma once

#include <QDate>
#include <QString>
#include <string>

#include "core/base/day.h"

namespace pw {

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

inline std::string S(const QString& text) {
    return text.toStdString();
}

// Day numbers count from 30 December 1899.
inline QDate DateOfDay(DayNumber day) {
    return QDate(1899, 12, 30).addDays(day);
}

inline DayNumber DayOfDate(const QDate& date) {
    return static_cast<DayNumber>(QDate(1899, 12, 30).daysTo(date));
}

}  // namespace pw
