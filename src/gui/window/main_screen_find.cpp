// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Find: one window searching everything stored, whose
// chosen hit the window shows.
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <string>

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

void TPWMainScreen::BuildSearchIndexInPieces() {
    if (!dm_ || !dm_->SearchIndexBuilding() || findChild<QTimer*>("SearchIndexTimer")) return;
    // A piece is a few milliseconds of work; the window answers in between.
    constexpr int kPieceRows = 500;
    auto* timer = new QTimer(this);
    timer->setObjectName("SearchIndexTimer");
    timer->setInterval(0);
    auto shown = std::make_shared<int>(-1);
    connect(timer, &QTimer::timeout, this, [this, timer, shown] {
        bool more = false;
        Guarded([&] { more = !closing_ && dm_->BuildSearchIndexPiece(kPieceRows); });
        if (!more) {
            timer->stop();
            timer->deleteLater();
            presenter_->SetPanel(kHintPanel, std::string());
            return;
        }
        if (const int percent = dm_->SearchIndexPercent(); percent != *shown) {
            *shown = percent;
            presenter_->SetPanel(kHintPanel,
                                 "Building the search index: " + std::to_string(percent) + "%");
        }
    });
    timer->start();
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
