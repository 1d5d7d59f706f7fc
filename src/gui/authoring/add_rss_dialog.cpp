// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/authoring/add_rss_dialog.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/app/error_log.h"
#include "core/base/clock.h"
#include "core/engine/http_client.h"
#include "core/exchange/feed_bookmark.h"
#include "core/storage/tdm.h"
#include "gui/shell/texts.h"

namespace pw {

namespace {

namespace text = gui_text;

// The address of a dropped link: the first URL, else the dropped text.
QString DroppedAddress(const QMimeData* mime) {
    // An empty answer means there is nothing to take, and both drag handlers then ignore the
    // event.
    if (!mime) return {};
    if (mime->hasUrls() && !mime->urls().isEmpty()) return mime->urls().first().toString();
    // Takes the first line alone, so an address followed by a line with the page's title gives
    // just the address. The second trim removes what the cut leaves at the end, such as a carriage
    // return.
    if (mime->hasText()) return mime->text().trimmed().section('\n', 0, 0).trimmed();
    return {};
}

}  // namespace

AddRssDialog::AddRssDialog(TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName("AddRssFeed");
    setWindowTitle(QCoreApplication::translate("gui_text", text::kAddRssCaption));
    setAcceptDrops(true);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    titleEdit_ = new QLineEdit(this);
    titleEdit_->setObjectName("TitleEdit");
    titleEdit_->setPlaceholderText(
        QCoreApplication::translate("gui_text", text::kRssTitlePlaceholder));
    url_ = new QLineEdit(this);
    url_->setObjectName("URL");
    // The edits hand a dropped link to the dialog instead of inserting its text.
    titleEdit_->setAcceptDrops(false);
    url_->setAcceptDrops(false);
    form->addRow(QCoreApplication::translate("gui_text", text::kRssTitleLabel), titleEdit_);
    form->addRow(QCoreApplication::translate("gui_text", text::kRssUrlLabel), url_);
    layout->addLayout(form);

    status_ = new QLabel(this);
    status_->setObjectName("StatusLabel");
    status_->setWordWrap(true);
    // The status can hold a typed address or a message from the look, and plain text keeps markup
    // in it from being rendered.
    status_->setTextFormat(Qt::PlainText);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->hide();
    layout->addWidget(status_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("SearchProgress");
    // A range of 0 to 0 turns the bar into a busy indicator, as the length of a look is not known.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->hide();
    layout->addWidget(progress_);
    choice_ = new QListWidget(this);
    choice_->setObjectName("FeedChoice");
    choice_->setAccessibleName(QCoreApplication::translate("gui_text", text::kRssChoiceName));
    choice_->hide();
    layout->addWidget(choice_);

    auto* hint = new QLabel(QCoreApplication::translate("gui_text", text::kRssDropHint), this);
    hint->setObjectName("HintLabel");
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    addButton_ = new QPushButton(QCoreApplication::translate("gui_text", text::kAddButton), this);
    addButton_->setObjectName("AddButton");
    addButton_->setEnabled(false);
    addButton_->setDefault(true);
    cancelButton_ =
        new QPushButton(QCoreApplication::translate("gui_text", text::kCancelButton), this);
    cancelButton_->setObjectName("CancelButton");
    buttons->addWidget(addButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);

    // textChanged also fires for setText, so a preset or dropped address enables Add just as
    // typing does.
    connect(url_, &QLineEdit::textChanged, this, &AddRssDialog::AddressChanged);
    connect(addButton_, &QPushButton::clicked, this, &AddRssDialog::AddClick);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(choice_, &QListWidget::itemActivated, this, &AddRssDialog::AddClick);
    resize(460, sizeHint().height());
}

// Destroying a std::thread that is still joinable ends the program, and the worker uses client_,
// so it has to be joined before the members go.
AddRssDialog::~AddRssDialog() {
    StopLook();
}

void AddRssDialog::Preset(const QString& url, const QString& title, const QString& status) {
    titleEdit_->setText(title);
    url_->setText(url);
    if (!status.isEmpty()) SetStatus(status);
}

void AddRssDialog::dragEnterEvent(QDragEnterEvent* event) {
    if (!looking_ && !DroppedAddress(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void AddRssDialog::dropEvent(QDropEvent* event) {
    const QString address = DroppedAddress(event->mimeData());
    // Checked again at the drop because setText would change the field even while a look has made
    // it read-only.
    if (looking_ || address.isEmpty()) {
        event->ignore();
        return;
    }
    url_->setText(address);
    event->acceptProposedAction();
}

// Accepting, rejecting and closing all come through here, so a running look is ended before the
// dialog closes.
void AddRssDialog::done(int result) {
    StopLook();
    QDialog::done(result);
}

void AddRssDialog::UpdateAddButton() {
    addButton_->setEnabled(!looking_ && !url_->text().trimmed().isEmpty());
}

void AddRssDialog::AddressChanged() {
    UpdateAddButton();
    // ShowLook sets filling_ while it writes a found address into the field; without this return
    // that would wipe the result just found.
    if (filling_) return;
    // Another address: what was found for the old one no longer counts.
    lookedAt_.clear();
    choice_->clear();
    choice_->hide();
    titleEdit_->setPlaceholderText(
        QCoreApplication::translate("gui_text", text::kRssTitlePlaceholder));
}

void AddRssDialog::SetStatus(const QString& text) {
    status_->setText(text);
    status_->setVisible(!text.isEmpty());
    FitHeight();
}

void AddRssDialog::FitHeight() {
    // A wrapped status line and the list of feeds need their height; the
    // dialog's own minimum does not follow a label's wrapping.
    if (choice_->count() > 0) {
        // Shows four rows at most and scrolls the rest: 7 feeds with rows 36 high and a frame 1
        // wide give 36 * 4 + 2 * 1 + 2 = 148 pixels.
        const int rows = std::min(choice_->count(), 4);
        choice_->setFixedHeight(choice_->sizeHintForRow(0) * rows + 2 * choice_->frameWidth() + 2);
    }
    layout()->activate();
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > 0) resize(width(), needed);
}

// Works in two presses: the first looks for feeds at the address, and the next, with the address
// unchanged, acts on the outcome kept in last_. A look that ends in Feed needs no second press, as
// ShowLook stores it at once.
void AddRssDialog::AddClick() {
    if (!addButton_->isEnabled() || looking_) return;
    const QString url = url_->text().trimmed();
    if (lookedAt_.isEmpty() || lookedAt_ != url) {
        StartLook();
        return;
    }
    switch (last_.outcome) {
        case FeedDiscovery::Feed:
        case FeedDiscovery::Named:
        case FeedDiscovery::Guessed: {
            // currentRow is -1 when no row is current, and max turns that into the first feed.
            const int row = choice_->isVisible() ? std::max(0, choice_->currentRow()) : 0;
            if (row < int(last_.feeds.size()))
                Store(last_.feeds[size_t(row)].url, last_.feeds[size_t(row)].title);
            return;
        }
        case FeedDiscovery::Failed:
            // The user asked again for an address that could not be reached:
            // it is kept as given (its server may be away today).
            Store(last_.address.empty() ? url.toStdString() : last_.address, {});
            return;
        case FeedDiscovery::None:
            StartLook();
            return;
    }
}

void AddRssDialog::StartLook() {
    const QString url = url_->text().trimmed();
    looking_ = true;
    choice_->clear();
    choice_->hide();
    url_->setReadOnly(true);
    progress_->show();
    SetStatus(QCoreApplication::translate("gui_text", text::kRssLookingStatus).arg(url));
    UpdateAddButton();
    // Clears an abort asked for earlier, so that it can't end the new look.
    client_.ResetAbort();
    const int generation = ++generation_;
    // Assigning over a joinable std::thread would end the program. The earlier one has been joined
    // by its result call or by StopLook, and looking_ keeps AddClick from starting a second look
    // meanwhile. The address and settings are fetched here, on the dialog's thread, so the worker
    // reads no widget.
    thread_ = std::thread([this, generation, address = url.toStdString(),
                           settings = dm_.Settings()] {
        FeedDiscovery found = DiscoverFeeds(client_, address, settings);
        // Widgets may be touched on the GUI thread only, so the result is queued to it. The worker
        // doesn't wait for that call, which lets StopLook join it without a deadlock.
        QMetaObject::invokeMethod(
            this,
            [this, generation, url = QString::fromStdString(address), found = std::move(found)] {
                // A look stopped by closing is not shown.
                if (generation != generation_) return;
                if (thread_.joinable()) thread_.join();
                looking_ = false;
                // Set before ShowLook, which may replace it with the address of the feed it found.
                lookedAt_ = url;
                last_ = found;
                ShowLook(found);
                emit LookFinished();
            },
            Qt::QueuedConnection);
    });
}

void AddRssDialog::StopLook() {
    // Makes a result already queued count as old: a look numbered 3 finds generation_ at 4 and
    // returns without showing anything.
    ++generation_;
    client_.RequestAbort();
    if (thread_.joinable()) thread_.join();
    // Reset only after the join, or the worker might miss the abort and go on.
    client_.ResetAbort();
    looking_ = false;
}

void AddRssDialog::ShowLook(const FeedDiscovery& found) {
    url_->setReadOnly(false);
    progress_->hide();
    QString status = QString::fromStdString(found.message);
    switch (found.outcome) {
        case FeedDiscovery::Feed:
            SetStatus(status);
            // The address is itself a feed, so there is nothing to choose. This outcome has to
            // bring at least one entry in feeds.
            Store(found.feeds[0].url, found.feeds[0].title);
            return;
        case FeedDiscovery::Named:
        case FeedDiscovery::Guessed:
            if (found.feeds.size() == 1) {
                // Taken into the fields; the next Add stores it.
                filling_ = true;
                url_->setText(QString::fromStdString(found.feeds[0].url));
                filling_ = false;
                // Has to match the field's new text, or the next Add would take it for another
                // address and look again.
                lookedAt_ = url_->text();
                // Goes in as a placeholder, so a title the user typed stays; Store uses the feed's
                // title if the field is empty.
                if (!found.feeds[0].title.empty())
                    titleEdit_->setPlaceholderText(QString::fromStdString(found.feeds[0].title));
                status += " ";
                status += QCoreApplication::translate("gui_text", text::kRssTakenStatus);
            } else {
                // Rows follow the order of found.feeds, which lets AddClick use the row number as
                // an index into last_.feeds.
                for (const FoundFeed& feed : found.feeds) {
                    auto* item = new QListWidgetItem(
                        QString::fromStdString(feed.title.empty() ? feed.url : feed.title) + "\n" +
                            QString::fromStdString(feed.url),
                        choice_);
                    item->setToolTip(QString::fromStdString(feed.url));
                }
                choice_->setCurrentRow(0);
                choice_->show();
                FitHeight();
                choice_->setFocus();
            }
            break;
        case FeedDiscovery::Failed:
            status += " ";
            status += QCoreApplication::translate("gui_text", text::kRssKeepStatus);
            break;
        case FeedDiscovery::None:
            break;
    }
    SetStatus(status);
    UpdateAddButton();
    if (!choice_->isVisible()) url_->setFocus();
}

void AddRssDialog::Store(const std::string& url, const std::string& feedTitle) {
    std::string title = titleEdit_->text().toStdString();
    // The typed title comes first, then the feed's own, then the address, so the title is empty
    // only if all three are.
    if (title.empty()) title = feedTitle.empty() ? url : feedTitle;
    Content_Info info = NewFeedBookmark(title, url, TheClock().Today());
    try {
        dm_.SaveContent(info);
    } catch (const std::exception& e) {
        // Nothing was stored; the dialog stays so the typing is not lost.
        LogLineTo(e.what(), kLogError, PW_HERE);
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
        return;
    }
    // Set before accept, so the id is in place when the dialog closes.
    addedId_ = info.id;
    accept();
}

}  // namespace pw
