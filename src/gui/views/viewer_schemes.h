#pragma once

#include <QString>
#include <functional>
#include <string>

#include "core/views/viewer_rules.h"

class QWebEngineProfile;

namespace pw {

// The address schemes of the viewer: "res" serves the program's own pages,
// "int" carries internal commands (never loaded: the viewer stops every
// navigation to it). Must run before the QApplication is created.
void RegisterViewerSchemes();

// Installs the handlers of both schemes on a profile (once per profile).
// `featureServer` is the server address the pages link to.
void InstallViewerSchemes(QWebEngineProfile* profile, const QString& featureServer);

// What the item scheme ("pagewren://home" + an absolute path) of a profile
// may serve: only files of `places`, read-only, never a folder listing; its
// HTML pages carry the item page policy. Installs the handler when needed.
void SetItemPlaces(QWebEngineProfile* profile, const ItemPlaces& places, bool remoteImages);

// Where the item scheme reports that a feed page fell back to a bundled
// template ("pagewren://home/:bundled/<name>.xsl", served from the resources).
void SetTemplateFallbackLog(QWebEngineProfile* profile,
                            std::function<void(const std::string&)> log);

// The address of one of the program's pages: "res://" + the program's path +
// "/HTML/" + the name (START, WHATSNEW, LOCKDOWN, MSXML...).
QString ResourcePageUrl(const QString& name);

// The program page an address names (the text after its last "/HTML/", in
// upper case); empty when it names none.
QString ResourcePageName(const QString& address);

// Makes the views' resources (pages, templates, scripts) available; safe to
// call more than once.
void LoadViewResources();

}  // namespace pw
