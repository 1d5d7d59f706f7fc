// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "core/run/new_items_notice.h"
#include "core/run/run_view.h"
#include "core/update/update_check.h"

class QLabel;
class QPlainTextEdit;
class QSoundEffect;
class QStatusBar;
class QWidget;

namespace pw {

class CommandRegistry;
class ContentViews;
class DesktopNotifier;
class TSplashScreen;
class TStatusDisplay;
class TrayIcon;

// How a download run and an update check show themselves in the main
// window: the status bar's panels, the Status tab's text, the tray, the
// Go and Stop commands, the calendar's new-item marks, the completed sound,
// the desktop notification, the lock-down page, the refresh countdown and
// the update check's status popup.
class RunPresenter : public QObject, public RunView, public UpdateCheckView {
    Q_OBJECT
  public:
    // The status bar's panels, numbered as RunView::SetPanel numbers them.
    enum StatusPanel : int {
        kHintPanel = 0,       // hints of menus and buttons, the update check's status
        kCountdownPanel = 1,  // the time left until the next refresh
        kProgressPanel = 2,   // what a run or an import is doing
        kPanelCount
    };

    struct Parts {
        QWidget* window = nullptr;  // parent of the popups
        CommandRegistry* commands = nullptr;
        TrayIcon* tray = nullptr;
        QPlainTextEdit* threadStatus = nullptr;
        // Shows the update check's steps while it is up.
        TSplashScreen* splash = nullptr;
        std::function<bool()> tutorialRunning;
    };

    explicit RunPresenter(const Parts& parts);

    // Adds the panels to the window's status bar.
    void BuildStatusBar(QStatusBar* bar);
    // The views come after the presenter (the run starts only once they are
    // set) and go before it (null again when the data module closes).
    void SetViews(ContentViews* views) { views_ = views; }

    QString PanelText(int index) const;
    // A hint of a menu or a button, in the first panel.
    void ShowHint(const QString& hint);
    QTimer& CountDownTimer() { return countDownTimer_; }
    int SoundsStarted() const { return soundsStarted_; }

    // ---- RunView ----
    void SetRunning(bool running) override;
    void SetPanel(int index, const std::string& text) override;
    void SetTrayHint(const std::string& text) override;
    void SetTrayStatus(const std::string& caption) override;
    void SetTrayAnimated(bool animated) override;
    void SetThreadStatus(const std::string& text) override;
    void NoteNewItem(DayNumber contentDate) override;
    void PlaySound(const std::string& file) override;
    void ShowLockDownPage() override;
    void SetCountdownTimer(bool running) override;
    void ProcessPendingMessages() override;
    void NotifyNewItems(int count, const std::vector<std::string>& titles) override;
    // The notification's texts (MakeNewItemsNotice) in the user's language.
    static NewItemsNotice ShownNotice(int count, const std::vector<std::string>& titles);

    // ---- UpdateCheckView ----
    bool TutorialRunning() override;
    void OpenStatus() override;
    void ShowStatus(const std::string& text) override;
    void CloseStatus() override;
    void ShowAutomaticFailure(const std::string& text) override;

  signals:
    // The desktop notification of new items was clicked.
    void NotificationClicked();

  private:
    Parts parts_;
    QPointer<TSplashScreen> splash_;
    ContentViews* views_ = nullptr;
    QLabel* panels_[kPanelCount] = {};
    QTimer countDownTimer_;
    QSoundEffect* sound_ = nullptr;
    int soundsStarted_ = 0;
    DesktopNotifier* notifier_ = nullptr;  // made at the first notification
    QPointer<TStatusDisplay> updatePopup_;
};

}  // namespace pw
