// The main window's Subscriptions tab: the tree with its content-added
// listener, and the window's add commands mirrored in the tree's menu.
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/storage/tdm.h"
#include "gui/authoring/subscription_tree_view.h"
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
}

}  // namespace pw
