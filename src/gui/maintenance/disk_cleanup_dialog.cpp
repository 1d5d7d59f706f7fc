// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/maintenance/disk_cleanup_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "core/app/questions.h"
#include "core/base/clock.h"
#include "core/storage/tdm.h"
#include "gui/shell/qt_values.h"
#include "gui/shell/texts.h"

namespace pw {

namespace text = gui_text;

namespace {

// The cleanup's texts that the core gives, for the catalogue.
[[maybe_unused]] constexpr const char* kCoreTexts[] = {
    QT_TRANSLATE_NOOP("pw::TDiskCleanupForm", "You cannot delete anything smaller than 1 day."),
    QT_TRANSLATE_NOOP("pw::TDiskCleanupForm", "Fixed"),
    QT_TRANSLATE_NOOP("pw::TDiskCleanupForm", "Running Disk Cleanup...")};

// Let the dialog repaint while the cleanup works, without taking clicks.
void Repaint() {
    // Excluded input is held back, not dropped: it arrives once the normal event loop runs again.
    // Timers and other events still run here, so their handlers can execute in the middle of a
    // cleanup.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

// Builds the controls, reads the bookmarks once and connects the buttons. The list is not
// refreshed later, and dm and questions are kept by reference, so both must outlive the dialog.
TDiskCleanupForm::TDiskCleanupForm(TDM& dm, Questions& questions, QWidget* parent)
    : QDialog(parent), dm_(dm), questions_(questions) {
    setObjectName("DiskCleanupForm");
    setWindowTitle(QCoreApplication::translate("gui_text", text::kCleanupCaption));
    setModal(true);

    cleanBox_ = new QListWidget(this);
    cleanBox_->setObjectName("CleanBox");
    cleanBox_->setFixedSize(280, 180);
    // One pass adds the row and its id, so row i belongs to ids_[i]; a check in the third row
    // stands for ids_[2]. Sorting the list or removing rows without doing the same to ids_ would
    // delete the wrong bookmark's items.
    for (const Content_Info& info : dm_.AllContent()) {
        auto* item = new QListWidgetItem(QString::fromStdString(info.Title), cleanBox_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Qt draws a check box only once the item has a check state; the flag alone is not enough.
        item->setCheckState(Qt::Unchecked);
        ids_.push_back(info.id);
    }
    auto* listLabel =
        new QLabel(QCoreApplication::translate("gui_text", text::kCleanupListLabel), this);
    listLabel->setBuddy(cleanBox_);

    olderDays_ = new QLineEdit(text::kCleanupInitialDays, this);
    olderDays_->setObjectName("OlderDays");
    olderDays_->setFixedWidth(50);
    // The filter reports when the field loses the focus, which leads through eventFilter to
    // OlderDaysExit.
    olderDays_->installEventFilter(this);
    auto* days = new QHBoxLayout;
    days->addWidget(
        new QLabel(QCoreApplication::translate("gui_text", text::kCleanupOlderLabel), this));
    days->addWidget(olderDays_);
    days->addWidget(
        new QLabel(QCoreApplication::translate("gui_text", text::kCleanupDaysLabel), this));
    days->addStretch();

    status_ = new QLabel(this);
    status_->setObjectName("StatusLabel");
    progress_ = new QProgressBar(this);
    progress_->setObjectName("CleanupProgress");
    // The dialog keeps its size when the bar comes and goes.
    QSizePolicy keep = progress_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keep);
    progress_->hide();

    selectAllButton_ =
        new QPushButton(QCoreApplication::translate("gui_text", text::kCleanupSelectAll), this);
    selectAllButton_->setObjectName("SelectAllButton");
    unselectAllButton_ =
        new QPushButton(QCoreApplication::translate("gui_text", text::kCleanupUnselectAll), this);
    unselectAllButton_->setObjectName("UnselectAllButton");
    deleteButton_ =
        new QPushButton(QCoreApplication::translate("gui_text", text::kCleanupDelete), this);
    deleteButton_->setObjectName("DeleteButton");
    cancelButton_ =
        new QPushButton(QCoreApplication::translate("gui_text", text::kCleanupCancel), this);
    cancelButton_->setObjectName("CancelButton");
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter in the days field
    // could press one of them. With this off, Enter there does not start a deletion.
    for (QPushButton* b : {selectAllButton_, unselectAllButton_, deleteButton_, cancelButton_})
        b->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(selectAllButton_);
    buttons->addWidget(unselectAllButton_);
    buttons->addStretch();
    buttons->addWidget(deleteButton_);
    buttons->addWidget(cancelButton_);
    auto* grid = new QGridLayout(this);
    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(cleanBox_, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addLayout(days, 2, 0, 1, 2);
    grid->addWidget(status_, 3, 0, 1, 2);
    grid->addWidget(progress_, 4, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(selectAllButton_, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(unselectAllButton_, &QPushButton::clicked, this, [this] { SelectAll(false); });
    connect(deleteButton_, &QPushButton::clicked, this, &TDiskCleanupForm::DeleteButtonClick);
    // Escape presses Cancel.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void TDiskCleanupForm::SelectAll(bool checked) {
    for (int i = 0; i < cleanBox_->count(); ++i)
        cleanBox_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Only watches the days field; the event is not consumed here but goes on to the base class.
bool TDiskCleanupForm::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the field for another control of the dialog, not another window
    // or a menu taking the focus for a moment.
    if (watched == olderDays_ && event->type() == QEvent::FocusOut) {
        // The cast is valid because the type was just checked to be FocusOut.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            OlderDaysExit();
    }
    return QDialog::eventFilter(watched, event);
}

// Checks the number as soon as the field is left. CleanupDays reports through corrected whether it
// had to change the value; the number it returns is not needed here.
void TDiskCleanupForm::OlderDaysExit() {
    bool corrected = false;
    CleanupDays(olderDays_->text().toStdString(), corrected);
    if (!corrected) return;
    // Corrected before the notice, so that the notice taking the focus
    // does not find the same value again.
    olderDays_->setText("1");
    // The text comes from the core, and tr finds its translation only because the same literal
    // stands in kCoreTexts above. A change to one has to be made in the other.
    questions_.Ask(S(tr(kCleanupTooFewDaysText)), S(tr(kCleanupTooFewDaysCaption)),
                   BoxStyle{Buttons::Ok});
}

// Runs the cleanup in the GUI thread, from reading the field to closing the dialog. The outcome is
// left in result_, failure_ and ran_ for the owner to read afterwards.
void TDiskCleanupForm::DeleteButtonClick() {
    bool corrected = false;
    const int days = CleanupDays(olderDays_->text().toStdString(), corrected);
    // A number that had to be corrected deletes nothing and leaves the dialog open. The notice
    // about it belongs to OlderDaysExit.
    if (corrected) return;
    // Nothing enables these again, because the dialog closes at the end of this method, also after
    // a std::exception.
    for (QPushButton* b : {selectAllButton_, unselectAllButton_, deleteButton_, cancelButton_})
        b->setEnabled(false);
    status_->setText(tr(kCleanupRunningText));
    // The cleanup blocks this thread, so without a repaint now the status text would not show
    // before the work begins.
    Repaint();
    // With no box checked the list stays empty and DiskCleanup is still called with it.
    std::vector<int32_t> checked;
    for (int i = 0; i < cleanBox_->count(); ++i)
        if (cleanBox_->item(i)->checkState() == Qt::Checked)
            checked.push_back(ids_[static_cast<size_t>(i)]);
    // An exception must not travel out through Qt's event handling, so its message is kept
    // instead. The assignment to result_ does not happen then, so result_ tells nothing about
    // items deleted before the failure.
    try {
        result_ = DiskCleanup(dm_, checked, days, TheClock().Today(),
                              [this](int done, int total) { Progress(done, total); });
    } catch (const std::exception& e) {
        failure_ = e.what();
    }
    // Set after a failure too, and the dialog closes as accepted either way, so the owner has to
    // look at Failure() as well as Ran().
    ran_ = true;
    accept();
}

// Called back by DiskCleanup while it works. With 49 items in total nothing is shown, with 50 the
// bar appears. The call with done 0 sets the range and shows the bar, so it has to come first.
void TDiskCleanupForm::Progress(int done, int total) {
    if (total < kProgressFrom) return;
    if (done == 0) {
        progress_->setRange(0, total);
        progress_->show();
    }
    // For 120 items the window is repainted at 0, 25, 50, 75, 100 and 120.
    progress_->setValue(done);
    // Painting after every item would cost more than the deleting.
    if (done == 0 || done == total || done % 25 == 0) Repaint();
}

}  // namespace pw
