// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/dialog_keys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace pw {

DialogKeys::DialogKeys(QWidget* dialog, QAbstractButton* acceptButton)
    : QObject(dialog), dialog_(dialog), accept_(acceptButton) {
    Watch(dialog);
}

void DialogKeys::Watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

void DialogKeys::MoveFocusOn(QWidget* from) {
    // Tab moves the focus the way the dialog's own focus chain says.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(from, &tab);
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The event reaches each ancestor's filter as it propagates; act once,
    // for the control that has the focus.
    if (!widget || widget != dialog_->focusWidget()) return false;
    if (key->modifiers() & Qt::ControlModifier) {
        MoveFocusOn(widget);
        if (accept_ && accept_->isEnabled()) accept_->click();
        return true;
    }
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QTextEdit*>(widget) ||
        qobject_cast<QPlainTextEdit*>(widget))
        return false;
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->view()->isVisible())
        return false;
    MoveFocusOn(widget);
    return true;
}

}  // namespace pw
