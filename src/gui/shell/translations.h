// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

namespace pw {

// What InstallTranslations found for a locale.
struct LoadedTranslations {
    QString language;      // the catalogue's language ("de"), empty for English
    bool toolkit = false;  // Qt's own texts (qtbase_<lang>.qm) were found too
};

// The catalogue name of the first of `locale`'s interface languages that has
// a catalogue in :/i18n/, or empty when English comes first or none has one:
// the source texts are English, so English needs no catalogue.
QString CatalogueLanguage(const QLocale& locale);

// Loads the program's catalogue and Qt's own for `locale` (the system's by
// default, which honours LANGUAGE and LANG) into `app`, and makes `locale`
// the default for dates and names. Called once, right
// after the application object is made; English loads nothing.
LoadedTranslations InstallTranslations(QCoreApplication& app,
                                       const QLocale& locale = QLocale::system());

}  // namespace pw
