// The main window's controls: tool bars, menus, page control, status bar and
// tray. Commands whose dialogs this build does not have yet are shown
// disabled.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/shell/app_icons.h"
#include "gui/shell/texts.h"
#include "gui/window/main_screen.h"
#include "gui/window/tutorial.h"

namespace pw {

namespace {

// Marks a command that does nothing while the guided tutorial runs.
constexpr const char* kTutorialMark = "tutorialMark";

}  // namespace

QAction* TPWMainScreen::Command(const char* name, const QString& caption, bool tutorialMark,
                                void (TPWMainScreen::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setProperty(kTutorialMark, tutorialMark);
    if (handler)
        BindCommand(action, handler);
    else
        action->setEnabled(false);
    return action;
}

void TPWMainScreen::BindCommand(QAction* action, void (TPWMainScreen::*handler)()) {
    const bool tutorialMark = action->property(kTutorialMark).toBool();
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, [this, tutorialMark, handler] {
        if (tutorialMark && TutorialRunning()) return;
        (this->*handler)();
    });
}

void TPWMainScreen::BuildLayout() {
    resize(kDefaultSize);
    BuildToolBars();
    BuildMenus();

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName("Splitter");
    splitter_->setChildrenCollapsible(false);
    boxControl_ = new QTabWidget(splitter_);
    boxControl_->setObjectName("BoxControl");
    auto* subscriptions = new QWidget(boxControl_);
    subscriptions->setObjectName("SubscriptionTab");
    boxControl_->addTab(subscriptions, "Subscriptions");
    threadStatus_ = new QPlainTextEdit(boxControl_);
    threadStatus_->setObjectName("ThreadStatus");
    threadStatus_->setReadOnly(true);
    auto* statusTab = new QWidget(boxControl_);
    statusTab->setObjectName("StatusTab");
    auto* statusLayout = new QVBoxLayout(statusTab);
    statusLayout->setContentsMargins(2, 2, 2, 2);
    statusLayout->addWidget(threadStatus_);
    boxControl_->addTab(statusTab, "Status");
    splitter_->addWidget(boxControl_);
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = splitter_->sizes();
        if (sizes.size() >= 2) tabSize_ = sizes.last();
    });
    setCentralWidget(splitter_);

    BuildStatusBar();
    BuildTray();
}

