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

#include "gui/app_icons.h"
#include "gui/main_screen.h"
#include "gui/main_window_strings.h"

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
    if (!handler) {
        action->setEnabled(false);
        return action;
    }
    connect(action, &QAction::triggered, this, [this, tutorialMark, handler] {
        if (tutorialMark && tutorialRunning_) return;
        (this->*handler)();
    });
    return action;
}

void TPWMainScreen::BuildLayout() {
    resize(761, 418);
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
    struct Button {
        const char* name = nullptr;  // null: a separator
        const char* hint = nullptr;
        const char* theme = nullptr;
        QStyle::StandardPixmap pixmap = QStyle::SP_CustomBase;
        void (TPWMainScreen::*handler)() = nullptr;
        bool tutorialMark = false;
    };
    // Preferences, tip and Add RSS Feed open dialogs this build lacks.
    const Button buttons[] = {
        {"GoSpeedButton", "Start Download", "media-playback-start", QStyle::SP_MediaPlay,
         &TPWMainScreen::GoClick, false},
        {"StopSpeedButton", "Stop Download", "media-playback-stop", QStyle::SP_MediaStop,
         &TPWMainScreen::StopClick, false},
        {},
        {"AddBookmarkSpeedButton", "Add Bookmark", "bookmark-new", QStyle::SP_FileDialogNewFolder,
         &TPWMainScreen::AddBookmarkClick, true},
        {"AddRSSSpeedButton", "Add RSS Feed", "application-rss+xml", QStyle::SP_FileLinkIcon,
         nullptr, true},
        {},
        {"GeneralSpeedButton", "Change your Preferences", "preferences-system",
         QStyle::SP_FileDialogDetailedView, nullptr, true},
        {"TipSpeedButton", "Tip Of The Day", "help-hint", QStyle::SP_MessageBoxInformation, nullptr,
         true},
        {},
        {"ExitSpeedButton", "Quit", "application-exit", QStyle::SP_DialogCloseButton,
         &TPWMainScreen::QuitClick, false},
    };
    mainToolBar_ = addToolBar("MainToolBar");
    mainToolBar_->setObjectName("MainToolBar");
    mainToolBar_->setMovable(false);
    mainToolBar_->setIconSize(QSize(16, 16));
    for (const Button& b : buttons) {
        if (!b.name) {
            mainToolBar_->addSeparator();
            continue;
        }
        QAction* action = Command(b.name, b.hint, b.tutorialMark, b.handler);
        action->setIcon(ToolIcon(b.theme, b.pixmap));
        action->setToolTip(b.hint);
        action->setStatusTip(b.hint);
        mainToolBar_->addAction(action);
        QWidget* widget = mainToolBar_->widgetForAction(action);
        widget->setObjectName(b.name);
        widget->setFixedSize(23, 22);
    }
    findChild<QAction*>("StopSpeedButton")->setEnabled(false);

    templateBar_ = addToolBar("TemplateBar");
    templateBar_->setObjectName("TemplateBar");
    templateBar_->setMovable(false);
    templateBar_->addWidget(new QLabel("Template: ", templateBar_));

    tutorialToolBar_ = addToolBar("TutorialToolBar");
    tutorialToolBar_->setObjectName("TutorialToolBar");
    tutorialToolBar_->setMovable(false);
    tutorialToolBar_->hide();
    tutorialToolBar_->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TPWMainScreen::BuildMenus() {
    using S = TPWMainScreen;
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu("&File");
    file->setObjectName("File1");
    file->addAction(Command("Start1", "&Start", false, &S::GoClick));
    QAction* stop = Command("Stop1", "&Stop", false, &S::StopClick);
    stop->setEnabled(false);
    file->addAction(stop);
    file->addAction(
        Command("CheckforUpdates", "Check for Updates", false, &S::CheckforUpdatesClick));
    debugMenu_ = file->addMenu("Debug");
    debugMenu_->setObjectName("DebugMenu");
    debugMenu_->addAction(Command("Count1", "Abort", false, &S::AbortClick));
    // The List tab's views offer no re-sort of their own yet.
    debugMenu_->addAction(Command("Refresh1", "Refresh", false, nullptr));
    file->addSeparator();
    QMenu* import = file->addMenu("&Import");
    import->setObjectName("Import1");
    import->addAction(Command("ImportPWBookmark", "Pagewren Bookmark", true, &S::ImportClick));
    import->addAction(Command("ImportOPML", "&RSS OPML", false, nullptr));
    QMenu* exportMenu = file->addMenu("&Export");
    exportMenu->setObjectName("Export1");
    exportMenu->addAction(Command("ExportPWBookmark", "Pagewren Bookmark", true, nullptr));
    exportMenu->addAction(Command("ExportOPML", "RSS OPML", false, nullptr));
    file->addSeparator();
    file->addAction(Command("Quit1", "&Quit", false, &S::QuitClick));

    QMenu* customize = bar->addMenu("&Customize");
    customize->setObjectName("Customize1");
    customize->addAction(Command("AddBookmark1", "&Add Bookmark", true, &S::AddBookmarkClick));
    customize->addAction(Command("AddRSSFeed1", "A&dd RSS Feed", true, nullptr));
    customize->addSeparator();
    customize->addAction(Command("DiskCleanup1", "&Disk Cleanup", false, nullptr));
    customize->addAction(Command("RunWizard", "Setup Wizard", true, nullptr));
    customize->addAction(Command("Preferences1", "&Preferences", true, nullptr));
    customize->addSeparator();
    customize->addAction(Command("ViewErrorLog1", "&View Error Log", true, &S::ViewErrorLogClick));

    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("Help1");
    help->addAction(Command("HelpTopics1", "&Help Topics", false, nullptr));
    help->addAction(Command("Tutorial1", "&Tutorial", false, nullptr));
    help->addAction(Command("TipOfTheDay1", "Tip of the Day", true, nullptr));
    help->addAction(Command("WhatsNew1", "&Whats New", true, &S::WhatsNewClick));
    help->addSeparator();
    help->addAction(Command("Feedback1", "&Feedback", false, &S::FeedbackClick));
    help->addAction(Command("WebForums1", "&Web Forums", false, &S::WebForumsClick));
    help->addSeparator();
    help->addAction(Command("About1", "&About", true, &S::AboutClick));
}

void TPWMainScreen::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->setSizeGripEnabled(true);
    const int widths[3] = {230, 110, 60};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        if (i < 2)
            panels_[i]->setFixedWidth(widths[i]);
        else
            panels_[i]->setMinimumWidth(widths[i]);
        // The last panel takes the rest of the bar, as its texts are long.
        bar->addPermanentWidget(panels_[i], i == 2 ? 1 : 0);
    }
}

void TPWMainScreen::BuildTray() {
    using S = TPWMainScreen;
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName("TrayMenu");
    trayStatus_ = trayMenu_->addAction(window_text::kTrayHint);
    trayStatus_->setObjectName("TrayStatus");
    trayStatus_->setEnabled(false);
    trayMenu_->addSeparator();
    trayMenu_->addAction(Command("Restore1", "&Restore", false, &S::RestoreFromTray));
    trayMenu_->addAction(Command("Start2", "&Go", false, &S::GoClick));
    QAction* stop = Command("Stop2", "&Stop", false, &S::StopClick);
    stop->setEnabled(false);
    trayMenu_->addAction(stop);
    trayMenu_->addSeparator();
    trayMenu_->addAction(Command("AddBookmark2", "&Add Bookmark", true, &S::AddBookmarkClick));
    trayMenu_->addAction(Command("AddRSSFeed2", "Add Rss &Feed", true, nullptr));
    trayMenu_->addSeparator();
    trayMenu_->addAction(Command("Quit2", "&Quit", false, &S::QuitClick));

    trayHint_ = window_text::kTrayHint;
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
