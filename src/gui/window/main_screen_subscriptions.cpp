// The main window's part in managing bookmarks: the Subscriptions tab, the
// content-added listener and the commands that open the add-feed and export
// dialogs, kept together so the window's other files stay out of it.
#include <QAction>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/storage/tdm.h"
#include "gui/authoring/add_rss_dialog.h"
#include "gui/authoring/export_dialog.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/views/content_views.h"
#include "gui/window/main_screen.h"

namespace pw {

void TPWMainScreen::SetUpSubscriptions() {
    auto* tab = boxControl_->findChild<QWidget*>("SubscriptionTab");
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    subscriptions_ = new SubscriptionTreeView(*dm_, Ask(), tab);
    layout->addWidget(subscriptions_);
    subscriptions_->ListenForNewContent();

    using S = TPWMainScreen;
    for (QAction* add : {addRssFeedButton_, addRssFeedItem_, trayAddRssFeed_})
        BindCommand(add, &S::AddRssFeedClick);
    BindCommand(exportBookmarkItem_, &S::ExportClick);
    BindCommand(importOpmlItem_, &S::ImportOpmlClick);
    BindCommand(exportOpmlItem_, &S::ExportOpmlClick);
    BindCommand(debugRefreshItem_, &S::RefreshListClick);
    subscriptions_->SetAddCommands(addBookmarkItem_, addRssFeedItem_);
}

void TPWMainScreen::AddRssFeedClick() {
    AddRssDialog dialog(*dm_, this);
    dialog.exec();
}

void TPWMainScreen::ExportClick() {
    ExportDialog dialog(*dm_, Ask(), this);
    dialog.CopyTree(subscriptions_->Model());
    dialog.ChooseFile = ChooseExportFile;
    dialog.exec();
}

void TPWMainScreen::RefreshListClick() {
    views_->RefreshList();
}

}  // namespace pw
