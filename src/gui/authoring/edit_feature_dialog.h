// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "core/storage/content_info.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pw {

class FeedRulesEditor;
class Questions;
class TDM;

// "Edit Feature": changes an existing bookmark's title, author, archive and
// offset days, counter, weekdays and script. Modeless; it deletes itself
// when it closes, whatever closes it.
class EditFeatureDialog : public QDialog {
    Q_OBJECT
  public:
    // A save that fails is told through `questions` (logged without).
    EditFeatureDialog(TDM& dm, bool developer, QWidget* parent = nullptr,
                      Questions* questions = nullptr);

    // Loads bookmark `id` and shows the dialog; a bookmark that is gone
    // gives a dialog that closes at once (false).
    bool Open(int32_t id);
    // The Save button: stores what the user changed over the row as it is
    // now; a field left alone keeps the row's bytes.
    void SaveClick();

    const Content_Info& Loaded() const { return loaded_; }
    QLineEdit* TitleEdit() const { return titleEdit_; }
    QLineEdit* AuthorNameEdit() const { return authorEdit_; }
    QLineEdit* ArchiveDaysEdit() const { return archiveEdit_; }
    QLineEdit* OffsetDaysEdit() const { return offsetEdit_; }
    QLineEdit* CounterEdit() const { return counterEdit_; }
    // A feed's own refresh interval (minutes) and what the feed asks for;
    // hidden for other bookmarks.
    QLineEdit* IntervalEdit() const { return intervalEdit_; }
    QLabel* FeedTtlLabel() const { return feedTtlLabel_; }
    QPlainTextEdit* OutputScript() const { return script_; }
    // A feed's rules for arriving articles; hidden for other bookmarks.
    FeedRulesEditor* RulesEditor() const { return rules_; }
    QCheckBox* DayBox(int index) const { return days_[index]; }  // Sun .. Sat, Random
    QPushButton* SaveButton() const { return saveButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }

  signals:
    // The bookmark was stored with these values (the tree shows them).
    void Saved(const Content_Info& info);

  private:
    void SaveFailed(const std::string& why);

    TDM& dm_;
    bool developer_;
    Questions* questions_;
    Content_Info loaded_;
    // The script as the editor showed it when loaded.
    std::string shownScript_;
    QLineEdit* titleEdit_;
    QLineEdit* authorEdit_;
    QLineEdit* archiveEdit_;
    QLineEdit* offsetEdit_;
    QLineEdit* counterEdit_;
    QLineEdit* intervalEdit_;
    QLabel* intervalLabel_;
    QLabel* feedTtlLabel_;
    QPlainTextEdit* script_;
    FeedRulesEditor* rules_;
    QCheckBox* days_[8];
    QPushButton* saveButton_;
    QPushButton* cancelButton_;
};

}  // namespace pw
