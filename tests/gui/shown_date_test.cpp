// SPDX-License-Identifier: GPL-3.0-or-later
// Dates as the window shows them: FormatDate's text in English, the
// locale's short date for the default setting elsewhere, and a format of the
// user's own with the locale's names.
#include <QTest>

#include "core/storage/global_settings.h"
#include "gui/shell/qt_values.h"
#include "gui/shell/shown_date.h"

namespace pw {

// Turns one fixed day, 5 December 2003, into text for pairs of locale and format and compares the
// result with the expected string. The data method fills a table of rows, and Qt Test runs the
// test method once per row, which fetches the three columns by name and calls ShownDate.
class ShownDateTest : public QObject {
    Q_OBJECT
  private slots:
    void datesFollowTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        const QString standard = kDefaultDateFormat;
        QTest::newRow("C, default") << "C" << standard << "12/5/03";
        QTest::newRow("English, names") << "en_US"
                                        << "dddd, mmmm d"
                                        << "Friday, December 5";
        // British English still expects the month first, so English locales take FormatDate's text
        // and not their territory's own order.
        QTest::newRow("English, short date") << "en_GB"
                                             << "ddddd"
                                             << "12/5/2003";
        QTest::newRow("German, default") << "de_DE" << standard << "05.12.03";
        QTest::newRow("German, long names") << "de_DE"
                                            << "dddd, d. mmmm yyyy"
                                            << "Freitag, 5. Dezember 2003";
        QTest::newRow("German, short names") << "de_DE"
                                             << "ddd dd.mm.yy"
                                             << "Fr. 05.12.03";
        // Letters in quotes stay literal, though d and y are format codes; the bare d after them
        // gives 5.
        QTest::newRow("German, quoted letters") << "de_DE"
                                                << "'day' d"
                                                << "day 5";
        QTest::newRow("German, short date code") << "de_DE"
                                                 << "ddddd"
                                                 << "05.12.03";
        // French has a four-digit year where German has two: the locale's short date decides, not
        // the default format.
        QTest::newRow("French, default") << "fr_FR" << standard << "05/12/2003";
    }
    void datesFollowTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        const DayNumber day = DayOfDate(QDate(2003, 12, 5));
        // The locale comes from the row, so the machine's own settings play no part.
        QCOMPARE(ShownDate(day, format.toStdString(), QLocale(locale)), shown);
    }
};

}  // namespace pw

QTEST_MAIN(pw::ShownDateTest)
#include "shown_date_test.moc"
