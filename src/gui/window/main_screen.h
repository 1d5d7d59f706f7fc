#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "core/run/run_view.h"
#include "core/storage/global_settings.h"
#include "core/update/update_check.h"
#include "gui/shell/qt_main_thread.h"
#include "gui/widgets/auto_kill_box.h"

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
class DesktopNotifier;
class DownloadRun;
class ErrorLog;
class ProgramUpdater;
class SubscriptionTreeView;
class TDM;
class TErrorLogger;
class TGeneralSettings;
class TSetupWizard;
class TSplashScreen;
class TStatusDisplay;
class TTipOfTheDay;
class TutorialGuide;

struct MainScreenOptions {
    // Answers the window's questions; null: the auto-closing box.
    Questions* questions = nullptr;
    // The countdown tick of the auto-closing box; tests make it shorter.
    int boxTickInterval = 1000;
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
    // The status bar's panels, numbered as RunView::SetPanel numbers them.
    enum StatusPanel : int {
        kHintPanel = 0,       // hints of menus and buttons, the update check's status
        kCountdownPanel = 1,  // the time left until the next refresh
        kProgressPanel = 2,   // what a run or an import is doing
        kPanelCount
    };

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
    // The menu's check; the program's own checks (start-up, a run's daily
    // check) use AutomaticUpdateCheck, which shows no box.
    void CheckforUpdatesClick();
    void AutomaticUpdateCheck();
    void ImportClick();
    // The add-bookmark wizard, modal; Customize, tool bar, tray, int://ANB.
    void AddBookmarkClick();
    void WhatsNewClick();
    void ViewErrorLogClick();
    void AboutClick();
    // The tip of the day, without waiting; raised when it is already open.
    void TipOfTheDayClick();
    // The guided tour of the window (Help "&Tutorial", and the first idle
    // moment after the first start's Yes).
    void TutorialClick();
    // The disk cleanup dialog, then the calendar rebuilt.
    void DiskCleanupClick();
    void FeedbackClick();
    void QuitClick() { close(); }
    void WebForumsClick();
    // The preferences dialog and the setup wizard, modal.
    void PreferencesClick();
    void RunWizardClick();
    // "&Reset Windows": the window's first size and panel width, at once.
    void ResetWindows();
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
    SubscriptionTreeView& Subscriptions() { return *subscriptions_; }
    ProgramUpdater& Updater() { return *updater_; }
    TErrorLogger* ErrorLogger() const { return errorLogger_; }
    TGeneralSettings* Preferences() const { return preferences_; }
    TSetupWizard* SetupWizard() const;
    TTipOfTheDay* TipWindow() const;
    TutorialGuide& Tutorial() { return *tutorial_; }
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
    // Chooses the file of an export; the save dialog by default.
    std::function<QString()> ChooseExportFile;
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
    // The desktop notification of a run's new items; clicking it shows the
    // List tab (main_screen_feeds.cpp).
    void NotifyNewItems(int count, const std::vector<std::string>& titles) override;
    void ShowListTab();

    // ---- UpdateCheckView ----
    bool TutorialRunning() override;
    void OpenStatus() override;
    void ShowStatus(const std::string& text) override;
    void CloseStatus() override;
    void ShowAutomaticFailure(const std::string& text) override;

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

    // ---- Building the window, in the order the constructor runs them ----
    void OpenErrorLog();
    void BuildLayout();
    void BuildMenus();
    void BuildToolBars();
    void BuildStatusBar();
    void BuildTray();
    // Creates a command's action; without a handler it stays disabled.
    QAction* Command(const char* name, const QString& caption, bool tutorialMark,
                     void (TPWMainScreen::*handler)());
    // Enables `action` and runs `handler` on it, except while the tutorial
    // runs when the action carries the tutorial mark.
    void BindCommand(QAction* action, void (TPWMainScreen::*handler)());
    void OpenDataModule();
    // Loads the settings and places the window as they say.
    void RestoreSettings();
    void CreateViews();
    void PlaceViews();
    void ApplyPlacement(WindowPlacement placement);
    // The first start's setup wizard, shown in place of the splash.
    void RunFirstStartWizard();
    // The first start's question whether to run the tutorial.
    void AskForTutorial();
    void RunStartupImports();
    // The Calendar tab on today and today's list.
    void ShowToday();
    void FillSubscriptionTree();
    // The Subscriptions tab and the commands that work on bookmarks: the
    // content-added listener, add RSS feed, export, Debug "Refresh"
    // (main_screen_subscriptions.cpp).
    void SetUpSubscriptions();
    void AddRssFeedClick();
    void ExportClick();
    void RefreshListClick();
    // The OPML import and export commands (main_screen_feeds.cpp).
    void ImportOpmlClick();
    void ExportOpmlClick();
    void StartProcessors();
    void ConnectTimers();

