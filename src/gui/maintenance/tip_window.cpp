// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/maintenance/tip_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/storage/tdm.h"
#include "gui/shell/texts.h"

namespace pw {

namespace text = gui_text;

namespace {

// The tips a new database is given, for the catalogue: a stored tip that is
// one of them shows translated; any other tip shows as it is stored.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
[[maybe_unused]] constexpr const char* kSeedTipTexts[] = {
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Press Go to collect every subscribed bookmark that is due. Days you missed are caught "
        "up, as far back as each bookmark's archive setting allows."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "The calendar marks the days that hold items. Pick a day to see everything collected for "
        "it; days with items you have not seen yet stand out."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "The list of new items shows what was collected today. An item you open is marked as "
        "seen."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "The add-bookmark wizard makes a bookmark for a daily comic, a picture, a piece of a page "
        "or an embedded object, and writes its script for you."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "In the wizard you can pick the wanted picture or text right on the live page: click it, "
        "and Pagewren works out how to find it again on the next day."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Add an RSS feed by its address. Feed items are shown through the template of your "
        "choice."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "With automatic refresh on, feeds are checked again when the refresh interval has run "
        "out. Set the interval in the preferences."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Bookmarks live in groups. Drag a bookmark or a group onto another group in the "
        "Subscriptions tab to move it there."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Untick a bookmark in the Subscriptions tab to leave it out of download runs without "
        "deleting it."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Export chosen bookmarks to a .pwb bookmark file to share them or to take them to "
        "another computer."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Open a .pwb bookmark file with Pagewren, or start Pagewren with /i and the file's name, "
        "to import the bookmarks it holds."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "A bookmark file named update.pwb in Pagewren's home folder is imported at the next "
        "start and then deleted."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Feed items are shown through the XSL templates in the Templates folder. Copy one and "
        "change it to give your feeds a look of their own."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Choose how the viewer changes pages in the preferences: no transition, fade, dissolve "
        "or wipe."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Every bookmark carries a short script. Open a bookmark in the edit window to read or "
        "change it."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "pagewren-cli run collects the due bookmarks without a window, for example from a timer "
        "or over a remote shell."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Collected files are saved under the Content folder, in one folder per bookmark title, "
        "unless you change the folder pattern in the preferences."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Disk cleanup removes old items and their files, bookmark by bookmark, up to a day you "
        "choose."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "More download threads fetch several bookmarks at once. Set their number, up to 10, in "
        "the preferences."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Behind a proxy? Enter its host, port and, when it asks for them, user name and password "
        "in the preferences. The password is stored encrypted."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Pagewren can start a download run by itself right after it starts. Turn this on or off "
        "in the preferences."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Something did not arrive? The error log lists every failure together with the bookmark "
        "it came from."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Bookmarks keep variables from one run to the next, such as a running counter or the "
        "time to live of a feed."),
    QT_TRANSLATE_NOOP(
        "pw::TTipOfTheDay",
        "Minimise Pagewren to the notification area to keep it running quietly while your feeds "
        "refresh."),
};
// NOLINTEND(bugprone-suspicious-missing-comma)

}  // namespace

