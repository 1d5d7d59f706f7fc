#include "gui/window/main_screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSoundEffect>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

#include <stdexcept>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/base/clock.h"
#include "core/exchange/bookmark_import.h"
#include "core/exchange/texts.h"
#include "core/run/download_run.h"
#include "core/storage/settings_store.h"
#include "core/storage/tdm.h"
#include "core/update/program_updater.h"
#include "gui/authoring/add_bookmark_wizard.h"
#include "gui/authoring/capture_helper.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/maintenance/disk_cleanup_dialog.h"
#include "gui/maintenance/tip_window.h"
#include "gui/shell/app_icons.h"
#include "gui/shell/file_type_registration.h"
#include "gui/shell/qt_values.h"
#include "gui/shell/splash_screen.h"
#include "gui/shell/texts.h"
#include "gui/views/content_views.h"
#include "gui/widgets/status_display.h"
#include "gui/window/about_box.h"
#include "gui/window/error_logger.h"
#include "gui/window/tutorial.h"

namespace pw {

namespace text = gui_text;

namespace {

constexpr int kTrayFrameMs = 150;
// A saved size below this is taken for a broken setting.
constexpr QSize kSmallestSize{200, 150};
// The update check's popup stands this much below the window's centre.
constexpr int kUpdatePopupDrop = 55;

}  // namespace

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
    BuildLayout();
    OpenDataModule();
    try {
        RestoreSettings();
        CreateViews();
        GlobalSettings& settings = TheSettings();
        if (settings.FeaturePathName.empty()) settings.FeaturePathName = kDefaultFeaturePathName;
        debugMenu_->menuAction()->setVisible(TheStartup().Developer);
        SplashStatus(text::kSearchingTemplates);
        SplashStatus(text::kSettingUpCalendar);
        RunStartupImports();
        ShowToday();
        SetUpSubscriptions();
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
    countDownTimer_.stop();
    trayTimer_.stop();
    if (trayIcon_) trayIcon_->hide();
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
    dm_ = std::make_unique<TDM>(settings.DataPath, settings);
    dm_->SetLog([](const std::string& message, int level, const std::string& location) {
        LogLineTo(message, level, location);
    });
}

void TPWMainScreen::RestoreSettings() {
    WindowPlacement placement;
    placement.Width = kDefaultSize.width();
    placement.Height = kDefaultSize.height();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        placement.Left = area.left() + (area.width() - kDefaultSize.width()) / 2;
        placement.Top = area.top() + (area.height() - kDefaultSize.height()) / 2;
    }
    placement.TabSize = kDefaultTabSize;
    LoadSettings(*dm_, placement);
    TheSettings().LockedDown = false;
    ApplyPlacement(placement);
}

void TPWMainScreen::CreateViews() {
    SplashStatus(text::kStartingBrowser);
    views_ = new ContentViews(*dm_, Q(TheStartup().AppFolder), this);
    PlaceViews();
    views_->BlockCommandsWhile([this] { return TutorialRunning(); });
    views_->ShowStartPage();
}

void TPWMainScreen::ShowToday() {
    boxControl_->setCurrentIndex(0);
    views_->Initialise();
}

void TPWMainScreen::StartProcessors() {
    run_ = std::make_unique<DownloadRun>(mainThread_, *dm_, *this, Ask());
    run_->CheckForUpdates = [this] { AutomaticUpdateCheck(); };
    updater_ = std::make_unique<ProgramUpdater>(
        mainThread_, *dm_, ScriptPlaces{TheStartup().AppFolder, TheStartup().ExePath});
    updater_->ShowUpdateStatus = [this](const std::string& status) {
        SetPanel(kHintPanel, status);
        ProcessPendingMessages();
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
    countDownTimer_.setInterval(60000);
    connect(&countDownTimer_, &QTimer::timeout, this,
            [this] { Guarded([this] { run_->CountdownTick(); }); });
    trayTimer_.setInterval(kTrayFrameMs);
    connect(&trayTimer_, &QTimer::timeout, this, &TPWMainScreen::AnimateTray);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { closing_ = true; });
}

