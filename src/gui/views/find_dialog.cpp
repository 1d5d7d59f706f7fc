// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/find_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/base/day.h"
#include "core/storage/tdm.h"
#include "gui/shell/qt_values.h"

namespace pw {

namespace {

// A value outside the three kinds gives an empty string.
QString KindText(SearchKind kind) {
    switch (kind) {
        case SearchKind::Article:
            return FindDialog::tr("Article");
        case SearchKind::Item:
            return FindDialog::tr("Item");
        case SearchKind::Bookmark:
            return FindDialog::tr("Bookmark");
    }
    return {};
}

// An article with a publish time shows local date and time. Without one it falls through to its
// day, as items do. Bookmarks, and hits whose day is zero or less, leave the column empty.
QString DateText(const SearchHit& hit) {
    if (hit.Kind == SearchKind::Article && hit.Published > 0)
        return QLocale().toString(QDateTime::fromSecsSinceEpoch(hit.Published),
                                  QLocale::ShortFormat);
    if (hit.Kind == SearchKind::Bookmark || hit.Day <= 0) return {};
    const Ymd ymd = YmdFromDay(hit.Day);
    return QLocale().toString(QDate(ymd.year, ymd.month, ymd.day), QLocale::ShortFormat);
}

}  // namespace

// Only a reference to dm is kept, so it must outlive the dialog. The child widgets belong to the
// dialog through Qt's parent ownership.
FindDialog::FindDialog(TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName("FindDialog");
    setWindowTitle(tr("Find"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("&Find in articles, items and bookmarks:"), this);
    layout->addWidget(label);
    text_ = new QLineEdit(this);
    text_->setObjectName("FindText");
    text_->setAccessibleName(tr("Find text"));
    text_->setClearButtonEnabled(true);
    // The buddy makes the label's mnemonic move the focus into the box.
    label->setBuddy(text_);
    layout->addWidget(text_);

    hits_ = new QTreeWidget(this);
    hits_->setObjectName("FindHits");
    hits_->setAccessibleName(tr("Matches"));
    hits_->setRootIsDecorated(false);
    hits_->setUniformRowHeights(true);
    hits_->setAllColumnsShowFocus(true);
    hits_->setHeaderLabels({tr("Title"), tr("Feed or bookmark"), tr("Date"), tr("Text")});
    hits_->header()->setStretchLastSection(true);
    hits_->setColumnWidth(0, 220);
    hits_->setColumnWidth(1, 150);
    hits_->setColumnWidth(2, 160);
    hits_->installEventFilter(this);
    layout->addWidget(hits_, 1);

    status_ = new QLabel(this);
    status_->setObjectName("FindStatus");
    // The status repeats what the user typed. As plain text, a search for "<b>" is shown literally
    // instead of being read as markup.
    status_->setTextFormat(Qt::PlainText);
    layout->addWidget(status_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Our catalogue names it too: Qt's own may not be installed.
    buttons->button(QDialogButtonBox::Close)->setText(tr("&Close"));
    // Return belongs to the box and the list, not to a default button.
    for (QAbstractButton* b : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(b)) push->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);

    connect(text_, &QLineEdit::returnPressed, this, &FindDialog::Search);
    // Choose reads the current row itself, so the activated item and column are not passed on.
    connect(hits_, &QTreeWidget::itemActivated, this, [this] { Choose(); });
    text_->installEventFilter(this);
    resize(760, 420);
}

// The old text is selected so that the first key typed replaces it.
void FindDialog::FocusText() {
    text_->setFocus(Qt::ShortcutFocusReason);
    text_->selectAll();
}

bool FindDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Down from the box goes to the hits.
        if (watched == text_ && key->key() == Qt::Key_Down && hits_->topLevelItemCount() > 0) {
            hits_->setFocus(Qt::TabFocusReason);
            // A hit that is already current stays current; the first is taken only when there is
            // none.
            if (!hits_->currentItem()) hits_->setCurrentItem(hits_->topLevelItem(0));
            // Returning true consumes the key, so the box doesn't handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Row i of the tree stands for found_[i], and Choose depends on that. Both are therefore cleared
// together and filled in the same order; sorting the tree alone would make Choose emit the wrong
// hit.
void FindDialog::Search() {
    const QString text = text_->text().trimmed();
    hits_->clear();
    found_.clear();
    // Blank input, spaces included, empties the list and the status without running a search.
    if (text.isEmpty()) {
        status_->clear();
        return;
    }
    found_ = dm_.SearchEverything(S(text));
    for (const SearchHit& hit : found_) {
        // Giving the tree as parent appends the row and hands over its ownership.
        auto* row = new QTreeWidgetItem(hits_);
        row->setText(0, Q(hit.Title));
        row->setText(1,
                     hit.Kind == SearchKind::Bookmark ? KindText(hit.Kind) : Q(hit.BookmarkTitle));
        row->setText(2, DateText(hit));
        row->setText(3, Q(hit.Snippet));
        row->setToolTip(3, Q(hit.Snippet));
        row->setToolTip(0, KindText(hit.Kind));
    }
    // The status is built in two parts. Three hits with the index at 40 percent read "3 matches so
    // far: the search index is still being built (40%)"; the last percent sign has no digit after
    // it, so arg leaves it alone.
    QString status;
    if (found_.empty()) {
        status = tr("No matches for \u201c%1\u201d").arg(text);
    } else {
        // English says "1 match" without a number form of its own.
        const int count = static_cast<int>(found_.size());
        status = count == 1 ? tr("1 match") : tr("%n matches", nullptr, count);
        hits_->setCurrentItem(hits_->topLevelItem(0));
    }
    // An old store's index fills after the start: more may be found later.
    if (dm_.SearchIndexBuilding())
        status += tr(" so far: the search index is still being built (%1%)")
                      .arg(dm_.SearchIndexPercent());
    status_->setText(status);
}

// With no current item the index is -1 and nothing is emitted. The emitted hit refers into found_,
// which the next Search clears, so a receiver that needs it longer must copy it.
void FindDialog::Choose() {
    const int row = hits_->indexOfTopLevelItem(hits_->currentItem());
    if (row < 0 || static_cast<size_t>(row) >= found_.size()) return;
    emit HitChosen(found_[static_cast<size_t>(row)]);
}

}  // namespace pw
