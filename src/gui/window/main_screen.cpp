// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/main_screen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolBar>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/base/clock.h"
#include "core/exchange/bookmark_import.h"
#include "core/run/download_run.h"
#include "core/storage/settings_store.h"
#include "core/storage/tdm.h"
#include "core/update/program_updater.h"
#include "gui/authoring/article_pane.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/shell/app_icons.h"
#include "gui/shell/file_type_registration.h"
#include "gui/shell/qt_values.h"
#include "gui/shell/splash_screen.h"
#include "gui/shell/texts.h"
#include "gui/views/content_views.h"
#include "gui/views/find_dialog.h"
#include "gui/widgets/status_display.h"
#include "gui/window/about_box.h"
#include "gui/window/commands.h"
#include "gui/window/error_logger.h"
#include "gui/window/run_presenter.h"
#include "gui/window/tray.h"
#include "gui/window/tutorial.h"
#include "gui/window/window_commands.h"

namespace pw {

namespace text = gui_text;

TPWMainScreen::LogInstall::~LogInstall() {
    if (installed && TheErrorLog() == installed) SetTheErrorLog(previous);
}

TPWMainScreen::TPWMainScreen(const MainScreenOptions& options, QWidget* parent)
    : QMainWindow(parent),
      options_(options),
      boxQuestions_(this, options.boxTickInterval),
      questions_(options.questions ? options.questions : &boxQuestions_),
      splash_(options.splash) {
    setObjectName("TPWMainScreen");
    setWindowTitle(text::kCaption);
    setWindowIcon(ProgramIcon());
    // No run yet, so nothing is locked down.
    TheSettings().LockedDown = false;

    OpenErrorLog();
    handlers_ = std::make_unique<WindowCommands>(*this);
    BuildLayout();
    OpenDataModule();
    try {
        RestoreSettings();
        CreateViews();
        GlobalSettings& settings = TheSettings();
        if (settings.FeaturePathName.empty()) settings.FeaturePathName = kDefaultFeaturePathName;
        commands_->Menu("DebugMenu")->menuAction()->setVisible(TheStartup().Developer);
        SplashStatus(text::kSearchingTemplates);
        SplashStatus(text::kSettingUpCalendar);
        RunStartupImports();
        ShowToday();
        SetUpSubscriptions();
        BindCommands();
        FillSubscriptionTree();
        StartProcessors();
    } catch (...) {
        EndProcessors();
        CloseDataModule();
        throw;
    }
    ConnectTimers();
}

TPWMainScreen::~TPWMainScreen() {
    closing_ = true;
    // No tutorial step may run while the processors end below.
    delete tutorial_;
    tutorial_ = nullptr;
    presenter_->CountDownTimer().stop();
    tray_->Stop();
    log_->SetTerminating(true);

    SaveSettingsOnExit();
    EndProcessors();
    CloseDataModule();
    // The error log window goes with the window's other children, after
    // the log object; it only has to stop listening here.
    log_->RemoveListener(errorLogger_);
    // The splash window is not a child: it was made before the window.
    delete splash_;
}

// ---------------------------------------------------------------- start-up

void TPWMainScreen::OpenErrorLog() {
    log_ = std::make_unique<ErrorLog>(TheStartup().AppFolder + "Pagewren.ERR");
    log_->SetMainThread(&mainThread_);
    logInstall_.previous = TheErrorLog();
    logInstall_.installed = log_.get();
    SetTheErrorLog(log_.get());
    errorLogger_ = new TErrorLogger(this);
    log_->AddListener(errorLogger_);
}

void TPWMainScreen::OpenDataModule() {
    GlobalSettings& settings = TheSettings();
    // The embedded view supports the capture helper.
    settings.IEVersion = 60;
    SplashStatus(text::kOpeningDatabases);
    if (settings.DataPath.empty()) settings.DataPath = TheStartup().AppFolder + "Data/";
    // An old store's search index is built after the window shows, in
    // pieces (BuildSearchIndexInPieces), not before it.
    TDM::Options open;
    open.searchIndexInPieces = true;
    dm_ = std::make_unique<TDM>(settings.DataPath, settings, open);
    dm_->SetLog([](const std::string& message, int level, const std::string& location) {
        LogLineTo(message, level, location);
    });
}

void TPWMainScreen::CreateViews() {
    SplashStatus(text::kStartingBrowser);
    views_ = new ContentViews(*dm_, Q(TheStartup().AppFolder), this);
    presenter_->SetViews(views_);
    PlaceViews();
    views_->BlockCommandsWhile([this] { return TutorialRunning(); });
    views_->ShowStartPage();
}

void TPWMainScreen::ShowToday() {
    boxControl_->setCurrentIndex(0);
    views_->Initialise();
}

void TPWMainScreen::StartProcessors() {
    run_ = std::make_unique<DownloadRun>(mainThread_, *dm_, *presenter_, Ask());
    run_->CheckForUpdates = [this] { handlers_->AutomaticUpdateCheck(); };
    updater_ = std::make_unique<ProgramUpdater>(
        mainThread_, *dm_, ScriptPlaces{TheStartup().AppFolder, TheStartup().ExePath});
    updater_->ShowUpdateStatus = [this](const std::string& status) {
        presenter_->SetPanel(kHintPanel, status);
        presenter_->ProcessPendingMessages();
    };
    updater_->OnStatus = [this](TProcessor&, int thread, const std::string& message,
                                DayNumber syncDate, int viewed) {
        if (run_) run_->ProcessorStatus(thread, message, syncDate, viewed);
    };
    updater_->StopDownloadsAndWait = [this] {
        if (!run_ || !run_->IsDownloading()) return;
        run_->StopDownloads();
        while (run_->IsDownloading() && !closing_) {
            WaitPumping([this] { return !run_->IsDownloading() || closing_; }, 1000);
        }
    };
    updater_->RequestExit = [] {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    updater_->OnUpdaterCreated = [this](TProcessor& processor) {
        if (run_) run_->SetUpdater(&processor);
    };
    run_->CreateProcessorPool();
}

void TPWMainScreen::ConnectTimers() {
    connect(tutorial_, &TutorialGuide::Finished, this, [this] {
        if (!goAfterTutorial_) return;
        goAfterTutorial_ = false;
        if (!closing_) GoClick();
    });
    connect(&presenter_->CountDownTimer(), &QTimer::timeout, this,
            [this] { Guarded([this] { run_->CountdownTick(); }); });
    connect(tray_, &TrayIcon::RestoreRequested, this, &TPWMainScreen::RestoreFromTray);
    connect(presenter_, &RunPresenter::NotificationClicked, this, &TPWMainScreen::ShowListTab);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { closing_ = true; });
}

// ---------------------------------------------------------------- shutdown

void TPWMainScreen::EndProcessors() {
    if (run_) run_->Shutdown();
    updater_.reset();
    if (run_) run_->SetUpdater(nullptr);
    run_.reset();
}

void TPWMainScreen::CloseDataModule() {
    // Deleted here, not by the window as their parent: Qt deletes children
    // only after the window's own members, the data module among them, and
    // the views, the list models in the tabs and the Template box read it.
    presenter_->SetViews(nullptr);
    delete find_;
    find_ = nullptr;
    delete articles_;
    articles_ = nullptr;
    delete views_;
    views_ = nullptr;
    delete splitter_;
    splitter_ = nullptr;
    delete templateBar_;
    templateBar_ = nullptr;
    dm_.reset();
}

void TPWMainScreen::SplashStatus(const char* status) {
    if (splash_) splash_->SplashStatus(status);
}

void TPWMainScreen::PlaceViews() {
    boxControl_->insertTab(0, views_->CalendarTab(), tr("Calendar"));
    boxControl_->insertTab(1, views_->ListTab(), tr("List"));
    // The viewer sits under the article pane (placed with the Subscriptions
    // tab, whose tree chooses the pane's feeds).
    readingSplitter_ = new QSplitter(Qt::Vertical, splitter_);
    readingSplitter_->setObjectName("ReadingSplitter");
    readingSplitter_->addWidget(views_->Viewer());
    splitter_->insertWidget(0, readingSplitter_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    views_->Viewer()->setMinimumWidth(kSmallestViewerWidth);
    // The Calendar and List tabs are in now: the panel fits all four captions.
    boxControl_->setMinimumWidth(SmallestTabSize());
    SetTabSize(FittingTabSize(tabSize_, width()));
    templateBar_->addWidget(views_->TemplateBox());
    connect(views_, &ContentViews::Command, this, &TPWMainScreen::OnViewCommand);
    connect(views_, &ContentViews::BookmarkRequested, this, &TPWMainScreen::ShowBookmarkInTree);
    views_->SetListMenuActions({commands_->Action(Command::MarkDaySeen, Place::MenuBar),
                                commands_->Action(Command::MarkBookmarkSeen, Place::MenuBar),
                                commands_->Action(Command::MarkAllSeen, Place::MenuBar)});
}

void TPWMainScreen::RunStartupImports() {
    GlobalStartupStruct& startup = TheStartup();
    for (const std::string& path : startup.ImportPaths) handlers_->ImportBookmarkFile(Q(path));
    if (options_.registerFileType) {
        const std::string program = startup.ExePath.empty()
                                        ? QCoreApplication::applicationFilePath().toStdString()
                                        : startup.ExePath;
        const FileTypeRegistration r = RegisterFileType(program);
        if (r.failed)
            LogLineTo("Could not register the bookmark file type with the desktop", kLogDebug,
                      PW_HERE);
    }
    if (!QFileInfo::exists(Q(startup.AppFolder + "update.pwb"))) return;
    ImportWithPopup(this, [&](TStatusDisplay& popup) {
        pw::RunStartupImports(*dm_, {}, startup.AppFolder, &Ask(),
                              [&](const std::string& s) { popup.SetStatus(Q(s)); });
    });
}

void TPWMainScreen::FillSubscriptionTree() {
    if (subscriptions_) {
        subscriptions_->FillSubscriptionTree();
        subscriptions_->ExpandGroups(importedGroups_);
        importedGroups_.clear();
    }
    if (articles_) articles_->Refresh();
    emit BookmarksChanged();
}

void TPWMainScreen::FormCreate() {
    GlobalSettings& s = dm_->Settings();
    const bool ranWizard = s.RanWizard;
    // 1. The very first start walks the user through the setup wizard.
    if (!ranWizard) RunFirstStartWizard();
    if (closing_) return;
    // 2. The daily update check, and always on the first start.
    if (AutoUpdateAllowed() &&
        ((s.AutoStartUpdate && s.LastUpdate != TheClock().Today()) || !ranWizard)) {
        SplashStatus(text::kCheckingUpdates);
        handlers_->AutomaticUpdateCheck();
    }
    if (closing_) return;
    // 3. The tutorial is offered once; Yes blocks its commands at once and
    // the first idle moment starts it.
    if (!ranWizard) AskForTutorial();
    // 4. The tip of the day, without waiting.
    if (s.ShowTip) handlers_->TipOfTheDayClick();
    // 5. The first start's settings are saved; RanWizard is set only by a
    // finished wizard, so a quit one comes back at the next start.
    if (!ranWizard) Guarded([this] { SaveSettings(*dm_, CurrentPlacement()); });
    SplashStatus(text::kStartingUp);
}

void TPWMainScreen::FirstIdle() {
    if (firstIdleDone_) return;
    firstIdleDone_ = true;
    if (splash_) {
        splash_->hide();
        delete splash_;
    }
    // Feeds a browser handed over at the start.
    QTimer::singleShot(0, this, [this] { handlers_->OfferPendingFeeds(); });
    BuildSearchIndexInPieces();
    if (tutorial_->Requested()) TutorialClick();
    if (!dm_->Settings().AutoStartDownload) return;
    // The run starts once the tour is over, so the two do not mix their
    // status texts.
    if (TutorialRunning())
        goAfterTutorial_ = true;
    else
        GoClick();
}

void TPWMainScreen::AskForTutorial() {
    // The splash stays on top of every window: it would hide the question.
    const bool splashShown = splash_ && splash_->isVisible();
    if (splashShown) splash_->hide();
    if (Ask().Ask(text::Tr(text::kTutorialQuestion).toStdString(),
                  text::Tr(text::kTutorialCaption).toStdString(),
                  BoxStyle{Buttons::YesNo, BoxIcon::Question}) == Answer::Yes) {
        tutorial_->Request();
        presenter_->SetPanel(kProgressPanel, text::Tr(text::kStartingTutorial).toStdString());
    }
    if (splashShown && splash_) splash_->show();
}

void TPWMainScreen::RunFirstStartWizard() {
    SplashStatus(text::kStartingWizard);
    // The splash stays on top of every window: it would hide the wizard.
    const bool splashShown = splash_ && splash_->isVisible();
    if (splashShown) splash_->hide();
    handlers_->RunWizardClick();
    if (splashShown && splash_) splash_->show();
}

bool TPWMainScreen::TutorialRunning() const {
    return tutorial_ && tutorial_->Running();
}

void TPWMainScreen::TutorialClick() {
    tutorial_->Start();
}

// ---------------------------------------------------------------- commands

void TPWMainScreen::Guarded(const std::function<void()>& work) {
    pw::Guarded(Ask(), work);
}

void TPWMainScreen::BindCommands() {
    using C = Command;
    CommandRegistry& c = *commands_;
    WindowCommands& h = *handlers_;
    // The window's own: the run, the tour, the tray and the close.
    c.Bind(C::Go, [this] { GoClick(); });
    c.Bind(C::Stop, [this] { StopClick(); });
    c.Bind(C::Abort, [this] { AbortClick(); });
    c.Bind(C::Quit, [this] { QuitClick(); });
    c.Bind(C::Tutorial, [this] { TutorialClick(); });
    c.Bind(C::Restore, [this] { RestoreFromTray(); });
    // Marks over many items at once, on the views of the Calendar and List tabs.
    c.Bind(C::MarkDaySeen, [this] {
        if (views_) views_->MarkDaySeen();
    });
    c.Bind(C::MarkBookmarkSeen, [this] {
        if (views_) views_->MarkBookmarkSeen();
    });
    c.Bind(C::MarkAllSeen, [this] {
        if (views_) views_->MarkListSeen();
    });
    // A run's look: Stop only while one goes on.
    c.SetEnabled(C::Stop, false);
    // Those that open a dialog or leave the window.
    c.Bind(C::CheckForUpdates, [&h] { h.CheckforUpdatesClick(); });
    c.Bind(C::RefreshList, [&h] { h.RefreshListClick(); });
    c.Bind(C::ImportBookmark, [&h] { h.ImportClick(); });
    c.Bind(C::ImportOpml, [&h] { h.ImportOpmlClick(); });
    c.Bind(C::ExportBookmark, [&h] { h.ExportClick(); });
    c.Bind(C::ExportOpml, [&h] { h.ExportOpmlClick(); });
    c.Bind(C::AddBookmark, [&h] { h.AddBookmarkClick(); });
    c.Bind(C::AddRssFeed, [&h] { h.AddRssFeedClick(); });
    c.Bind(C::DiskCleanup, [&h] { h.DiskCleanupClick(); });
    c.Bind(C::SetupWizard, [&h] { h.RunWizardClick(); });
    c.Bind(C::Preferences, [&h] { h.PreferencesClick(); });
    c.Bind(C::ViewErrorLog, [&h] { h.ViewErrorLogClick(); });
    c.Bind(C::TipOfTheDay, [&h] { h.TipOfTheDayClick(); });
    c.Bind(C::WhatsNew, [&h] { h.WhatsNewClick(); });
    c.Bind(C::Feedback, [&h] { h.FeedbackClick(); });
    c.Bind(C::WebForums, [&h] { h.WebForumsClick(); });
    c.Bind(C::About, [&h] { h.AboutClick(); });
    // Help Topics has no pages in this build: it stays disabled.

    // Without a server the maker's pages point nowhere: their lines wait
    // disabled (the box they would show says why).
    connect(c.Menu("Help1"), &QMenu::aboutToShow, this, [this, &c, &h] {
        const bool server = h.HasServer();
        for (Command page : {C::Feedback, C::WebForums}) {
            c.SetEnabled(page, server);
            if (QAction* a = c.Action(page, Place::MenuBar))
                a->setToolTip(server ? QString() : TAboutBox::tr(kNoServerHint));
        }
    });

    // Find: everything stored (main_screen_find.cpp).
    auto* find = new QAction(this);
    find->setObjectName("FindEverything");
    find->setShortcuts(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        if (TutorialRunning()) return;
        OpenFind();
    });
    addAction(find);
}

void TPWMainScreen::GoClick() {
    Guarded([this] {
        // A run is going on.
        if (!commands_->Action(Command::Go, Place::MenuBar)->isEnabled()) return;
        run_->Go();
    });
}

void TPWMainScreen::StopClick() {
    Guarded([this] { run_->StopDownloads(); });
}

void TPWMainScreen::AbortClick() {
    Guarded([this] { run_->AbortDownloads(); });
}

void TPWMainScreen::CheckforUpdatesClick() {
    handlers_->CheckforUpdatesClick();
}

void TPWMainScreen::DiskCleanupClick() {
    handlers_->DiskCleanupClick();
}

void TPWMainScreen::ForwardedImport(const QString& path) {
    handlers_->ImportBookmarkFile(path);
    FillSubscriptionTree();
}

void TPWMainScreen::OnViewCommand(const QString& name) {
    if (name == "QUIT") {
        close();
        return;
    }
    // The add commands of the viewer's pages run what the menu runs.
    if (name == "ANR")
        commands_->Action(Command::AddRssFeed, Place::MenuBar)->trigger();
    else if (name == "ANB")
        commands_->Action(Command::AddBookmark, Place::MenuBar)->trigger();
}

// ---------------------------------------------------------------- tray

void TPWMainScreen::HideToTray() {
    // Without a tray the window stays minimised where the user can find it.
    if (!dm_->Settings().MinimizeToTray || !tray_->Icon()) return;
    hide();
    tray_->Show();
}

void TPWMainScreen::RestoreFromTray() {
    show();
    showNormal();
    tray_->Hide();
    raise();
    activateWindow();
}

void TPWMainScreen::EndNow() {
    closing_ = true;
    tutorial_->Stop();
    if (run_ && run_->IsDownloading()) run_->AbortDownloads();
}

void TPWMainScreen::ShowListTab() {
    RestoreFromTray();
    if (views_) boxControl_->setCurrentWidget(views_->ListTab());
}

// ---------------------------------------------------------------- the parts' state

TGeneralSettings* TPWMainScreen::Preferences() const {
    return handlers_->Preferences();
}

TSetupWizard* TPWMainScreen::SetupWizard() const {
    return handlers_->SetupWizard();
}

TTipOfTheDay* TPWMainScreen::TipWindow() const {
    return handlers_->TipWindow();
}

void TPWMainScreen::SetPanel(int index, const std::string& text) {
    presenter_->SetPanel(index, text);
}

QString TPWMainScreen::PanelText(int index) const {
    return presenter_->PanelText(index);
}

const QString& TPWMainScreen::TrayHint() const {
    return tray_->Hint();
}

QString TPWMainScreen::TrayStatusCaption() const {
    return tray_->StatusCaption();
}

bool TPWMainScreen::TrayAnimated() const {
    return tray_->Animated();
}

QTimer& TPWMainScreen::CountDownTimer() {
    return presenter_->CountDownTimer();
}

int TPWMainScreen::SoundsStarted() const {
    return presenter_->SoundsStarted();
}

// ---------------------------------------------------------------- events

bool TPWMainScreen::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        // Hints go to the first panel, which the other panels keep beside.
        presenter_->ShowHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TPWMainScreen::closeEvent(QCloseEvent* e) {
    if (run_ && run_->IsDownloading()) {
        // Losing the downloads is never the answer of a box left alone.
        if (Ask().AskAndWait(text::Tr(text::kQuitQuestion).toStdString(),
                             text::Tr(text::kQuitCaption).toStdString(),
                             BoxStyle{Buttons::YesNo, BoxIcon::Question}) != Answer::Yes) {
            e->ignore();
            return;
        }
        run_->AbortDownloads();
    }
    log_->AddLine(text::kClosingLine, kLogDebug, text::kClosingLocation);
    tutorial_->Stop();
    closing_ = true;
    e->accept();
    emit Closed();
}

void TPWMainScreen::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && isMinimized() && !closing_) {
        // Minimised first, then hidden once the state change is done.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized()) HideToTray();
        });
    }
}

}  // namespace pw
