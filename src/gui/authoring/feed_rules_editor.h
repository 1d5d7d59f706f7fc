// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QPointer>

#include <vector>

#include "core/storage/feed_rules.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace pw {

class TDM;

// A rule in brief ("hide when title has “sponsored”"), and a list of them
// joined by "; ".
QString RuleBrief(const FeedRule& rule);
QString RulesBrief(const std::vector<FeedRule>& rules);

// One rule: field, kind of match, pattern and action. OK stays disabled
// while the pattern is refused; the compiler's message and the place stand
// beside the pattern as it is typed.
class FeedRuleDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FeedRuleDialog(const FeedRule& rule, QWidget* parent = nullptr);

    FeedRule Rule() const;
    QComboBox* FieldBox() const { return field_; }
    QComboBox* MatchBox() const { return match_; }
    QLineEdit* PatternEdit() const { return pattern_; }
    QLabel* PatternProblem() const { return problem_; }
    QComboBox* ActionBox() const { return action_; }
    QPushButton* OkButton() const;

  private:
    void Check();

    QComboBox* field_;
    QComboBox* match_;
    QLineEdit* pattern_;
    QLabel* problem_;
    QComboBox* action_;
    QDialogButtonBox* buttons_;
};

// The rules of one bookmark or group as a list with Add, Edit and Remove;
// Save stores them (and, when ticked, applies them to the articles already
// stored). Part of Edit Feature for feeds and of the group's rules dialog.
class FeedRulesEditor : public QGroupBox {
    Q_OBJECT
  public:
    explicit FeedRulesEditor(QWidget* parent = nullptr);

    void Load(TDM& dm, RuleOwner owner);
    // Stores the rules when they changed (raises StorageError as the store does).
    void Save();
    const std::vector<FeedRule>& Rules() const { return rules_; }
    bool Changed() const { return changed_; }

    QListWidget* List() const { return list_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* EditButton() const { return edit_; }
    QPushButton* RemoveButton() const { return remove_; }
    QCheckBox* ApplyToStoredBox() const { return applyToStored_; }
    // The rule dialog open now (Add or Edit); null when none.
    FeedRuleDialog* RuleDialog() const { return ruleDialog_; }

  private:
    void Show();
    void OpenRule(int row);  // -1: a new rule

    TDM* dm_ = nullptr;
    RuleOwner owner_;
    std::vector<FeedRule> rules_;
    bool changed_ = false;
    QListWidget* list_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* remove_;
    QCheckBox* applyToStored_;
    QPointer<FeedRuleDialog> ruleDialog_;
};

// The rules of a group (or of a bookmark) by themselves, from the
// subscription tree's menu: OK stores them, Cancel leaves them. Modeless;
// deletes itself when closed.
class FeedRulesDialog : public QDialog {
    Q_OBJECT
  public:
    FeedRulesDialog(TDM& dm, RuleOwner owner, const QString& name, QWidget* parent = nullptr);

    FeedRulesEditor* Editor() const { return editor_; }
    QPushButton* OkButton() const;

  signals:
    void Saved();

  private:
    void OkClick();

    FeedRulesEditor* editor_;
    QLabel* failure_;
    QDialogButtonBox* buttons_;
};

}  // namespace pw