void TPWMainScreen::BuildToolBars() {
    using S = TPWMainScreen;
    struct Button {
        QAction* S::*action = nullptr;  // null: a separator
        const char* name = nullptr;
        const char* hint = nullptr;
        const char* theme = nullptr;
        QStyle::StandardPixmap pixmap = QStyle::SP_CustomBase;
        void (S::*handler)() = nullptr;
        bool tutorialMark = false;
    };
    const Button buttons[] = {
        {&S::goButton_, "GoSpeedButton", "Start Download", "media-playback-start",
         QStyle::SP_MediaPlay, &S::GoClick, false},
        {&S::stopButton_, "StopSpeedButton", "Stop Download", "media-playback-stop",
         QStyle::SP_MediaStop, &S::StopClick, false},
        {},
        {&S::addBookmarkButton_, "AddBookmarkSpeedButton", "Add Bookmark", "bookmark-new",
         QStyle::SP_FileDialogNewFolder, &S::AddBookmarkClick, true},
        {&S::addRssFeedButton_, "AddRSSSpeedButton", "Add RSS Feed", "application-rss+xml",
         QStyle::SP_FileLinkIcon, nullptr, true},
        {},
        {&S::preferencesButton_, "GeneralSpeedButton", "Change your Preferences",
         "preferences-system", QStyle::SP_FileDialogDetailedView, &S::PreferencesClick, true},
        {&S::tipButton_, "TipSpeedButton", "Tip Of The Day", "help-hint",
         QStyle::SP_MessageBoxInformation, nullptr, true},
        {},
        {&S::quitButton_, "ExitSpeedButton", "Quit", "application-exit",
         QStyle::SP_DialogCloseButton, &S::QuitClick, false},
    };
    mainToolBar_ = addToolBar("MainToolBar");
    mainToolBar_->setObjectName("MainToolBar");
    mainToolBar_->setMovable(false);
    mainToolBar_->setIconSize(QSize(16, 16));
    for (const Button& b : buttons) {
        if (!b.action) {
            mainToolBar_->addSeparator();
            continue;
        }
        QAction* action = Command(b.name, b.hint, b.tutorialMark, b.handler);
        this->*b.action = action;
        action->setIcon(ToolIcon(b.theme, b.pixmap));
        action->setToolTip(b.hint);
        action->setStatusTip(b.hint);
        mainToolBar_->addAction(action);
        QWidget* widget = mainToolBar_->widgetForAction(action);
        widget->setObjectName(b.name);
        widget->setFixedSize(23, 22);
    }
    stopButton_->setEnabled(false);

    templateBar_ = addToolBar("TemplateBar");
    templateBar_->setObjectName("TemplateBar");
    templateBar_->setMovable(false);
    templateBar_->addWidget(new QLabel("Template: ", templateBar_));

    tutorialToolBar_ = addToolBar("TutorialToolBar");
    tutorialToolBar_->setObjectName("TutorialToolBar");
    tutorialToolBar_->setMovable(false);
    tutorialToolBar_->toggleViewAction()->setVisible(false);
    tutorial_ = new TutorialGuide(*this, tutorialToolBar_);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TPWMainScreen::BuildMenus() {
    using S = TPWMainScreen;
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu("&File");
    file->setObjectName("File1");
    startItem_ = Command("Start1", "&Start", false, &S::GoClick);
    stopItem_ = Command("Stop1", "&Stop", false, &S::StopClick);
    stopItem_->setEnabled(false);
    checkForUpdatesItem_ =
        Command("CheckforUpdates", "Check for Updates", false, &S::CheckforUpdatesClick);
    file->addActions({startItem_, stopItem_, checkForUpdatesItem_});
    debugMenu_ = file->addMenu("Debug");
    debugMenu_->setObjectName("DebugMenu");
    debugAbortItem_ = Command("Count1", "Abort", false, &S::AbortClick);
    debugRefreshItem_ = Command("Refresh1", "Refresh", false, nullptr);
    debugMenu_->addActions({debugAbortItem_, debugRefreshItem_});
    file->addSeparator();
    QMenu* import = file->addMenu("&Import");
    import->setObjectName("Import1");
    importBookmarkItem_ = Command("ImportPWBookmark", "Pagewren Bookmark", true, &S::ImportClick);
    importOpmlItem_ = Command("ImportOPML", "&RSS OPML", false, nullptr);
    import->addActions({importBookmarkItem_, importOpmlItem_});
    QMenu* exportMenu = file->addMenu("&Export");
    exportMenu->setObjectName("Export1");
    exportBookmarkItem_ = Command("ExportPWBookmark", "Pagewren Bookmark", true, nullptr);
    exportOpmlItem_ = Command("ExportOPML", "RSS OPML", false, nullptr);
    exportMenu->addActions({exportBookmarkItem_, exportOpmlItem_});
    file->addSeparator();
    quitItem_ = Command("Quit1", "&Quit", false, &S::QuitClick);
    file->addAction(quitItem_);

    QMenu* customize = bar->addMenu("&Customize");
    customize->setObjectName("Customize1");
    addBookmarkItem_ = Command("AddBookmark1", "&Add Bookmark", true, &S::AddBookmarkClick);
    addRssFeedItem_ = Command("AddRSSFeed1", "A&dd RSS Feed", true, nullptr);
    customize->addActions({addBookmarkItem_, addRssFeedItem_});
    customize->addSeparator();
    diskCleanupItem_ = Command("DiskCleanup1", "&Disk Cleanup", false, nullptr);
    setupWizardItem_ = Command("RunWizard", "Setup Wizard", true, &S::RunWizardClick);
    preferencesItem_ = Command("Preferences1", "&Preferences", true, &S::PreferencesClick);
    customize->addActions({diskCleanupItem_, setupWizardItem_, preferencesItem_});
    customize->addSeparator();
    viewErrorLogItem_ = Command("ViewErrorLog1", "&View Error Log", true, &S::ViewErrorLogClick);
    customize->addAction(viewErrorLogItem_);

    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("Help1");
    helpTopicsItem_ = Command("HelpTopics1", "&Help Topics", false, nullptr);
    tutorialItem_ = Command("Tutorial1", "&Tutorial", false, &S::TutorialClick);
    tipOfTheDayItem_ = Command("TipOfTheDay1", "Tip of the Day", true, nullptr);
    whatsNewItem_ = Command("WhatsNew1", "&Whats New", true, &S::WhatsNewClick);
    help->addActions({helpTopicsItem_, tutorialItem_, tipOfTheDayItem_, whatsNewItem_});
    help->addSeparator();
    feedbackItem_ = Command("Feedback1", "&Feedback", false, &S::FeedbackClick);
    webForumsItem_ = Command("WebForums1", "&Web Forums", false, &S::WebForumsClick);
    help->addActions({feedbackItem_, webForumsItem_});
    help->addSeparator();
    aboutItem_ = Command("About1", "&About", true, &S::AboutClick);
    help->addAction(aboutItem_);

    BindCommand(tipButton_, &S::TipOfTheDayClick);
    BindCommand(tipOfTheDayItem_, &S::TipOfTheDayClick);
    BindCommand(diskCleanupItem_, &S::DiskCleanupClick);
}

void TPWMainScreen::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->setSizeGripEnabled(true);
    // The progress panel takes the rest of the bar, as its texts are long;
    // the others keep their width.
    constexpr int kWidths[kPanelCount] = {230, 110, 60};
    for (int i = 0; i < kPanelCount; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        const bool stretches = i == kProgressPanel;
        if (stretches)
            panels_[i]->setMinimumWidth(kWidths[i]);
        else
            panels_[i]->setFixedWidth(kWidths[i]);
        bar->addPermanentWidget(panels_[i], stretches ? 1 : 0);
    }
}

