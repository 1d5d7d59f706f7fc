// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAbstractButton;
class QWidget;

namespace pw {

// The keys the settings dialogs preview before their controls see them:
// Enter on a control that is not a push button (and not an open drop-down
// list) moves the focus to the next control; Ctrl+Enter moves the focus on
// and then clicks `acceptButton`. Escape is left to the dialog (Cancel).
class DialogKeys : public QObject {
    Q_OBJECT
  public:
    // Watches every control of `dialog` that exists now.
    DialogKeys(QWidget* dialog, QAbstractButton* acceptButton);
    // Watches a control made later (and its children).
    void Watch(QWidget* widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static void MoveFocusOn(QWidget* from);

    QWidget* dialog_;
    QAbstractButton* accept_;
};

}  // namespace pw
