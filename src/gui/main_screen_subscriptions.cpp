// The main window's part in managing bookmarks: the Subscriptions tab, the
// content-added listener and the commands that open the add-feed and export
// dialogs, kept together so the window's other files stay out of it.
#include <QAction>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/storage/tdm.h"
#include "gui/add_rss_dialog.h"
#include "gui/content_views.h"
#include "gui/export_dialog.h"
#include "gui/main_screen.h"
#include "gui/subscription_tree_view.h"

namespace pw {

void TPWMainScreen::SetUpSubscriptions() {
    auto* tab = boxControl_->findChild<QWidget*>("SubscriptionTab");
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    subscriptions_ = new SubscriptionTreeView(*dm_, Ask(), tab);
    layout->addWidget(subscriptions_);
    subscriptions_->ListenForNewContent();

    auto wire = [this](const char* name, void (TPWMainScreen::*handler)()) {
        QAction* action = findChild<QAction*>(name);
        if (!action) return action;
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QAction* addRss = wire("AddRSSFeed1", &TPWMainScreen::AddRssFeedClick);
    wire("AddRSSFeed2", &TPWMainScreen::AddRssFeedClick);
    wire("AddRSSSpeedButton", &TPWMainScreen::AddRssFeedClick);
    wire("ExportPWBookmark", &TPWMainScreen::ExportClick);
    wire("Refresh1", &TPWMainScreen::RefreshListClick);
    subscriptions_->SetAddCommands(findChild<QAction*>("AddBookmark1"), addRss);
}

void TPWMainScreen::AddRssFeedClick() {
    if (tutorialRunning_) return;
    AddRssDialog dialog(*dm_, this);
    dialog.exec();
}

void TPWMainScreen::ExportClick() {
    if (tutorialRunning_) return;
    ExportDialog dialog(*dm_, Ask(), this);
    dialog.CopyTree(subscriptions_->Model());
    dialog.ChooseFile = ChooseExportFile;
    dialog.exec();
}

void TPWMainScreen::RefreshListClick() {
    views_->RefreshList();
}

}  // namespace pw
