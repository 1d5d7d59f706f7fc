// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/authoring/feed_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pw {

namespace {

// A size above this is no podcast; the download limit still applies.
constexpr int kLargestSizeMB = 100000;

}  // namespace

// Lets the user edit a feed's enclosure options: the constructor copies them into the widgets and
// Options() reads them back. Nothing is stored here, so the caller has to fetch Options() after
// the dialog was accepted.
FeedOptionsDialog::FeedOptionsDialog(const QString& feedTitle, const FeedOptions& options,
                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName("FeedOptionsDialog");
    setWindowTitle(tr("Enclosure Options"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(feedTitle, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // Keeps QLabel from rendering markup in a feed's title.
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);

    auto_ = new QCheckBox(tr("&Download new enclosures automatically"), this);
    auto_->setObjectName("AutoEnclosures");
    auto_->setChecked(options.AutoEnclosures);
    layout->addWidget(auto_);

    auto* form = new QFormLayout;
    size_ = new QSpinBox(this);
    size_->setObjectName("MaxEnclosureMB");
    size_->setRange(0, kLargestSizeMB);
    size_->setSuffix(tr(" MB"));
    // Shown in place of the minimum, so 0 reads as this text.
    size_->setSpecialValueText(tr("the download limit"));
    // Must follow setRange: the default maximum of 99 would cut 500 down to 99.
    size_->setValue(options.MaxEnclosureMB);
    size_->setEnabled(options.AutoEnclosures);
    form->addRow(tr("&Up to:"), size_);
    layout->addLayout(form);
    // toggled fires on changes only, hence the separate initial setEnabled.
    connect(auto_, &QCheckBox::toggled, size_, &QWidget::setEnabled);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The size is returned even while automatic downloads are off.
FeedOptions FeedOptionsDialog::Options() const {
    FeedOptions options;
    options.AutoEnclosures = auto_->isChecked();
    options.MaxEnclosureMB = size_->value();
    return options;
}

}  // namespace pw
