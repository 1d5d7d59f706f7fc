// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Find: one window searching everything stored, whose
// chosen hit the window shows.
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <string>

#include "core/storage/tdm.h"
#include "gui/authoring/article_pane.h"
#include "gui/authoring/subscription_tree_view.h"
#include "gui/views/content_views.h"
#include "gui/views/find_dialog.h"
#include "gui/window/main_screen.h"

namespace pw {

// Opens the one find window, creating it on first use, and routes its HitChosen signal to ShowHit,
// which picks the destination by the hit's kind. The search index is built apart from that by a
// zero-interval timer, one piece per tick, with the progress in the hint panel until no piece is
// left.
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
    // The named timer doubles as the mark of a build under way, so a second call cannot start
    // another one.
    if (!dm_ || !dm_->SearchIndexBuilding() || findChild<QTimer*>("SearchIndexTimer")) return;
    // The window answers between two pieces: each is sized to take about
    // 15 ms (an item with a long text takes far longer than a bookmark).
    struct Pace {
        int rows = 100;
        // No percentage equals -1, so the first one is shown even when it is 0.
        int shown = -1;
    };
    auto* timer = new QTimer(this);
    timer->setObjectName("SearchIndexTimer");
    timer->setInterval(0);
    auto pace = std::make_shared<Pace>();
    connect(timer, &QTimer::timeout, this, [this, timer, pace] {
        bool more = false;
        QElapsedTimer took;
        took.start();
        Guarded([&] { more = !closing_ && dm_->BuildSearchIndexPiece(pace->rows); });
        // Quick pieces double from 100 to 200, 400 and so on up to 5000 rows; slow ones halve,
        // down to 10. From 8 to 25 ms the size stays.
        if (took.elapsed() < 8)
            pace->rows = std::min(pace->rows * 2, 5000);
        else if (took.elapsed() > 25)
            pace->rows = std::max(pace->rows / 2, 10);
        if (!more) {
            timer->stop();
            // Deleted later, as this code still runs inside the timer's own signal.
            timer->deleteLater();
            presenter_->SetPanel(kHintPanel, std::string());
            return;
        }
        if (const int percent = dm_->SearchIndexPercent(); percent != pace->shown) {
            pace->shown = percent;
            presenter_->SetPanel(kHintPanel,
                                 tr("Building the search index: %1%").arg(percent).toStdString());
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
            // Without a stored output nothing is shown and the item is not marked viewed.
            if (std::optional<std::string> output = dm_->RetrievedOutput(id)) {
                views_->ShowOutput(*output);
                dm_->MarkViewed(id, hit.Day);
            }
            break;
        }
        case SearchKind::Bookmark:
            // Bookmarks are looked up by Content_Id, not Id; one that is not in the tree leaves
            // the window as it is.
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
