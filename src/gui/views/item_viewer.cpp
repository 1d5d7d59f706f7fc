#include "gui/views/item_viewer.h"

#include <QDesktopServices>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "core/views/viewer_rules.h"
#include "gui/views/viewer_schemes.h"

namespace pw {

namespace {

// How the page script hands over an "int:" link, exactly as written.
const QString kInternalMessage = QStringLiteral("\u0001pagewren-internal ");

// A window a page asked for (a link with a target, window.open): its first
// address is routed like a click in the viewer, then it goes away.
class NewWindowCatcher : public QWebEnginePage {
  public:
    NewWindowCatcher(QWebEngineProfile* profile, ViewerPage* viewer)
        : QWebEnginePage(profile, viewer), viewer_(viewer) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (!done_) {
            done_ = true;
            if (viewer_->Route(url.toString(), true)) viewer_->load(url);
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

}  // namespace

ViewerPage::ViewerPage(QWebEngineProfile* profile, const QString& homeFolder, QObject* parent)
    : QWebEnginePage(profile, parent), homeFolder_(homeFolder) {
    QWebEngineScript shim;
    shim.setName("pagewren-viewer");
    shim.setSourceCode(ShimSource());
    shim.setInjectionPoint(QWebEngineScript::DocumentCreation);
    shim.setWorldId(QWebEngineScript::MainWorld);
    shim.setRunsOnSubFrames(true);
    scripts().insert(shim);
    // Feed pages read the saved feed and the template from files.
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
}

bool ViewerPage::Route(const QString& address, bool fromUser) {
    const NavigationDecision decision =
        DecideNavigation(address.toStdString(), homeFolder_.toStdString());
    switch (decision.kind) {
        case NavigationDecision::Allow:
            return true;
        case NavigationDecision::Internal:
            if (!decision.command.empty())
                emit InternalCommand(QString::fromStdString(decision.command));
            return false;
        case NavigationDecision::OpenOutside:
            // Only what the user or the page itself asked for leaves the
            // program, not every frame an item page embeds.
            if (fromUser) QDesktopServices::openUrl(QUrl(address));
            return false;
    }
    return false;
}

bool ViewerPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (url.scheme() == QLatin1String("about")) return true;
    QString address = url.toString();
    if (url.scheme() == QLatin1String("int")) {
        // Clicks on "int:" links arrive through the page script with their
        // case; what still comes here (a script's navigation) has lost it.
        address = QStringLiteral("int:") + address.mid(4).toUpper();
    }
    return Route(address, isMainFrame || type == NavigationTypeLinkClicked);
}

QWebEnginePage* ViewerPage::createWindow(WebWindowType) {
    return new NewWindowCatcher(profile(), this);
}

void ViewerPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString& message, int lineNumber,
                                          const QString& sourceId) {
    if (message.startsWith(kInternalMessage)) {
        Route(message.mid(kInternalMessage.size()), true);
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceId);
}

QWebEngineView* CreateViewer(const QString& homeFolder, QWidget* parent) {
    auto* view = new QWebEngineView(parent);
    view->setObjectName("Viewer");
    view->setPage(new ViewerPage(QWebEngineProfile::defaultProfile(), homeFolder, view));
    view->setContextMenuPolicy(Qt::NoContextMenu);
    return view;
}

}  // namespace pw