// ---------------------------------------------------------------- shutdown

void TPWMainScreen::SaveSettingsOnExit() {
    // An open tip window hands its "Always show" choice over first.
    if (tipWindow_) tipWindow_->close();
    try {
        SaveSettings(*dm_, CurrentPlacement());
    } catch (const std::exception& e) {
        LogLineTo(std::string("Could not save the settings: ") + e.what(), kLogError, PW_HERE);
    }
}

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
    boxControl_->insertTab(0, views_->CalendarTab(), "Calendar");
    boxControl_->insertTab(1, views_->ListTab(), "List");
    splitter_->insertWidget(0, views_->Viewer());
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    const int width = std::max(splitter_->width(), size().width());
    splitter_->setSizes({std::max(0, width - tabSize_), tabSize_});
    templateBar_->addWidget(views_->TemplateBox());
    connect(views_, &ContentViews::Command, this, &TPWMainScreen::OnViewCommand);
}

void TPWMainScreen::ApplyPlacement(WindowPlacement placement) {
    QRect area(0, 0, 1024, 768);
    if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    // No stored size (a home the window never saved) opens centred at the
    // first size.
    const bool none = !HasPlacement(placement);
    if (none || placement.Width < kSmallestSize.width() ||
        placement.Height < kSmallestSize.height()) {
        placement.Width = kDefaultSize.width();
        placement.Height = kDefaultSize.height();
    }
    placement.Width = std::min<int>(placement.Width, std::max(area.width(), kSmallestSize.width()));
    placement.Height =
        std::min<int>(placement.Height, std::max(area.height(), kSmallestSize.height()));
    resize(placement.Width, placement.Height);
    // A place saved on a screen that is gone falls back to the centre.
    const QPoint centre(placement.Left + placement.Width / 2, placement.Top + placement.Height / 2);
    if (none || QGuiApplication::screenAt(centre) == nullptr) {
        placement.Left = area.left() + (area.width() - placement.Width) / 2;
        placement.Top = area.top() + (area.height() - placement.Height) / 2;
    }
    move(placement.Left, placement.Top);
    tabSize_ = placement.TabSize > 20 && placement.TabSize < placement.Width - 20
                   ? placement.TabSize
                   : kDefaultTabSize;
    splitter_->setSizes({std::max(0, placement.Width - tabSize_), tabSize_});
}

WindowPlacement TPWMainScreen::CurrentPlacement() const {
    WindowPlacement p;
    const bool normal =
        !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const QRect normalRect = normal || normalGeometry().isEmpty() ? geometry() : normalGeometry();
    const QPoint topLeft = normal ? pos() : normalRect.topLeft();
    p.Left = topLeft.x();
    p.Top = topLeft.y();
    p.Width = normalRect.width();
    p.Height = normalRect.height();
    p.TabSize = tabSize_;
    return p;
}

void TPWMainScreen::ImportWithPopup(const std::function<void(TStatusDisplay&)>& work) {
    TStatusDisplay popup(this);
    popup.SetStatus(text::kImporting);
    popup.ShowCentred();
    work(popup);
}

void TPWMainScreen::RunStartupImports() {
    GlobalStartupStruct& startup = TheStartup();
    for (const std::string& path : startup.ImportPaths) ImportBookmarkFile(Q(path));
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
    ImportWithPopup([&](TStatusDisplay& popup) {
        pw::RunStartupImports(*dm_, {}, startup.AppFolder, &Ask(),
                              [&](const std::string& s) { popup.SetStatus(Q(s)); });
    });
}

void TPWMainScreen::FillSubscriptionTree() {
    if (subscriptions_) subscriptions_->FillSubscriptionTree();
    emit BookmarksChanged();
}

