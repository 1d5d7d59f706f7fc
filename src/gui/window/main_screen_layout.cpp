// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls: the tool bars and menus from the command
// table, the page control, the status bar and the tray.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "gui/shell/splash_screen.h"
#include "gui/window/commands.h"
#include "gui/window/main_screen.h"
#include "gui/window/run_presenter.h"
#include "gui/window/tray.h"
#include "gui/window/tutorial.h"

namespace pw {

// Builds the window from the command registry outwards: the tool bars, menu bar, tray and
// presenter all draw on that registry, so it is made first. The splitter receives the tab control
// with an empty Subscriptions page and a Status page around the read-only text. The presenter
// comes last, since its Parts copy the pointers to the registry, the tray and the status text, and
// it then fills the status bar.
void TPWMainScreen::BuildLayout() {
    // Passed as a callback, as the tutorial guide is made only later, in BuildToolBars.
    commands_ = std::make_unique<CommandRegistry>(this, [this] { return TutorialRunning(); });
    BuildToolBars();
    commands_->FillMenuBar(menuBar());

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName("Splitter");
    splitter_->setChildrenCollapsible(false);
    boxControl_ = new QTabWidget(splitter_);
    boxControl_->setObjectName("BoxControl");
    // Every caption whole: no arrows that hide a tab, no cut words.
    boxControl_->tabBar()->setUsesScrollButtons(false);
    boxControl_->tabBar()->setElideMode(Qt::ElideNone);
    auto* subscriptions = new QWidget(boxControl_);
    // SetUpSubscriptions and ShowHit find this page by its object name, so a new name has to be
    // changed there too.
    subscriptions->setObjectName("SubscriptionTab");
    boxControl_->addTab(subscriptions, tr("Subscriptions"));
    threadStatus_ = new QPlainTextEdit(boxControl_);
    threadStatus_->setObjectName("ThreadStatus");
    threadStatus_->setAccessibleName(tr("Download status"));
    threadStatus_->setReadOnly(true);
    auto* statusTab = new QWidget(boxControl_);
    statusTab->setObjectName("StatusTab");
    auto* statusLayout = new QVBoxLayout(statusTab);
    statusLayout->setContentsMargins(2, 2, 2, 2);
    statusLayout->addWidget(threadStatus_);
    boxControl_->addTab(statusTab, tr("Status"));
    splitter_->addWidget(boxControl_);
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        // The tab control is the last pane: sizes of {700, 300} make tabSize_ 300. A single pane's
        // width would say nothing about the split, so it is ignored.
        const QList<int> sizes = splitter_->sizes();
        if (sizes.size() >= 2) tabSize_ = sizes.last();
    });
    setCentralWidget(splitter_);

    tray_ = new TrayIcon(this, *commands_);
    RunPresenter::Parts parts;
    parts.window = this;
    parts.commands = commands_.get();
    parts.tray = tray_;
    parts.threadStatus = threadStatus_;
    parts.splash = splash_;
    parts.tutorialRunning = [this] { return TutorialRunning(); };
    presenter_ = new RunPresenter(parts);
    presenter_->BuildStatusBar(statusBar());
}

void TPWMainScreen::BuildToolBars() {
    mainToolBar_ = addToolBar("MainToolBar");
    mainToolBar_->setObjectName("MainToolBar");
    mainToolBar_->setMovable(false);
    // The style's tool bar size (QToolBar's own default), so the icons grow
    // with the desktop's scale.
    commands_->FillToolBar(mainToolBar_);

    templateBar_ = addToolBar("TemplateBar");
    templateBar_->setObjectName("TemplateBar");
    templateBar_->setMovable(false);
    templateBar_->addWidget(new QLabel(tr("Template: "), templateBar_));

    tutorialToolBar_ = addToolBar("TutorialToolBar");
    tutorialToolBar_->setObjectName("TutorialToolBar");
    tutorialToolBar_->setMovable(false);
    // Hidden, so that the window's own tool bar menu offers no entry for the tutorial bar.
    tutorialToolBar_->toggleViewAction()->setVisible(false);
    tutorial_ = new TutorialGuide(*this, tutorialToolBar_);
    // Keeps a right-click from opening Qt's menu for hiding tool bars.
    setContextMenuPolicy(Qt::NoContextMenu);
}

}  // namespace pw
