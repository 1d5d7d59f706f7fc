// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QtGlobal>

class QLabel;
class QPushButton;

namespace pw {

// Why the maker's pages cannot be opened.
constexpr const char* kNoServerHint = QT_TRANSLATE_NOOP(
    "pw::TAboutBox", "No server is set: enter its address as Server in the preferences.");

// The about box: logo, the program's version in bold, a link to the
// maker's home page and one to its report page, and Close.
class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    TAboutBox(const QString& fileVersion, const QString& homePage, const QString& reportPage,
              QWidget* parent = nullptr);
    QLabel* VersionLabel() const { return version_; }
    QPushButton* CloseButton() const { return close_; }

  protected:
    // Enter moves on to the next control unless a button has the focus;
    // Ctrl+Enter moves on and presses Close.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* version_;
    QPushButton* close_;
};

}  // namespace pw
