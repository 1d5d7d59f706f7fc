// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace pw {

class TDM;

// "Add RSS Feed": makes a subscribed feed bookmark, due at once, from a
// title and the feed's address. A link dropped anywhere on the dialog fills
// the address.
class AddRssDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AddRssDialog(TDM& dm, QWidget* parent = nullptr);

    QLineEdit* TitleEdit() const { return titleEdit_; }
    QLineEdit* Url() const { return url_; }
    QPushButton* AddButton() const { return addButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    // The id of the bookmark Add stored; 0 before.
    int32_t AddedId() const { return addedId_; }

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void AddClick();

    TDM& dm_;
    QLineEdit* titleEdit_;
    QLineEdit* url_;
    QPushButton* addButton_;
    QPushButton* cancelButton_;
    int32_t addedId_ = 0;
};

}  // namespace pw
