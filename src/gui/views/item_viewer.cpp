// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/item_viewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "gui/shell/colour_scheme.h"
#include "gui/views/viewer_schemes.h"

namespace pw {

namespace {

// A window a page asked for: a link with a target is routed like a click in
// the viewer, then the window goes away. Item pages run no scripts and
// scripts may not open windows, so only the user's click gets here.
class NewWindowCatcher : public QWebEnginePage {
  public:
    NewWindowCatcher(QWebEngineProfile* profile, ViewerPage* viewer)
        : QWebEnginePage(profile, viewer), viewer_(viewer) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (!done_) {
            done_ = true;
            const QUrl target = viewer_->Route(url.toString());
            if (!target.isEmpty()) viewer_->load(target);
            deleteLater();
        }
        return false;
    }

  private:
    ViewerPage* viewer_;
    bool done_ = false;
};

QString ShimSource() {
    LoadViewResources();
    QFile file(":/viewer/viewer_shim.js");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

bool IsOwnPage(const QUrl& url) {
    return url.scheme() == QLatin1String("res") || url.scheme() == QLatin1String(kItemScheme);
}

// What a link may open in the viewer: pages and images, not XML or SVG
// documents, which could carry scripts the page policy does not cover.
bool ShowableInViewer(const QUrl& url) {
    if (url.scheme() != QLatin1String(kItemScheme)) return true;
    const QString ext = url.path().section('.', -1).toLower();
    return ext == "htm" || ext == "html" || ext == "gif" || ext == "png" || ext == "jpg" ||
           ext == "jpeg" || ext == "jpe" || ext == "webp" || ext == "bmp" || ext == "txt";
}

}  // namespace

ViewerPage::ViewerPage(QWebEngineProfile* profile, const QString& homeFolder, QObject* parent)
    : QWebEnginePage(profile, parent), homeFolder_(homeFolder) {
    QWebEngineScript shim;
    shim.setName("pagewren-viewer");
    shim.setSourceCode(ShimSource());
    shim.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // Out of the pages' reach: they can neither call it nor change what it
    // uses.
    shim.setWorldId(QWebEngineScript::ApplicationWorld);
    shim.setRunsOnSubFrames(false);
    scripts().insert(shim);
    SetViewerScheme(this, QApplication::palette());
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings()->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
}

QUrl ViewerPage::Route(const QString& address) {
    const NavigationDecision decision =
        DecideNavigation(address.toStdString(), homeFolder_.toStdString());
    switch (decision.kind) {
        case NavigationDecision::Allow: {
            const QUrl target(QString::fromStdString(decision.address));
            return ShowableInViewer(target) ? target : QUrl();
        }
        case NavigationDecision::Internal:
            if (!decision.command.empty())
                emit InternalCommand(QString::fromStdString(decision.command));
            return {};
        case NavigationDecision::OpenOutside:
            QDesktopServices::openUrl(QUrl(address));
            return {};
        case NavigationDecision::Refuse:
            return {};
    }
    return {};
}

bool ViewerPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!isMainFrame) {
        // The policy keeps item pages free of frames; the program's own
        // pages have none but blank ones.
        return url.scheme() == QLatin1String("about");
    }
    // The program's own loads (load(), back and forward among the pages it
    // showed) stay on its own pages.
    if (type == NavigationTypeTyped || type == NavigationTypeBackForward ||
        type == NavigationTypeReload)
        return IsOwnPage(url) || url.scheme() == QLatin1String("about");
    // Script navigations, redirects, meta refreshes and form posts go
    // nowhere and run nothing: only a click of the user does.
    if (type != NavigationTypeLinkClicked) return false;
    QString address = url.toString();
    if (url.scheme() == QLatin1String("int")) {
        // The engine lowers the case of the part after "int://".
        address = QStringLiteral("int:") + address.mid(4).toUpper();
    }
    const QUrl target = Route(address);
    if (target.isEmpty()) return false;
    // The engine does not let an item page open one of the program's pages
    // (another scheme) itself; the program does.
    if (target == url && url.scheme() == this->url().scheme()) return true;
    load(target);
    return false;
}

QWebEnginePage* ViewerPage::createWindow(WebWindowType) {
    return new NewWindowCatcher(profile(), this);
}

void SetViewerScheme(QWebEnginePage* page, const QPalette& palette) {
    constexpr char kName[] = "pagewren-scheme";
    const bool dark = IsDarkPalette(palette);
    // The engine tells pages the scheme of its own, not of the window's
    // palette, so the root element gets a class as soon as it exists.
    const QString source =
        QStringLiteral(
            "(function () {"
            "  function mark() {"
            "    var root = document.documentElement;"
            "    if (!root) return false;"
            "    root.classList.add('%1');"
            "    return true;"
            "  }"
            "  if (!mark()) new MutationObserver(function (m, o) { if (mark()) o.disconnect(); })"
            "      .observe(document, { childList: true });"
            "})();")
            .arg(dark ? "pw-dark" : "pw-light");
    for (const QWebEngineScript& old : page->scripts().find(kName)) page->scripts().remove(old);
    QWebEngineScript script;
    script.setName(kName);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
    page->setBackgroundColor(palette.color(QPalette::Base));
}

QWebEngineView* CreateViewer(const QString& homeFolder, QWidget* parent) {
    auto* view = new QWebEngineView(parent);
    view->setObjectName("Viewer");
    view->setAccessibleName(ViewerPage::tr("Item viewer"));
    view->setPage(new ViewerPage(QWebEngineProfile::defaultProfile(), homeFolder, view));
    view->setContextMenuPolicy(Qt::NoContextMenu);
    return view;
}

void ShowItemFile(QWebEngineView* viewer, const std::string& file, const ItemPlaces& places,
                  bool remoteImages) {
    SetItemPlaces(viewer->page()->profile(), places, remoteImages);
    viewer->load(QUrl(QString::fromStdString(ItemAddress(file))));
}

}  // namespace pw
