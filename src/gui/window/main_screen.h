// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "core/storage/global_settings.h"
#include "gui/shell/qt_main_thread.h"
#include "gui/widgets/auto_kill_box.h"
#include "gui/window/run_presenter.h"

class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;

namespace pw {

class ArticlePane;
class FindDialog;
struct SearchHit;
class CommandRegistry;
class ContentViews;
class DownloadRun;
class ErrorLog;
class ProgramUpdater;
class SubscriptionTreeView;
class TDM;
class TErrorLogger;
class TGeneralSettings;
class TSetupWizard;
class TSplashScreen;
class TTipOfTheDay;
class TrayIcon;
class TutorialGuide;
class WindowCommands;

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
// Calendar, List, Subscriptions and Status tabs, the article pane over the
// viewer, the status bar and the tray icon. It owns the error log, the data
// module, the download run with its processors and the program updater, and
// wires the parts that do the rest: the command table (CommandRegistry), the
// tray (TrayIcon), the run's and the update check's presentation
// (RunPresenter) and the commands that open dialogs (WindowCommands).
//
// The constructor builds everything (the home folder, switches and "/i" paths
// come from TheStartup()); the program entry then calls FormCreate, shows the
// window and calls FirstIdle at the first idle moment. A failure while
// building (the database cannot be opened) is thrown.
class TPWMainScreen : public QMainWindow {
    Q_OBJECT
  public:
    // The status bar's panels, numbered as RunView::SetPanel numbers them.
    static constexpr int kHintPanel = RunPresenter::kHintPanel;
    static constexpr int kCountdownPanel = RunPresenter::kCountdownPanel;
    static constexpr int kProgressPanel = RunPresenter::kProgressPanel;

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
    void QuitClick() { close(); }
    // The guided tour of the window (Help "&Tutorial", and the first idle
    // moment after the first start's Yes).
    void TutorialClick();
    bool TutorialRunning() const;
    // The menu's update check and the disk cleanup (WindowCommands).
    void CheckforUpdatesClick();
    void DiskCleanupClick();
    // "&Reset Windows": the window's first size and panel width, at once.
    void ResetWindows();
    // A bookmark file handed over by a second start.
    void ForwardedImport(const QString& path);
    // The next tree fill opens these groups (an import's), also when the
    // tree is built only after the import.
    // The first idle moment came (the splash is gone).
    bool FirstIdleDone() const { return firstIdleDone_; }
    // The window is closing (or the program quitting): no new question.
    bool Closing() const { return closing_; }
    void ExpandImportedGroups(const std::vector<int32_t>& groupIds) {
        importedGroups_.insert(importedGroups_.end(), groupIds.begin(), groupIds.end());
    }
    void HideToTray();
    void RestoreFromTray();
    // SIGTERM or SIGINT: stops the downloads and starts nothing more; the
    // program entry then ends the event loops and deletes the window.
    void EndNow();