void TPWMainScreen::FormCreate() {
    GlobalSettings& s = dm_->Settings();
    const bool ranWizard = s.RanWizard;
    // 1. The very first start walks the user through the setup wizard.
    if (!ranWizard) RunFirstStartWizard();
    // 2. The daily update check, and always on the first start.
    if (AutoUpdateAllowed() &&
        ((s.AutoStartUpdate && s.LastUpdate != TheClock().Today()) || !ranWizard)) {
        SplashStatus(text::kCheckingUpdates);
        AutomaticUpdateCheck();
    }
    // 3. The tutorial is offered once; Yes blocks its commands at once and
    // the first idle moment starts it.
    if (!ranWizard) AskForTutorial();
    // 4. The tip of the day, without waiting.
    if (s.ShowTip) TipOfTheDayClick();
    // 5. The first start is complete, also when the wizard was quit.
    if (!ranWizard) {
        s.RanWizard = true;
        Guarded([this] { SaveSettings(*dm_, CurrentPlacement()); });
    }
    SplashStatus(text::kStartingUp);
}

void TPWMainScreen::FirstIdle() {
    if (firstIdleDone_) return;
    firstIdleDone_ = true;
    if (splash_) {
        splash_->hide();
        delete splash_;
    }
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
    if (Ask().Ask(text::kTutorialQuestion, text::kTutorialCaption,
                  BoxStyle{Buttons::YesNo, BoxIcon::Question}) == Answer::Yes) {
        tutorial_->Request();
        SetPanel(kProgressPanel, text::kStartingTutorial);
    }
    if (splashShown && splash_) splash_->show();
}

bool TPWMainScreen::TutorialRunning() {
    return tutorial_ && tutorial_->Running();
}

void TPWMainScreen::TutorialClick() {
    tutorial_->Start();
}

// ---------------------------------------------------------------- commands

void TPWMainScreen::Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        LogLineTo(e.what(), kLogError, PW_HERE);
        Ask().Ask(e.what(), text::kCaption, BoxStyle{Buttons::Ok, BoxIcon::Error});
    }
}

