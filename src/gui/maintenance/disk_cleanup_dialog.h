// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "core/maintenance/disk_cleanup.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace pw {

class Questions;
class TDM;

// The disk cleanup: every bookmark with a check box, the number of days,
// Select All / Unselect All, and Delete, which deletes the checked
// bookmarks' items older than that and closes the dialog. Shown modally;
// the owner rebuilds the calendar afterwards.
class TDiskCleanupForm : public QDialog {
    Q_OBJECT
  public:
    TDiskCleanupForm(TDM& dm, Questions& questions, QWidget* parent);

    // Whether Delete ran, what it deleted and, when it failed, why.
    bool Ran() const { return ran_; }
    const CleanupResult& Result() const { return result_; }
    const std::string& Failure() const { return failure_; }

    // From this many items on, the dialog shows a progress bar.
    static constexpr int kProgressFrom = 50;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SelectAll(bool checked);
    void OlderDaysExit();
    void DeleteButtonClick();
    void Progress(int done, int total);

    TDM& dm_;
    Questions& questions_;
    // Beside the list, the bookmark ids in the same order.
    std::vector<int32_t> ids_;
    bool ran_ = false;
    CleanupResult result_;
    std::string failure_;

    QListWidget* cleanBox_ = nullptr;
    QLineEdit* olderDays_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* selectAllButton_ = nullptr;
    QPushButton* unselectAllButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace pw
