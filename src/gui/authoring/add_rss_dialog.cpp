// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/authoring/add_rss_dialog.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/app/error_log.h"
#include "core/base/clock.h"
#include "core/exchange/feed_bookmark.h"
#include "core/storage/tdm.h"
#include "gui/shell/texts.h"

namespace pw {

namespace {

namespace text = gui_text;

// The address of a dropped link: the first URL, else the dropped text.
QString DroppedAddress(const QMimeData* mime) {
    if (!mime) return {};
    if (mime->hasUrls() && !mime->urls().isEmpty()) return mime->urls().first().toString();
    if (mime->hasText()) return mime->text().trimmed().section('\n', 0, 0).trimmed();
    return {};
}

}  // namespace

AddRssDialog::AddRssDialog(TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName("AddRssFeed");
    setWindowTitle(text::kAddRssCaption);
    setAcceptDrops(true);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    titleEdit_ = new QLineEdit(this);
    titleEdit_->setObjectName("TitleEdit");
    url_ = new QLineEdit(this);
    url_->setObjectName("URL");
    // The edits hand a dropped link to the dialog instead of inserting its text.
    titleEdit_->setAcceptDrops(false);
    url_->setAcceptDrops(false);
    form->addRow(text::kRssTitleLabel, titleEdit_);
    form->addRow(text::kRssUrlLabel, url_);
    layout->addLayout(form);

    auto* hint = new QLabel(text::kRssDropHint, this);
    hint->setObjectName("HintLabel");
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    addButton_ = new QPushButton(text::kAddButton, this);
    addButton_->setObjectName("AddButton");
    addButton_->setEnabled(false);
    addButton_->setDefault(true);
    cancelButton_ = new QPushButton(text::kCancelButton, this);
    cancelButton_->setObjectName("CancelButton");
    buttons->addWidget(addButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);

    auto update = [this] {
        addButton_->setEnabled(!titleEdit_->text().isEmpty() && !url_->text().isEmpty());
    };
    connect(titleEdit_, &QLineEdit::textChanged, this, update);
    connect(url_, &QLineEdit::textChanged, this, update);
    connect(addButton_, &QPushButton::clicked, this, &AddRssDialog::AddClick);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, sizeHint().height());
}

void AddRssDialog::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedAddress(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void AddRssDialog::dropEvent(QDropEvent* event) {
    const QString address = DroppedAddress(event->mimeData());
    if (address.isEmpty()) {
        event->ignore();
        return;
    }
    url_->setText(address);
    event->acceptProposedAction();
}

void AddRssDialog::AddClick() {
    if (!addButton_->isEnabled()) return;
    Content_Info info = NewFeedBookmark(titleEdit_->text().toStdString(),
                                        url_->text().toStdString(), TheClock().Today());
    try {
        dm_.SaveContent(info);
    } catch (const std::exception& e) {
        // Nothing was stored; the dialog stays so the typing is not lost.
        LogLineTo(e.what(), kLogError, PW_HERE);
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
        return;
    }
    addedId_ = info.id;
    accept();
}

}  // namespace pw
