// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <string>

class QLabel;

namespace pw {

// The window shown while the program starts: logo, a status line and a
// fixed line at the bottom. Borderless, on top, centred on the desktop.
class TSplashScreen : public QWidget {
    Q_OBJECT
  public:
    explicit TSplashScreen(QWidget* parent = nullptr);
    // "HIDE" hides the window, "SHOW" shows it, any other text becomes the
    // status line; pending events are processed so it is painted at once.
    void SplashStatus(const std::string& text);
    QLabel* Status() const { return status_; }

  private:
    QLabel* status_;
};

}  // namespace pw
