// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace pw {

// A small borderless popup that tells what a long operation is doing
// (imports, the update check). Made for the operation and destroyed after it.
class TStatusDisplay : public QWidget {
    Q_OBJECT
  public:
    explicit TStatusDisplay(QWidget* mainWindow);
    QLabel* StatusLabel() const { return label_; }
    // Sets the text and lets the popup paint it.
    void SetStatus(const QString& text);
    // Adds a "Cancel" button under the text (for work that can be
    // stopped) and makes room for it; the button is returned for wiring.
    QPushButton* AddCancelButton();
    // Shows it centred on the main window (on the screen while the main
    // window is not shown), `dropBy` pixels lower.
    void ShowCentred(int dropBy = 0);

  private:
    QWidget* mainWindow_;
    QLabel* label_;
    QPushButton* cancel_ = nullptr;
};

}  // namespace pw
