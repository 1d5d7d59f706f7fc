// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/authoring/feed_rules_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/app/error_log.h"
#include "core/storage/tdm.h"
#include "gui/shell/qt_values.h"

namespace pw {

namespace {

// The choices of the boxes, in the order of the enums.
constexpr RuleField kFields[] = {RuleField::Title, RuleField::Author, RuleField::Text,
                                 RuleField::Any};
// The position in each array is also the row in its combo box: FeedRuleDialog fills the boxes by
// hand in this order and turns the chosen row back into an enum value through these arrays. A new
// or moved value must change here and in the matching addItems call together, or the dialog stores
// a different rule from the one it shows.
constexpr RuleMatch kMatches[] = {RuleMatch::Words, RuleMatch::Regex};
constexpr RuleAction kActions[] = {RuleAction::Hide, RuleAction::MarkRead};

// Lower-case wording for the middle of a sentence, apart from the capitalised captions in the
// combo box. A value outside the enum gives an empty text.
QString FieldText(RuleField field) {
    switch (field) {
        case RuleField::Title:
            return FeedRulesEditor::tr("title");
        case RuleField::Author:
            return FeedRulesEditor::tr("author");
        case RuleField::Text:
            return FeedRulesEditor::tr("text");
        case RuleField::Any:
            return FeedRulesEditor::tr("title, author or text");
    }
    return {};
}

QString ActionText(RuleAction action) {
    return action == RuleAction::Hide ? FeedRulesEditor::tr("hide")
                                      : FeedRulesEditor::tr("mark read");
}

// Finds the box row for an enum value. A value that is not in the array gives 0, so the box falls
// back to its first choice and never gets an index out of range.
template <typename T, size_t N>
int IndexOf(const T (&values)[N], T value) {
    for (size_t i = 0; i < N; ++i)
        if (values[i] == value) return static_cast<int>(i);
    return 0;
}

}  // namespace

QString RuleBrief(const FeedRule& rule) {
    const QString pattern = Q(rule.Pattern);
    // The three texts go into one arg call, which fills all places in a single pass. With chained
    // calls a pattern that itself contains "%1" or "%2" would be taken for a place to fill.
    if (rule.Match == RuleMatch::Regex)
        return FeedRulesEditor::tr("%1 when %2 matches /%3/")
            .arg(ActionText(rule.Action), FieldText(rule.Field), pattern);
    return FeedRulesEditor::tr("%1 when %2 has “%3”")
        .arg(ActionText(rule.Action), FieldText(rule.Field), pattern);
}

// No rules give an empty text, which SubscriptionTreeView::ShowDetails uses to hide its rules
// line.
QString RulesBrief(const std::vector<FeedRule>& rules) {
    QStringList parts;
    for (const FeedRule& rule : rules) parts << RuleBrief(rule);
    return parts.join(QStringLiteral("; "));
}

// ---------------------------------------------------------------- one rule

FeedRuleDialog::FeedRuleDialog(const FeedRule& rule, QWidget* parent) : QDialog(parent) {
    setObjectName("FeedRuleDialog");
    setWindowTitle(tr("Feed Rule"));
    // The dialog frees itself after closing. FeedRulesEditor therefore holds it in a QPointer,
    // which turns null by itself, and reads Rule() while accepted is being emitted, when the
    // dialog still exists.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    field_ = new QComboBox(this);
    field_->setObjectName("RuleField");
    field_->addItems({tr("Title"), tr("Author"), tr("Text"), tr("Title, author or text")});
    field_->setCurrentIndex(IndexOf(kFields, rule.Field));
    form->addRow(tr("&Field:"), field_);

    match_ = new QComboBox(this);
    match_->setObjectName("RuleMatch");
    match_->addItems({tr("Has all these words"), tr("Matches the regular expression")});
    match_->setCurrentIndex(IndexOf(kMatches, rule.Match));
    form->addRow(tr("&Match:"), match_);

    pattern_ = new QLineEdit(Q(rule.Pattern), this);
    pattern_->setObjectName("RulePattern");
    pattern_->setMinimumWidth(320);
    problem_ = new QLabel(this);
    problem_->setObjectName("RulePatternProblem");
    // The message is shown letter by letter; with automatic detection, text that looks like markup
    // could be rendered instead.
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    // Room for the message from the start, so the form does not jump.
    QSizePolicy keep = problem_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    problem_->setSizePolicy(keep);
    problem_->setMinimumHeight(problem_->fontMetrics().lineSpacing() * 2);
    // The palette is copied and set on this label alone, so the other widgets keep their colours.
    QPalette warn = problem_->palette();
    warn.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
    problem_->setPalette(warn);
    auto* patternRow = new QVBoxLayout;
    patternRow->setSpacing(2);
    patternRow->addWidget(pattern_);
    patternRow->addWidget(problem_);
    // The field of this row is a layout, for which QFormLayout cannot set a buddy. The label is
    // made by hand so that its shortcut still moves the focus to the pattern.
    auto* patternLabel = new QLabel(tr("&Pattern:"), this);
    patternLabel->setBuddy(pattern_);
    form->addRow(patternLabel, patternRow);

    action_ = new QComboBox(this);
    action_->setObjectName("RuleAction");
    action_->addItems({tr("Hide the article"), tr("Mark the article read")});
    action_->setCurrentIndex(IndexOf(kActions, rule.Action));
    form->addRow(tr("&Action:"), action_);
    layout->addLayout(form);

    auto* hint = new QLabel(tr("Case is ignored. Words are found anywhere in the field; the text "
                               "is the article without its markup."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only now because Check reads all the boxes through Rule() and reaches the OK
    // button through buttons_, so each of them must exist first. The match box is connected too,
    // since the same pattern can be fine as words and refused as a regular expression.
    connect(pattern_, &QLineEdit::textChanged, this, &FeedRuleDialog::Check);
    connect(match_, &QComboBox::currentIndexChanged, this, &FeedRuleDialog::Check);
    // The starting values were set before the connections, so OK and the message need this first
    // check.
    Check();
}

QPushButton* FeedRuleDialog::OkButton() const {
    return buttons_->button(QDialogButtonBox::Ok);
}

// The boxes are filled and given a valid row in the constructor, so the indices stay within the
// arrays: row 2 of the field box gives kFields[2], RuleField::Text. The pattern leaves as UTF-8,
// which is why Check has to convert the error offset.
FeedRule FeedRuleDialog::Rule() const {
    FeedRule rule;
    rule.Field = kFields[field_->currentIndex()];
    rule.Match = kMatches[match_->currentIndex()];
    rule.Pattern = pattern_->text().toStdString();
    rule.Action = kActions[action_->currentIndex()];
    return rule;
}

void FeedRuleDialog::Check() {
    const FeedRule rule = Rule();
    const std::optional<PatternError> error = CheckRule(rule);
    // No error means that the rule is accepted.
    OkButton()->setEnabled(!error);
    if (!error || rule.Pattern.empty()) {
        // An empty pattern only keeps OK off; nothing was typed wrong yet.
        problem_->clear();
        // The hidden label keeps its room through the size policy set in the constructor.
        problem_->setVisible(false);
        return;
    }
    // The compiler counts bytes; the user counts characters.
    const qsizetype at =
        QString::fromUtf8(rule.Pattern.data(),
                          static_cast<qsizetype>(std::min(error->Offset, rule.Pattern.size())))
            .size();
    // Decoding only the bytes before the error and counting the result gives the place. For the
    // pattern "é(" with Offset 2, the two bytes of "é" decode to one character, so the message
    // says 1. The offset is cut to the pattern's length, so the decoding never reads past its end.
    problem_->setText(tr("%1 (at character %2)").arg(Q(error->Message)).arg(at));
    problem_->setVisible(true);
}

// ---------------------------------------------------------------- the list

FeedRulesEditor::FeedRulesEditor(QWidget* parent) : QGroupBox(parent) {
    setObjectName("FeedRules");
    setTitle(tr("Rules"));
    auto* layout = new QHBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName("FeedRuleList");
    // About six lines, to fit among other fields; FeedRulesDialog lifts this limit.
    list_->setMaximumHeight(list_->fontMetrics().height() * 6);
    list_->setAccessibleName(tr("Rules for arriving articles"));
    layout->addWidget(list_, 1);
    auto* side = new QVBoxLayout;
    add_ = new QPushButton(tr("&Add..."), this);
    add_->setObjectName("AddRuleButton");
    edit_ = new QPushButton(tr("&Edit..."), this);
    edit_->setObjectName("EditRuleButton");
    remove_ = new QPushButton(tr("Re&move"), this);
    remove_->setObjectName("RemoveRuleButton");
    for (QPushButton* b : {add_, edit_, remove_}) {
        // Push buttons in a dialog are auto-default, and Enter could then press one of these
        // instead of OK.
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    applyToStored_ = new QCheckBox(tr("A&pply to stored articles"), this);
    applyToStored_->setObjectName("ApplyRulesToStored");
    applyToStored_->setToolTip(tr("Also hide or mark read the matching articles already stored"));
    side->addWidget(applyToStored_);
    side->addStretch(1);
    layout->addLayout(side);

    // A row of -1 asks OpenRule for a new rule.
    connect(add_, &QPushButton::clicked, this, [this] { OpenRule(-1); });
    connect(edit_, &QPushButton::clicked, this, [this] { OpenRule(list_->currentRow()); });
    connect(list_, &QListWidget::itemActivated, this, [this] { OpenRule(list_->currentRow()); });
    // Delete on the list removes the rule in hand, as the button does.
    auto* removeKey = new QShortcut(QKeySequence::Delete, list_);
    // Limits the key to the moments when the list itself has the focus, so Delete keeps its
    // meaning in other fields of the dialog.
    removeKey->setContext(Qt::WidgetShortcut);
    // Going through click() means that nothing happens while the button is disabled.
    connect(removeKey, &QShortcut::activated, remove_, &QPushButton::click);
    connect(remove_, &QPushButton::clicked, this, [this] {
        const int row = list_->currentRow();
        if (row < 0 || row >= static_cast<int>(rules_.size())) return;
        rules_.erase(rules_.begin() + row);
        changed_ = true;
        Show();
        // Show has put the selection on row 0, so it is set again here. Removing row 2 of three
        // rules leaves two rows and selects min(2, 1) = 1; removing the last rule gives -1, no
        // selection.
        list_->setCurrentRow(std::min(row, list_->count() - 1));
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        edit_->setEnabled(row >= 0);
        remove_->setEnabled(row >= 0);
    });
    Show();
}

// Keeps the address of dm for Save, so dm must outlive the editor's use.
void FeedRulesEditor::Load(TDM& dm, RuleOwner owner) {
    dm_ = &dm;
    owner_ = owner;
    // Save writes the rules only after an edit, so a list that was merely loaded is not stored
    // again.
    changed_ = false;
    try {
        rules_ = dm.LoadFeedRules(owner);
    } catch (const std::exception& e) {
        LogLineTo(e.what(), kLogError, PW_HERE);
        rules_.clear();
    }
    Show();
}

// Rebuilds the list from rules_, so that a list row is always the index of its rule. It selects
// the first row; callers that want another one set it afterwards.
void FeedRulesEditor::Show() {
    list_->clear();
    for (const FeedRule& rule : rules_) list_->addItem(RuleBrief(rule));
    if (!rules_.empty()) list_->setCurrentRow(0);
    // Set directly because an empty list that stays at row -1 emits no currentRowChanged, as on
    // the first call from the constructor.
    edit_->setEnabled(list_->currentRow() >= 0);
    remove_->setEnabled(list_->currentRow() >= 0);
}

void FeedRulesEditor::OpenRule(int row) {
    // One rule dialog at a time: a further request only brings the open one to the front.
    if (ruleDialog_) {
        ruleDialog_->raise();
        return;
    }
    if (row >= static_cast<int>(rules_.size())) return;
    FeedRule start;
    start.Field = RuleField::Title;
    if (row >= 0) start = rules_[static_cast<size_t>(row)];
    ruleDialog_ = new FeedRuleDialog(start, this);
    // The row is captured by value, since the selection may differ by the time of OK. Only OK
    // touches rules_; Cancel leaves them and changed_ alone.
    connect(ruleDialog_, &QDialog::accepted, this, [this, row] {
        const FeedRule rule = ruleDialog_->Rule();
        if (row < 0)
            rules_.push_back(rule);
        else
            rules_[static_cast<size_t>(row)] = rule;
        changed_ = true;
        Show();
        list_->setCurrentRow(row < 0 ? list_->count() - 1 : row);
    });
    // Window modal and not blocking: the call returns at once, while the user cannot remove rules
    // behind the dialog and so shift the captured row.
    ruleDialog_->open();
}

// Does nothing before Load. The rules are stored before they are applied, because
// ApplyFeedRulesToStored gets only the owner and not rules_. When storing throws, changed_ stays
// true and the next call tries again; when only the applying throws, the next call does not store
// a second time.
void FeedRulesEditor::Save() {
    if (!dm_) return;
    if (changed_) dm_->SaveFeedRules(owner_, rules_);
    changed_ = false;
    if (applyToStored_->isChecked()) dm_->ApplyFeedRulesToStored(owner_);
}

// ---------------------------------------------------------------- a group's

FeedRulesDialog::FeedRulesDialog(TDM& dm, RuleOwner owner, const QString& name, QWidget* parent)
    : QDialog(parent) {
    setObjectName("FeedRulesDialog");
    setWindowTitle(tr("Rules of %1").arg(name));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* about = new QLabel(owner.Kind == RuleOwnerKind::Group
                                 ? tr("These rules apply to every feed in the group and in "
                                      "the groups below it, as articles arrive.")
                                 : tr("These rules apply to the feed's articles as they arrive."),
                             this);
    about->setWordWrap(true);
    layout->addWidget(about);
    editor_ = new FeedRulesEditor(this);
    editor_->Load(dm, owner);
    editor_->List()->setMaximumHeight(QWIDGETSIZE_MAX);  // the dialog's room is the list's
    layout->addWidget(editor_, 1);
    failure_ = new QLabel(this);
    failure_->setObjectName("RulesSaveProblem");
    failure_->setWordWrap(true);
    failure_->setTextFormat(Qt::PlainText);
    failure_->setVisible(false);
    layout->addWidget(failure_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons_);
    // OK goes to OkClick and not straight to accept, so that a failed save can keep the dialog
    // open.
    connect(buttons_, &QDialogButtonBox::accepted, this, &FeedRulesDialog::OkClick);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(560, 280);
}

QPushButton* FeedRulesDialog::OkButton() const {
    return buttons_->button(QDialogButtonBox::Ok);
}

void FeedRulesDialog::OkClick() {
    try {
        editor_->Save();
    } catch (const std::exception& e) {
        // Stays open with the user's rules.
        LogLineTo(e.what(), kLogError, PW_HERE);
        failure_->setText(tr("The rules could not be saved: %1").arg(QString::fromUtf8(e.what())));
        failure_->setVisible(true);
        return;
    }
    // Emitted after the rules are stored, so a listener that reads them again gets the new ones.
    emit Saved();
    accept();
}

}  // namespace pw