// The constructor builds the window, lets the stepper pick up its tips from the database and shows
// the first one. After that the two step buttons move the stepper and ShowCurrent brings the
// controls into line with it. However the dialog ends, finished hands the state of the check box
// to the stepper. The dialog deletes itself on closing, so it must be created with new, and a
// caller must not use a plain pointer to it afterwards.
TTipOfTheDay::TTipOfTheDay(TDM& dm, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      settings_(dm.Settings()),
      stepper_(TipStepper::FromDatabase(dm), dm.Settings()) {
    setObjectName("TipOfTheDay");
    setWindowTitle(QCoreApplication::translate("gui_text", text::kTipCaption));
    setAttribute(Qt::WA_DeleteOnClose);

    tipMemo_ = new QPlainTextEdit(this);
    tipMemo_->setObjectName("TipMemo");
    // Read-only still allows selecting and copying the text with the mouse.
    tipMemo_->setReadOnly(true);
    // Read with the mouse, never reached with Tab.
    tipMemo_->setFocusPolicy(Qt::ClickFocus);
    tipMemo_->setMinimumWidth(380);
    // The height is fixed and the layout sizes the window, so stepping from a short tip to a long
    // one does not make the window jump; a tip that does not fit scrolls.
    tipMemo_->setFixedHeight(130);
    alwaysShow_ =
        new QCheckBox(QCoreApplication::translate("gui_text", text::kTipAlwaysShow), this);
    alwaysShow_->setObjectName("AlwaysShow");
    priorButton_ = new QPushButton(QCoreApplication::translate("gui_text", text::kTipPrior), this);
    priorButton_->setObjectName("PriorButton");
    // ShowCurrent sets the real state at the end of construction and after each step.
    priorButton_->setEnabled(false);
    nextButton_ = new QPushButton(QCoreApplication::translate("gui_text", text::kTipNext), this);
    nextButton_->setObjectName("NextButton");
    closeButton_ = new QPushButton(QCoreApplication::translate("gui_text", text::kTipClose), this);
    closeButton_->setObjectName("CloseButton");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(alwaysShow_);
    // The stretch keeps the check box at the left edge and pushes the three buttons to the right.
    buttons->addStretch();
    buttons->addWidget(priorButton_);
    buttons->addWidget(nextButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tipMemo_);
    layout->addLayout(buttons);
    // The window follows the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Tab reads the row as it is laid out.
    setTabOrder(alwaysShow_, priorButton_);
    setTabOrder(priorButton_, nextButton_);
    setTabOrder(nextButton_, closeButton_);

    connect(nextButton_, &QPushButton::clicked, this, &TTipOfTheDay::NextButtonClick);
    connect(priorButton_, &QPushButton::clicked, this, &TTipOfTheDay::PriorButtonClick);
    // Escape and the title bar's close come here too.
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
    // One connection covers the button, Escape and the title bar, since QDialog emits finished for
    // each of them. The deletion asked for by WA_DeleteOnClose is deferred to the event loop, so
    // alwaysShow_ and stepper_ are still there when this runs.
    connect(this, &QDialog::finished, this, [this] { stepper_.Finish(alwaysShow_->isChecked()); });
    // Enter and Ctrl+Enter are seen before the control that has the focus.
    for (QWidget* w : {static_cast<QWidget*>(tipMemo_), static_cast<QWidget*>(alwaysShow_),
                       static_cast<QWidget*>(priorButton_), static_cast<QWidget*>(nextButton_),
                       static_cast<QWidget*>(closeButton_)})
        w->installEventFilter(this);

    // Loaded from the settings before the user can act. The box has no handler of its own: ticking
    // it changes nothing until Finish receives its final state.
    alwaysShow_->setChecked(settings_.ShowTip);
    // Start has to come before ShowCurrent, which asks the stepper for its text and for the state
    // of the Prior button.
    stepper_.Start();
    ShowCurrent();
    // With the focus here, Enter right after opening closes the window, because the event filter
    // leaves Enter on a push button to that button.
    closeButton_->setFocus();
}

// Brings the text and the Prior button into line with the stepper. Call it after each change of
// the stepper; it does not move the position itself.
void TTipOfTheDay::ShowCurrent() {
    // The stored tip serves as the lookup key. tr() returns its argument when the catalogue has no
    // entry, so a tip the user wrote, or a seed tip with one changed letter, appears as stored.
    const QString tip = tr(stepper_.Text().c_str());
    // Setting the text again would reset the selection and the scroll position, so it is skipped
    // when a step ends on the same text.
    if (tipMemo_->toPlainText() != tip) tipMemo_->setPlainText(tip);
    // The stepper knows whether there is a tip to go back to; the dialog keeps no position or
    // count of its own.
    priorButton_->setEnabled(stepper_.PriorEnabled());
}

// The stepper moves first and is shown afterwards; in the other order the window would stay one
// tip behind.
void TTipOfTheDay::NextButtonClick() {
    stepper_.Next();
    ShowCurrent();
}

// Works as NextButtonClick does. Stepping back may reach a point with nothing before it, and
// ShowCurrent then disables the button just pressed.
void TTipOfTheDay::PriorButtonClick() {
    stepper_.Prior();
    ShowCurrent();
}

// Runs before the watched control sees the event. False lets the control handle it, true ends it
// here. Keys other than Enter are let through, so Space still toggles the check box and Escape
// still reaches the dialog.
bool TTipOfTheDay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Key_Return is the main Enter key and Key_Enter the one on the keypad; both count.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Tested before the push button check, so Ctrl+Enter closes the window even when the focus is
    // on Prior or Next and does not press that button.
    if (key->modifiers() & Qt::ControlModifier) {
        focusNextChild();
        // Closing by a click takes the same path as the mouse, so finished still delivers the
        // check box state. Returning to this method afterwards is fine because the dialog's
        // deletion is deferred.
        closeButton_->click();
        return true;
    }
    // Enter on a push button presses it; anywhere else it moves on.
    if (qobject_cast<QPushButton*>(watched)) return false;
    // Disabled controls are skipped: from the check box the focus goes to Prior, or straight to
    // Next while Prior is disabled. Returning true keeps the Enter from reaching the dialog, which
    // would press its default button.
    focusNextChild();
    return true;
}

}  // namespace pw