    // ---- Shutting down, in this order ----
    void SaveSettingsOnExit();
    // Ends the processors while this thread keeps serving their hand-overs.
    void EndProcessors();
    // The views and every widget that reads the data module, then the data
    // module itself.
    void CloseDataModule();

    void SplashStatus(const char* text);
    void ImportWithPopup(const std::function<void(TStatusDisplay&)>& work);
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
    SubscriptionTreeView* subscriptions_ = nullptr;
    std::unique_ptr<DownloadRun> run_;
    std::unique_ptr<ProgramUpdater> updater_;

    static constexpr QSize kDefaultSize{761, 418};
    static constexpr int kDefaultTabSize = 170;

    // Layout
    QToolBar* mainToolBar_ = nullptr;
    QToolBar* templateBar_ = nullptr;
    QToolBar* tutorialToolBar_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QTabWidget* boxControl_ = nullptr;
    QPlainTextEdit* threadStatus_ = nullptr;
    QLabel* panels_[kPanelCount] = {};
    QMenu* debugMenu_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QSystemTrayIcon* trayIcon_ = nullptr;
    DesktopNotifier* notifier_ = nullptr;  // made at the first notification

    // Commands. A command shown in several places has an action in each, as
    // each place has its own caption and hint. Those without a dialog in this
    // build yet are disabled.
    // The main tool bar.
    QAction* goButton_ = nullptr;
    QAction* stopButton_ = nullptr;
    QAction* addBookmarkButton_ = nullptr;
    QAction* addRssFeedButton_ = nullptr;
    QAction* preferencesButton_ = nullptr;
    QAction* tipButton_ = nullptr;
    QAction* quitButton_ = nullptr;
    // File, with its Debug, Import and Export menus.
    QAction* startItem_ = nullptr;
    QAction* stopItem_ = nullptr;
    QAction* checkForUpdatesItem_ = nullptr;
    QAction* debugAbortItem_ = nullptr;
    QAction* debugRefreshItem_ = nullptr;
    QAction* importBookmarkItem_ = nullptr;
    QAction* importOpmlItem_ = nullptr;
    QAction* exportBookmarkItem_ = nullptr;
    QAction* exportOpmlItem_ = nullptr;
    QAction* quitItem_ = nullptr;
    // Customize.
    QAction* addBookmarkItem_ = nullptr;
    QAction* addRssFeedItem_ = nullptr;
    QAction* diskCleanupItem_ = nullptr;
    QAction* setupWizardItem_ = nullptr;
    QAction* preferencesItem_ = nullptr;
    QAction* viewErrorLogItem_ = nullptr;
    // Help.
    QAction* helpTopicsItem_ = nullptr;
    QAction* tutorialItem_ = nullptr;
    QAction* tipOfTheDayItem_ = nullptr;
    QAction* whatsNewItem_ = nullptr;
    QAction* feedbackItem_ = nullptr;
    QAction* webForumsItem_ = nullptr;
    QAction* aboutItem_ = nullptr;
    // The tray menu; its first line shows the run's state.
    QAction* trayStatus_ = nullptr;
    QAction* trayRestore_ = nullptr;
    QAction* trayGo_ = nullptr;
    QAction* trayStop_ = nullptr;
    QAction* trayAddBookmark_ = nullptr;
    QAction* trayAddRssFeed_ = nullptr;
    QAction* trayQuit_ = nullptr;

    QTimer countDownTimer_;
    QTimer trayTimer_;
    int trayFrame_ = 0;
    bool trayAnimated_ = false;
    QString trayHint_;
    QSoundEffect* sound_ = nullptr;
    int soundsStarted_ = 0;
    QPointer<TStatusDisplay> updatePopup_;
    TGeneralSettings* preferences_ = nullptr;
    QPointer<TSetupWizard> setupWizard_;
    QPointer<TTipOfTheDay> tipWindow_;
    int tabSize_ = kDefaultTabSize;
    TutorialGuide* tutorial_ = nullptr;
    // The first idle moment's automatic run waits for the tutorial it started.
    bool goAfterTutorial_ = false;
    bool firstIdleDone_ = false;
    bool closing_ = false;
};

}  // namespace pw
