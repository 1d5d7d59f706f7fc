// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/shell/translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

// Resources of a static library must be named once from its code.
static void InitTranslationResources() {
    Q_INIT_RESOURCE(pagewren_i18n);
}

namespace pw {

namespace {

constexpr const char* kCatalogueFolder = ":/i18n/";

bool IsEnglish(const QString& language) {
    return language == QLatin1String("C") || language.startsWith(QLatin1String("en"));
}

QString CatalogueFile(const QString& language) {
    return QString(kCatalogueFolder) + "pagewren_" + language + ".qm";
}

}  // namespace

QString CatalogueLanguage(const QLocale& locale) {
    InitTranslationResources();
    for (QString language : locale.uiLanguages()) {
        // "de-AT" is tried as "de_AT", then "de".
        language.replace('-', '_');
        if (IsEnglish(language)) return {};
        for (;;) {
            if (QFile::exists(CatalogueFile(language))) return language;
            const qsizetype cut = language.lastIndexOf('_');
            if (cut <= 0) break;
            language.truncate(cut);
        }
    }
    return {};
}

LoadedTranslations InstallTranslations(QCoreApplication& app, const QLocale& locale) {
    // Dates, month and weekday names follow the same locale as the texts
    // (also one handed in that is not the system's); a fixed copy, so they
    // do not change under a running window.
    QLocale::setDefault(QLocale(locale.language(), locale.script(), locale.territory()));
    LoadedTranslations loaded;
    const QString language = CatalogueLanguage(locale);
    if (language.isEmpty()) return loaded;
    auto* own = new QTranslator(&app);
    if (!own->load(CatalogueFile(language))) {
        delete own;
        return loaded;
    }
    QCoreApplication::installTranslator(own);
    loaded.language = language;
    // Qt's own texts (the standard buttons, the file dialog) where the
    // distribution ships them (qt6-translations-l10n).
    auto* toolkit = new QTranslator(&app);
    if (toolkit->load(QLocale(language), "qtbase", "_",
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(toolkit);
        loaded.toolkit = true;
    } else {
        delete toolkit;
    }
    return loaded;
}

}  // namespace pw
