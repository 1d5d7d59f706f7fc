// The main window's Subscriptions tab: the tree with its content-added
// listener, and the window's add commands mirrored in the tree's menu.
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/storage/tdm.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/window/commands.h"
#include "gui/window/main_screen.h"

namespace pw {

void TPWMainScreen::SetUpSubscriptions() {
    auto* tab = boxControl_->findChild<QWidget*>("SubscriptionTab");
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    subscriptions_ = new SubscriptionTreeView(*dm_, Ask(), tab);
    layout->addWidget(subscriptions_);
    subscriptions_->ListenForNewContent();
    subscriptions_->SetAddCommands(commands_->Action(Command::AddBookmark, Place::MenuBar),
                                   commands_->Action(Command::AddRssFeed, Place::MenuBar));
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