void TPWMainScreen::BuildTray() {
    using S = TPWMainScreen;
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName("TrayMenu");
    trayStatus_ = trayMenu_->addAction(gui_text::kTrayHint);
    trayStatus_->setObjectName("TrayStatus");
    trayStatus_->setEnabled(false);
    trayMenu_->addSeparator();
    trayRestore_ = Command("Restore1", "&Restore", false, &S::RestoreFromTray);
    trayGo_ = Command("Start2", "&Go", false, &S::GoClick);
    trayStop_ = Command("Stop2", "&Stop", false, &S::StopClick);
    trayStop_->setEnabled(false);
    trayMenu_->addActions({trayRestore_, trayGo_, trayStop_});
    trayMenu_->addSeparator();
    trayAddBookmark_ = Command("AddBookmark2", "&Add Bookmark", true, &S::AddBookmarkClick);
    trayAddRssFeed_ = Command("AddRSSFeed2", "Add Rss &Feed", true, nullptr);
    trayMenu_->addActions({trayAddBookmark_, trayAddRssFeed_});
    trayMenu_->addSeparator();
    trayQuit_ = Command("Quit2", "&Quit", false, &S::QuitClick);
    trayMenu_->addAction(trayQuit_);

    trayHint_ = gui_text::kTrayHint;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    trayIcon_ = new QSystemTrayIcon(ProgramIcon(), this);
    trayIcon_->setObjectName("TrayIcon");
    trayIcon_->setToolTip(trayHint_);
    trayIcon_->setContextMenu(trayMenu_);
    connect(trayIcon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                if (r == QSystemTrayIcon::DoubleClick) RestoreFromTray();
            });
}

}  // namespace pw
