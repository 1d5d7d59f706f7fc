#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "core/run/run_view.h"
#include "core/server/update_check.h"
#include "core/storage/global_settings.h"
#include "gui/auto_kill_box.h"
#include "gui/qt_main_thread.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSoundEffect;
class QSplitter;
class QSystemTrayIcon;
class QTabWidget;
class QToolBar;

namespace pw {

class ContentViews;
class DownloadRun;
class ErrorLog;
class ProgramUpdater;
class TDM;
class TErrorLogger;
class TSplashScreen;
class TStatusDisplay;

struct MainScreenOptions {
    // Answers the window's questions; null: the auto-closing box.
    Questions* questions = nullptr;
    // The start-up's splash window; the window shows its steps there and the
    // first-idle step destroys it.
    TSplashScreen* splash = nullptr;
    // Register the bookmark file type with the desktop at start.
    bool registerFileType = true;
};

// The main window: tool bars, the Template box, the page control with the
// Calendar, List, Subscriptions and Status tabs, the viewer, the status bar
// and the tray icon. It owns the error log, the data module, the download
// run with its processors and the program updater.
//
// The constructor builds everything (the home folder, switches and "/i"
// paths come from TheStartup()); the program entry then calls FormCreate,
// shows the window and calls FirstIdle at the first idle moment. A failure
// while building (the database cannot be opened) is thrown.
class TPWMainScreen : public QMainWindow, public RunView, public UpdateCheckView {
    Q_OBJECT
  public:
    explicit TPWMainScreen(const MainScreenOptions& options = {}, QWidget* parent = nullptr);
    ~TPWMainScreen() override;

    // The start's first-run steps and the daily update check.
    void FormCreate();
    // Removes the splash window and, with AutoStartDownload, presses Go. Once.
    void FirstIdle();

    // ---- Commands ----
    void GoClick();
    void StopClick();
    void AbortClick();
    void CheckforUpdatesClick();
    void ImportClick();
    // The add-bookmark wizard, modal; Customize, tool bar, tray, int://ANB.
    void AddBookmarkClick();
    void WhatsNewClick();
    void ViewErrorLogClick();
    void AboutClick();
    void FeedbackClick();
    void QuitClick() { close(); }
    void WebForumsClick();
    // Imports one bookmark file with the "Importing..." popup; a missing
    // file is ignored.
    void ImportBookmarkFile(const QString& path);
    // A bookmark file handed over by a second start.
    void ForwardedImport(const QString& path);
    void HideToTray();
    void RestoreFromTray();

    // ---- For the program entry and the tests ----
    TDM& Dm() { return *dm_; }
    DownloadRun& Run() { return *run_; }
    ContentViews& Views() { return *views_; }
    ProgramUpdater& Updater() { return *updater_; }
    TErrorLogger* ErrorLogger() const { return errorLogger_; }
    ErrorLog& Log() { return *log_; }
    QString PanelText(int index) const;
    const QString& TrayHint() const { return trayHint_; }
    QString TrayStatusCaption() const;
    bool TrayAnimated() const { return trayAnimated_; }
    QPlainTextEdit* ThreadStatus() const { return threadStatus_; }
    QTabWidget* BoxControl() const { return boxControl_; }
    QTimer& CountDownTimer() { return countDownTimer_; }
    int SoundsStarted() const { return soundsStarted_; }
    // The window's placement as it would be saved now.
    WindowPlacement CurrentPlacement() const;
    // The maker's web page `page` under the FeatureServer setting.
    QString SiteAddress(const QString& page) const;
    // Chooses the file of the Import command; the file dialog by default.
    std::function<QString()> ChooseImportFile;
    // Opens an address outside (Help Feedback, Web Forums); the desktop's
    // browser by default.
    std::function<void(const QString& address)> OpenAddress;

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

    // ---- UpdateCheckView ----
    bool TutorialRunning() override { return tutorialRunning_; }
    void OpenStatus() override;
    void ShowStatus(const std::string& text) override;
    void CloseStatus() override;

  signals:
    // The close was accepted: the program entry ends its message loop.
    void Closed();
    // An import may have added bookmarks.
    void BookmarksChanged();

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Installs the window's error log as the program's and puts the old one
    // back when the window goes, also when building it fails.
    struct LogInstall {
        ErrorLog* previous = nullptr;
        ErrorLog* installed = nullptr;
        ~LogInstall();
    };

    void BuildLayout();
    void BuildMenus();
    void BuildToolBars();
    void BuildStatusBar();
    void BuildTray();
    QAction* Command(const char* name, const QString& caption, bool tutorialMark,
                     void (TPWMainScreen::*handler)());
    void PlaceViews();
    void ApplyPlacement(WindowPlacement placement);
    void SplashStatus(const char* text);
    void RunStartupImports();
    void ImportWithPopup(const std::function<void(TStatusDisplay&)>& work);
    void FillSubscriptionTree();
    void OnViewCommand(const QString& name);
    void AnimateTray();
    // Runs a command, turning a failure into a log line and a notice.
    void Guarded(const std::function<void()>& work);
    Questions& Ask() { return *questions_; }

    MainScreenOptions options_;
    QtMainThread mainThread_;
    BoxQuestions boxQuestions_;
    Questions* questions_;
    QPointer<TSplashScreen> splash_;

    std::unique_ptr<ErrorLog> log_;
    LogInstall logInstall_;
    TErrorLogger* errorLogger_ = nullptr;
    std::unique_ptr<TDM> dm_;
    ContentViews* views_ = nullptr;
    std::unique_ptr<DownloadRun> run_;
    std::unique_ptr<ProgramUpdater> updater_;

    // Layout
    QToolBar* mainToolBar_ = nullptr;
    QToolBar* templateBar_ = nullptr;
    QToolBar* tutorialToolBar_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QTabWidget* boxControl_ = nullptr;
    QPlainTextEdit* threadStatus_ = nullptr;
    QLabel* panels_[3] = {};
    QMenu* debugMenu_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QAction* trayStatus_ = nullptr;
    QSystemTrayIcon* trayIcon_ = nullptr;

    QTimer countDownTimer_;
    QTimer trayTimer_;
    int trayFrame_ = 0;
    bool trayAnimated_ = false;
    QString trayHint_;
    QSoundEffect* sound_ = nullptr;
    int soundsStarted_ = 0;
    QPointer<TStatusDisplay> updatePopup_;
    int tabSize_ = 170;
    bool tutorialRunning_ = false;
    bool firstIdleDone_ = false;
    bool closing_ = false;
};

}  // namespace pw
