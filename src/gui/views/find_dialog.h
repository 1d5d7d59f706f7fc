// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

#include "core/storage/search.h"

class QLabel;
class QLineEdit;
class QTreeWidget;

namespace pw {

class TDM;

// Find: searches everything stored (article titles and texts, the text of
// items, bookmark titles) when Return is pressed in the box, and lists the
// hits with their feed or bookmark, date and a snippet, bookmarks first, then
// newest first. Return or a double click on a hit chooses it; the window
// shows it. The window keeps one and raises it again.
class FindDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FindDialog(TDM& dm, QWidget* parent = nullptr);

    QLineEdit* TextBox() const { return text_; }
    QTreeWidget* Hits() const { return hits_; }
    QLabel* Status() const { return status_; }
    // Focus to the box with its text selected, for typing anew.
    void FocusText();

  signals:
    void HitChosen(const pw::SearchHit& hit);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Search();
    void Choose();

    TDM& dm_;
    QLineEdit* text_;
    QTreeWidget* hits_;
    QLabel* status_;
    std::vector<SearchHit> found_;
};

}  // namespace pw
