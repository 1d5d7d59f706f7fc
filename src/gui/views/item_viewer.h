// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPalette>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include "core/views/viewer_rules.h"

class QWebEngineView;
class QWidget;

namespace pw {

// The viewer's page. Item pages come through the item scheme, never as
// file: pages, and cannot run their own scripts; the program's script (the
// feed transformation, the page transitions) runs in a world of its own.
// Only a click of the user on a link of the shown page runs an "int:"
// command or opens an address outside the program, and only http, https
// and mailto addresses leave it.
class ViewerPage : public QWebEnginePage {
    Q_OBJECT
  public:
    ViewerPage(QWebEngineProfile* profile, const QString& homeFolder, QObject* parent);

    // Handles an address the user clicked. Returns the address the viewer
    // should load, empty when it loads nothing.
    QUrl Route(const QString& address);

  signals:
    // An "int:" address named a command: ANR, ANB, WN, QUIT or CONTINUE.
    void InternalCommand(const QString& command);

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

  private:
    QString homeFolder_;
};

// Marks the pages the viewer loads from now on as dark or light (the class
// pw-dark or pw-light on their root element) after `palette`, which the
// program's own pages follow; the page's background follows it too.
void SetViewerScheme(QWebEnginePage* page, const QPalette& palette);

// The viewer widget: a web view on a ViewerPage, without a context menu.
QWebEngineView* CreateViewer(const QString& homeFolder, QWidget* parent);

// Shows a file of the home (the output page) through the item scheme, which
// serves only `places`; remote images load when `remoteImages`.
void ShowItemFile(QWebEngineView* viewer, const std::string& file, const ItemPlaces& places,
                  bool remoteImages);

}  // namespace pw