    // ---- The parts, for the program entry, the window's commands and the tests ----
    TDM& Dm() { return *dm_; }
    DownloadRun& Run() { return *run_; }
    bool HasRun() const { return run_ != nullptr; }
    ContentViews& Views() { return *views_; }
    SubscriptionTreeView& Subscriptions() { return *subscriptions_; }
    ArticlePane& Articles() { return *articles_; }
    // The Find window (Ctrl+F), made when first opened; null before.
    FindDialog* Find() const { return find_; }
    // Opens Find with its box focused (main_screen_find.cpp).
    void OpenFind();
    // A store without the search index gets it here, a piece at each idle
    // moment from the first one on, the progress in the status bar.
    void BuildSearchIndexInPieces();
    // Shows a hit Find chose: the article, the item, the bookmark in the tree.
    void ShowHit(const SearchHit& hit);
    ProgramUpdater& Updater() { return *updater_; }
    RunPresenter& Presenter() { return *presenter_; }
    Questions& Ask() { return *questions_; }
    TErrorLogger* ErrorLogger() const { return errorLogger_; }
    TGeneralSettings* Preferences() const;
    TSetupWizard* SetupWizard() const;
    TTipOfTheDay* TipWindow() const;
    TutorialGuide& Tutorial() { return *tutorial_; }
    ErrorLog& Log() { return *log_; }
    // The Subscriptions tab filled again; BookmarksChanged follows.
    void FillSubscriptionTree();
    // The Subscriptions tab with this bookmark chosen in the tree (an item
    // list's context menu).
    void ShowBookmarkInTree(int32_t bookmarkId);
    // The run's look (RunPresenter and TrayIcon).
    void SetPanel(int index, const std::string& text);
    QString PanelText(int index) const;
    const QString& TrayHint() const;
    QString TrayStatusCaption() const;
    bool TrayAnimated() const;
    QPlainTextEdit* ThreadStatus() const { return threadStatus_; }
    QTabWidget* BoxControl() const { return boxControl_; }
    QTimer& CountDownTimer();
    int SoundsStarted() const;
    // The window's placement as it would be saved now.
    WindowPlacement CurrentPlacement() const;
    // The settings key that says whether the window was maximized.
    static constexpr const char* kStateKey = "MW_State";
    // Chooses the file of the Import command; the file dialog by default.
    std::function<QString()> ChooseImportFile;
    // Chooses the file of an export; the save dialog by default.
    std::function<QString()> ChooseExportFile;
    // Opens an address outside (Help Feedback, Web Forums); the desktop's
    // browser by default.
    std::function<void(const QString& address)> OpenAddress;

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
    // The command table, the tool bars and menus from it, the tabs, the
    // tray and the run's presenter with its status bar.
    void BuildLayout();
    void BuildToolBars();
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
    // The Subscriptions tab with its content-added listener and the tree's
    // add commands (main_screen_subscriptions.cpp).
    void SetUpSubscriptions();
    // Gives every command of the table its handler.
    void BindCommands();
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
    void OnViewCommand(const QString& name);
    // Restores the window and shows the List tab: a click on the new-item
    // notification.
    void ShowListTab();
    void Guarded(const std::function<void()>& work);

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
    // The article list above the viewer (main_screen_subscriptions.cpp).
    ArticlePane* articles_ = nullptr;
    FindDialog* find_ = nullptr;
    QSplitter* readingSplitter_ = nullptr;
    std::vector<int32_t> importedGroups_;
    std::unique_ptr<DownloadRun> run_;
    std::unique_ptr<ProgramUpdater> updater_;

    // The first start's size: two thirds of the screen's free area.
    QSize FirstSize() const;
    // The tab panel's narrowest width: all four tab captions whole.
    int SmallestTabSize() const;
    // The panel's width kept within what the panel and the viewer need.
    int FittingTabSize(int wanted, int windowWidth) const;
    void SetTabSize(int width);

    static constexpr int kDefaultTabSize = 170;
    // The viewer never gets narrower than this.
    static constexpr int kSmallestViewerWidth = 360;

    // The parts the window wires.
    std::unique_ptr<CommandRegistry> commands_;
    std::unique_ptr<WindowCommands> handlers_;
    TrayIcon* tray_ = nullptr;
    RunPresenter* presenter_ = nullptr;

    // Layout
    QToolBar* mainToolBar_ = nullptr;
    QToolBar* templateBar_ = nullptr;
    QToolBar* tutorialToolBar_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QTabWidget* boxControl_ = nullptr;
    QPlainTextEdit* threadStatus_ = nullptr;

    int tabSize_ = kDefaultTabSize;
    TutorialGuide* tutorial_ = nullptr;
    // The first idle moment's automatic run waits for the tutorial it started.
    bool goAfterTutorial_ = false;
    bool firstIdleDone_ = false;
    bool closing_ = false;
};

}  // namespace pw
