// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Find: one window searching everything stored, whose
// chosen hit the window shows.
#include <QTabWidget>
#include <QTreeWidget>

#include "core/storage/tdm.h"
#include "gui/authoring/article_pane.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/views/content_views.h"
#include "gui/views/find_dialog.h"
#include "gui/window/main_screen.h"

namespace pw {

void TPWMainScreen::OpenFind() {
    if (!dm_ || !views_) return;
    if (!find_) {
        find_ = new FindDialog(*dm_, this);
        connect(find_, &FindDialog::HitChosen, this,
                [this](const SearchHit& hit) { Guarded([this, hit] { ShowHit(hit); }); });
    }
    find_->show();
    find_->raise();
    find_->activateWindow();
    find_->FocusText();
}

void TPWMainScreen::ShowHit(const SearchHit& hit) {
    switch (hit.Kind) {
        case SearchKind::Article:
            if (articles_) articles_->OpenArticle(hit.Id);
            break;
        case SearchKind::Item: {
            const auto id = static_cast<int32_t>(hit.Id);
            if (std::optional<std::string> output = dm_->RetrievedOutput(id)) {
                views_->ShowOutput(*output);
                dm_->MarkViewed(id, hit.Day);
            }
            break;
        }
        case SearchKind::Bookmark:
            if (QTreeWidgetItem* item =
                    subscriptions_->ItemFor(NodeRef{TreeNodeKind::Bookmark, hit.Content_Id})) {
                if (auto* tab = boxControl_->findChild<QWidget*>("SubscriptionTab"))
                    boxControl_->setCurrentWidget(tab);
                subscriptions_->Tree()->setCurrentItem(item);
                subscriptions_->Tree()->scrollToItem(item);
            }
            break;
    }
}

}  // namespace pw
