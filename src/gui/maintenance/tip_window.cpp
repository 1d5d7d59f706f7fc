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
    tipMemo_->setReadOnly(true);
    // Read with the mouse, never reached with Tab.
    tipMemo_->setFocusPolicy(Qt::ClickFocus);
    tipMemo_->setMinimumWidth(380);
    tipMemo_->setFixedHeight(130);
    alwaysShow_ =
        new QCheckBox(QCoreApplication::translate("gui_text", text::kTipAlwaysShow), this);
    alwaysShow_->setObjectName("AlwaysShow");
    priorButton_ = new QPushButton(QCoreApplication::translate("gui_text", text::kTipPrior), this);
    priorButton_->setObjectName("PriorButton");
    priorButton_->setEnabled(false);
    nextButton_ = new QPushButton(QCoreApplication::translate("gui_text", text::kTipNext), this);
    nextButton_->setObjectName("NextButton");
    closeButton_ = new QPushButton(QCoreApplication::translate("gui_text", text::kTipClose), this);
    closeButton_->setObjectName("CloseButton");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(alwaysShow_);
    buttons->addStretch();
    buttons->addWidget(priorButton_);
    buttons->addWidget(nextButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tipMemo_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Tab reads the row as it is laid out.
    setTabOrder(alwaysShow_, priorButton_);
    setTabOrder(priorButton_, nextButton_);
    setTabOrder(nextButton_, closeButton_);

    connect(nextButton_, &QPushButton::clicked, this, &TTipOfTheDay::NextButtonClick);
    connect(priorButton_, &QPushButton::clicked, this, &TTipOfTheDay::PriorButtonClick);
    // Escape and the title bar's close come here too.
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
    connect(this, &QDialog::finished, this, [this] { stepper_.Finish(alwaysShow_->isChecked()); });
    // Enter and Ctrl+Enter are seen before the control that has the focus.
    for (QWidget* w : {static_cast<QWidget*>(tipMemo_), static_cast<QWidget*>(alwaysShow_),
                       static_cast<QWidget*>(priorButton_), static_cast<QWidget*>(nextButton_),
                       static_cast<QWidget*>(closeButton_)})
        w->installEventFilter(this);

    alwaysShow_->setChecked(settings_.ShowTip);
    stepper_.Start();
    ShowCurrent();
    closeButton_->setFocus();
}

void TTipOfTheDay::ShowCurrent() {
    const QString tip = QString::fromStdString(stepper_.Text());
    if (tipMemo_->toPlainText() != tip) tipMemo_->setPlainText(tip);
    priorButton_->setEnabled(stepper_.PriorEnabled());
}

void TTipOfTheDay::NextButtonClick() {
    stepper_.Next();
    ShowCurrent();
}

void TTipOfTheDay::PriorButtonClick() {
    stepper_.Prior();
    ShowCurrent();
}

bool TTipOfTheDay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & Qt::ControlModifier) {
        focusNextChild();
        closeButton_->click();
        return true;
    }
    // Enter on a push button presses it; anywhere else it moves on.
    if (qobject_cast<QPushButton*>(watched)) return false;
    focusNextChild();
    return true;
}

}  // namespace pw
