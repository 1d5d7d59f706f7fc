#pragma once

#include <QWidget>

class QLabel;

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
    // Shows it centred on the main window (on the screen while the main
    // window is not shown), `dropBy` pixels lower.
    void ShowCentred(int dropBy = 0);

  private:
    QWidget* mainWindow_;
    QLabel* label_;
};

}  // namespace pw
