// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Subscriptions tab: the tree with its content-added
// listener, and the window's add commands mirrored in the tree's menu.
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/app/global_startup.h"
#include "core/storage/tdm.h"
#include "gui/authoring/article_pane.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/shell/qt_values.h"
#include "gui/widgets/accessible_names.h"
#include "gui/window/commands.h"
#include "gui/window/main_screen.h"

namespace pw {

void TPWMainScreen::SetUpSubscriptions() {
    auto* tab = boxControl_->findChild<QWidget*>("SubscriptionTab");
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    subscriptions_ = new SubscriptionTreeView(*dm_, Ask(), tab);
    layout->addWidget(subscriptions_);
    // The pages were made before the tab row; Tab reads the row first.
    TabInto(boxControl_->tabBar(), subscriptions_);
    subscriptions_->ListenForNewContent();
    subscriptions_->SetAddCommands(commands_->Action(Command::AddBookmark, Place::MenuBar),
                                   commands_->Action(Command::AddRssFeed, Place::MenuBar));

    // Articles: a pane above the viewer, so the four tabs keep their room
    // and the tree that chooses the feeds stays in sight beside the list.
    articles_ = new ArticlePane(*dm_, Ask(), *subscriptions_, *views_, Q(TheStartup().AppFolder),
                                readingSplitter_);
    readingSplitter_->insertWidget(0, articles_);
    TabInPlace(articles_);
    // A third of the height for the list, which grows with the window.
    readingSplitter_->setStretchFactor(0, 1);
    readingSplitter_->setStretchFactor(1, 2);
    readingSplitter_->setSizes({240, 480});
}

void TPWMainScreen::ShowBookmarkInTree(int32_t bookmarkId) {
    QTreeWidgetItem* entry = subscriptions_->ItemFor({TreeNodeKind::Bookmark, bookmarkId});
    if (!entry) {
        FillSubscriptionTree();
        entry = subscriptions_->ItemFor({TreeNodeKind::Bookmark, bookmarkId});
    }
    if (!entry) return;
    boxControl_->setCurrentWidget(boxControl_->findChild<QWidget*>("SubscriptionTab"));
    QTreeWidget* tree = subscriptions_->Tree();
    tree->setCurrentItem(entry);
    tree->scrollToItem(entry);
    tree->setFocus(Qt::OtherFocusReason);
}

}  // namespace pw
