// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/shell/shown_date.h"

#include <QDate>

#include <cctype>

#include "core/base/date_format.h"
#include "core/storage/global_settings.h"
#include "gui/shell/qt_values.h"

namespace pw {

namespace {

// Writes a day in the window's language by cutting the format into runs and choosing a source for
// each. Runs that name a weekday, a month or the whole short date are answered by the locale, and
// every other run goes to FormatDate on its own. English and C locales skip this and use
// FormatDate for the whole format.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

QString ShownDate(DayNumber day, const std::string& format, const QLocale& locale) {
    if (locale.language() == QLocale::C || locale.language() == QLocale::English)
        return QString::fromStdString(FormatDate(day, format));
    const QDate date = DateOfDay(day);
    if (format == kDefaultDateFormat) return locale.toString(date, QLocale::ShortFormat);
    // The same runs as FormatDate reads; only the names and the short date
    // come from the locale, the numbers and quoted text from FormatDate.
    QString out;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        size_t run = 1;
        if (c == '"' || c == '\'') {
            const size_t end = format.find(c, i + 1);
            // The run includes both quote marks; without a closing one it reaches to the end of
            // the format.
            run = end == std::string::npos ? format.size() - i : end - i + 1;
        } else if (Lower(c) == 'd' || Lower(c) == 'm' || Lower(c) == 'y') {
            while (i + run < format.size() && Lower(format[i + run]) == Lower(c)) ++run;
        }
        const std::string token = format.substr(i, run);
        i += run;
        // The run's length picks the form: "ddd" is the short weekday name, "dddd" the long one,
        // and five or more the short date, while "d" and "dd" fall through to FormatDate.
        if (Lower(c) == 'd' && run >= 5)
            out += locale.toString(date, QLocale::ShortFormat);
        else if (Lower(c) == 'd' && run >= 3)
            out += locale.dayName(date.dayOfWeek(),
                                  run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        else if (Lower(c) == 'm' && run >= 3)
            out += locale.monthName(date.month(),
                                    run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        else
            out += QString::fromStdString(FormatDate(day, token));
    }
    return out;
}

}  // namespace pw
