#pragma once

#include <QString>
#include <QWebEnginePage>

class QWebEngineView;
class QWidget;

namespace pw {

// The viewer's page: filters every navigation the way the program wants it.
// Its own pages (res:) and files inside the home folder stay in the viewer,
// "int:" addresses become commands, anything else goes to the desktop's
// browser. It also carries the script that stands in for the feed pages'
// XML object and page transitions.
class ViewerPage : public QWebEnginePage {
    Q_OBJECT
  public:
    ViewerPage(QWebEngineProfile* profile, const QString& homeFolder, QObject* parent);

    // Handles an address as a click on a link to it would. Returns whether
    // the viewer may load it.
    bool Route(const QString& address, bool fromUser);

  signals:
    // An "int:" address named a command: ANR, ANB, WN, QUIT or CONTINUE.
    void InternalCommand(const QString& command);

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceId) override;

  private:
    QString homeFolder_;
};

// The viewer widget: a web view on a ViewerPage, without a context menu.
QWebEngineView* CreateViewer(const QString& homeFolder, QWidget* parent);

}  // namespace pw