void TPWMainScreen::GoClick() {
    Guarded([this] {
        if (!startItem_->isEnabled()) return;  // a run is going on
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
    Guarded([this] {
        UpdateCheck check(*dm_, Ask(), *this, updater_.get(), TheStartup().FileVersion,
                          TheStartup().AppFolder);
        check.CheckforUpdatesClick(UpdateCheckStart::Menu);
    });
}

void TPWMainScreen::AutomaticUpdateCheck() {
    try {
        UpdateCheck check(*dm_, Ask(), *this, updater_.get(), TheStartup().FileVersion,
                          TheStartup().AppFolder);
        check.CheckforUpdatesClick(UpdateCheckStart::Automatic);
    } catch (const std::exception& e) {
        LogLineTo(e.what(), kLogError, PW_HERE);
        SetPanel(0, e.what());
    }
}

void TPWMainScreen::ImportClick() {
    if (TutorialRunning()) return;
    SetPanel(kProgressPanel, text::kImportBookmarkFile);
    ProcessPendingMessages();
    QString path;
    if (ChooseImportFile) {
        path = ChooseImportFile();
    } else {
        QFileDialog dialog(this, text::kImportDialogTitle, QString(), text::kImportDialogFilter);
        dialog.setDefaultSuffix("pwb");
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (!path.isEmpty()) {
        SetPanel(kProgressPanel, text::kProcessingBookmarkFile);
        ProcessPendingMessages();
        ImportBookmarkFile(path);
        FillSubscriptionTree();
    }
    SetPanel(kProgressPanel, "");
    ProcessPendingMessages();
}

void TPWMainScreen::ImportBookmarkFile(const QString& path) {
    if (!QFileInfo::exists(path)) return;
    Guarded([&] {
        BookmarkImportResult r;
        ImportWithPopup([&](TStatusDisplay& popup) {
            r = pw::ImportBookmarkFile(*dm_, path.toStdString(), &Ask(),
                                       [&](const std::string& s) { popup.SetStatus(Q(s)); });
        });
        // A damaged file is said, not passed over: what was skipped and why.
        if (r.nothingRead) {
            Ask().Ask(exchange_text::kNothingImported + r.path + ": " + r.problem,
                      text::kImportBookmarkFile, BoxStyle{Buttons::Ok, BoxIcon::Error});
        } else if (!r.problem.empty()) {
            Ask().Ask(exchange_text::kPartlyImported + r.path + ": " + r.problem,
                      text::kImportBookmarkFile, BoxStyle{Buttons::Ok, BoxIcon::Exclamation});
        }
    });
}

void TPWMainScreen::ForwardedImport(const QString& path) {
    ImportBookmarkFile(path);
    FillSubscriptionTree();
}

void TPWMainScreen::AddBookmarkClick() {
    if (TutorialRunning()) return;
    TAddFeature wizard(*dm_, *log_, this);
    wizard.SetCaptureHelper([&wizard](DayNumber day, bool useDate, int32_t wantedKind) {
        return RunCaptureHelper(&wizard, day, useDate, wantedKind);
    });
    wizard.exec();
}

void TPWMainScreen::WhatsNewClick() {
    if (!TutorialRunning()) views_->ShowWhatsNew();
}

void TPWMainScreen::ViewErrorLogClick() {
    if (!TutorialRunning()) errorLogger_->ShowLog();
}

void TPWMainScreen::AboutClick() {
    if (TutorialRunning()) return;
    TAboutBox box(Q(TheStartup().FileVersion), SiteAddress(""), SiteAddress(text::kFeedbackPage),
                  this);
    box.exec();
}

TTipOfTheDay* TPWMainScreen::TipWindow() const {
    return tipWindow_;
}

void TPWMainScreen::TipOfTheDayClick() {
    if (!tipWindow_) tipWindow_ = new TTipOfTheDay(*dm_, this);
    tipWindow_->show();
    tipWindow_->raise();
    tipWindow_->activateWindow();
}

void TPWMainScreen::DiskCleanupClick() {
    Guarded([this] {
        TDiskCleanupForm form(*dm_, Ask(), this);
        form.exec();
        views_->RebuildCalendar();
        if (!form.Failure().empty()) throw std::runtime_error(form.Failure());
        if (form.Ran())
            Ask().Ask(CleanupSummaryText(form.Result()), text::kCleanupCaption,
                      BoxStyle{Buttons::Ok, BoxIcon::Information});
    });
}

QString TPWMainScreen::SiteAddress(const QString& page) const {
    QString server = Q(dm_->Settings().FeatureServer);
    while (server.endsWith('/')) server.chop(1);
    return server + "/" + page;
}

void TPWMainScreen::FeedbackClick() {
    const QString address = SiteAddress(text::kFeedbackPage);
    if (OpenAddress)
        OpenAddress(address);
    else
        QDesktopServices::openUrl(QUrl(address));
}

void TPWMainScreen::WebForumsClick() {
    const QString address = SiteAddress(text::kForumPage);
    if (OpenAddress)
        OpenAddress(address);
    else
        QDesktopServices::openUrl(QUrl(address));
}

void TPWMainScreen::OnViewCommand(const QString& name) {
    if (name == "QUIT") {
        close();
        return;
    }
    // The add commands of the viewer's pages run what the menu runs.
    if (name == "ANR")
        addRssFeedItem_->trigger();
    else if (name == "ANB")
        addBookmarkItem_->trigger();
}

// ---------------------------------------------------------------- tray

void TPWMainScreen::HideToTray() {
    // Without a tray the window stays minimised where the user can find it.
    if (!dm_->Settings().MinimizeToTray || !trayIcon_) return;
    hide();
    trayIcon_->show();
}

void TPWMainScreen::RestoreFromTray() {
    show();
    showNormal();
    if (trayIcon_) trayIcon_->hide();
    raise();
    activateWindow();
}

void TPWMainScreen::AnimateTray() {
    trayFrame_ = (trayFrame_ + 1) % kTrayFrames;
    if (trayIcon_) trayIcon_->setIcon(TrayFrame(trayFrame_));
}

// ---------------------------------------------------------------- RunView

void TPWMainScreen::SetRunning(bool running) {
    for (QAction* go : {goButton_, startItem_, trayGo_}) go->setEnabled(!running);
    for (QAction* stop : {stopButton_, stopItem_, trayStop_}) stop->setEnabled(running);
}

void TPWMainScreen::SetPanel(int index, const std::string& panelText) {
    if (index >= 0 && index < kPanelCount) panels_[index]->setText(Q(panelText));
}

QString TPWMainScreen::PanelText(int index) const {
    return index >= 0 && index < kPanelCount ? panels_[index]->text() : QString();
}

void TPWMainScreen::SetTrayHint(const std::string& hint) {
    trayHint_ = Q(hint);
    if (trayIcon_) trayIcon_->setToolTip(trayHint_);
}

void TPWMainScreen::SetTrayStatus(const std::string& caption) {
    trayStatus_->setText(Q(caption));
}

QString TPWMainScreen::TrayStatusCaption() const {
    return trayStatus_->text();
}

void TPWMainScreen::SetTrayAnimated(bool animated) {
    trayAnimated_ = animated;
    if (animated) {
        trayTimer_.start();
    } else {
        trayTimer_.stop();
        trayFrame_ = 0;
        if (trayIcon_) trayIcon_->setIcon(ProgramIcon());
    }
}

void TPWMainScreen::SetThreadStatus(const std::string& status) {
    QString shown = Q(status);
    shown.replace("\r\n", "\n");
    threadStatus_->setPlainText(shown);
}

void TPWMainScreen::NoteNewItem(DayNumber contentDate) {
    views_->NoteNewItem(contentDate);
}

void TPWMainScreen::PlaySound(const std::string& file) {
    QFileInfo info(Q(file));
    if (info.isRelative()) info = QFileInfo(Q(TheStartup().AppFolder + file));
    // No stand-in sound for a missing file, and one playing is not cut off.
    if (!info.isFile()) return;
    if (!sound_) sound_ = new QSoundEffect(this);
    if (sound_->isPlaying()) return;
    sound_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    sound_->play();
    ++soundsStarted_;
}

void TPWMainScreen::ShowLockDownPage() {
    views_->ShowLockDownPage();
}

void TPWMainScreen::SetCountdownTimer(bool running) {
    if (running)
        countDownTimer_.start();
    else
        countDownTimer_.stop();
}

void TPWMainScreen::ProcessPendingMessages() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---------------------------------------------------------------- UpdateCheckView

void TPWMainScreen::OpenStatus() {
    if (splash_ && splash_->isVisible()) return;
    updatePopup_ = new TStatusDisplay(this);
    updatePopup_->ShowCentred(kUpdatePopupDrop);
}

void TPWMainScreen::ShowStatus(const std::string& status) {
    if (updatePopup_)
        updatePopup_->SetStatus(Q(status));
    else if (splash_)
        splash_->SplashStatus(status);
}

void TPWMainScreen::CloseStatus() {
    delete updatePopup_;
}

void TPWMainScreen::ShowAutomaticFailure(const std::string& text) {
    SetPanel(0, text);
}

// ---------------------------------------------------------------- events

bool TPWMainScreen::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        // Hints go to the first panel, which the other panels keep beside.
        panels_[kHintPanel]->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TPWMainScreen::closeEvent(QCloseEvent* e) {
    if (run_ && run_->IsDownloading()) {
        // Losing the downloads is never the answer of a box left alone.
        if (Ask().AskAndWait(text::kQuitQuestion, text::kQuitCaption,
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
