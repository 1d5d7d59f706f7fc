// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/authoring/edit_feature_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/app/questions.h"
#include "core/authoring/edit_feature.h"
#include "core/storage/tdm.h"
#include "gui/authoring/feed_rules_editor.h"
#include "gui/shell/qt_values.h"
#include "gui/shell/texts.h"

namespace pw {

namespace {

namespace text = gui_text;

// Fills a form from one stored bookmark row and writes the user's changes back. Open loads the row
// into loaded_, has EditValuesFor turn it into texts and puts these into the widgets. SaveClick
// derives the same texts from loaded_ again and replaces just those whose widget was edited, so
// loaded_ and shownScript_ must stay as Open left them until the save. Rows with the kFileTypeFeed
// bit also show a refresh interval and rules. The day table below drives building, filling and
// reading the check boxes.
struct DayBoxSpec {
    const char* name;
    const char* caption;
    int32_t bit;
};
// The position in this table is also the index into days_ and DayBox(), so reordering it changes
// what callers get. Each entry has one bit of its own: Monday and Friday ticked give 2 + 32 = 34.
constexpr DayBoxSpec kDayBoxes[8] = {
    {"SundayCheckbox", QT_TRANSLATE_NOOP("pw::EditFeatureDialog", "Sun"), 1},
    {"MondayCheckbox", QT_TRANSLATE_NOOP("pw::EditFeatureDialog", "Mon"), 2},
    {"TuesdayCheckbox", QT_TRANSLATE_NOOP("pw::EditFeatureDialog", "Tues"), 4},
    {"WednesdayCheckbox", QT_TRANSLATE_NOOP("pw::EditFeatureDialog", "Wed"), 8},
    {"ThursdayCheckbox", QT_TRANSLATE_NOOP("pw::EditFeatureDialog", "Thur"), 16},
    {"FridayCheckbox", QT_TRANSLATE_NOOP("pw::EditFeatureDialog", "Fri"), 32},
    {"SaturdayCheckbox", QT_TRANSLATE_NOOP("pw::EditFeatureDialog", "Sat"), 64},
    {"RandomCheckbox", QT_TRANSLATE_NOOP("pw::EditFeatureDialog", "Random"), 128},
};

}  // namespace

// Builds the widgets without reading the database; the bookmark's values arrive with Open.
EditFeatureDialog::EditFeatureDialog(TDM& dm, bool developer, QWidget* parent, Questions* questions)
    : QDialog(parent), dm_(dm), developer_(developer), questions_(questions) {
    setObjectName("EditFeature");
    setWindowTitle(QCoreApplication::translate("gui_text", text::kEditFeatureCaption));
    // Closing deletes the object, so it has to be created with new, and pointers to it must not be
    // used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    // Text given to the QLineEdit constructor does not count as modified, so the initial "14" and
    // "0" are not mistaken for typing.
    auto edit = [&](const char* name, const QString& label, const char* initial) {
        auto* e = new QLineEdit(initial, this);
        e->setObjectName(name);
        form->addRow(label, e);
        return e;
    };
    titleEdit_ =
        edit("TitleEdit", QCoreApplication::translate("gui_text", text::kTitleOfFeature), "");
    authorEdit_ =
        edit("AuthorNameEdit", QCoreApplication::translate("gui_text", text::kAuthorOfFeature), "");
    archiveEdit_ = edit("ArchiveDaysEdit",
                        QCoreApplication::translate("gui_text", text::kArchiveDaysLabel), "14");
    offsetEdit_ = edit("OffsetDaysEdit",
                       QCoreApplication::translate("gui_text", text::kOffsetDaysLabel), "0");
    counterEdit_ =
        edit("CounterEdit", QCoreApplication::translate("gui_text", text::kCounterLabel), "");
    // A feed's own refresh interval, with what the feed itself asks for.
    intervalEdit_ = new QLineEdit(this);
    intervalEdit_->setObjectName("TTLEdit");
    // The validator limits typing to whole numbers from 1 to 999999. The field can still be
    // cleared, and SaveClick then passes on an empty text.
    intervalEdit_->setValidator(new QIntValidator(1, 999999, intervalEdit_));
    feedTtlLabel_ = new QLabel(this);
    feedTtlLabel_->setObjectName("FeedTtlLabel");
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(intervalEdit_);
    intervalRow->addWidget(feedTtlLabel_, 1);
    intervalLabel_ =
        new QLabel(QCoreApplication::translate("gui_text", text::kRefreshIntervalLabel), this);
    intervalLabel_->setBuddy(intervalEdit_);
    form->addRow(intervalLabel_, intervalRow);
    for (QLineEdit* number : {archiveEdit_, offsetEdit_, counterEdit_, intervalEdit_})
        number->setMaximumWidth(80);
    layout->addLayout(form);

    layout->addWidget(
        new QLabel(QCoreApplication::translate("gui_text", text::kDaysAvailableLabel), this));
    auto* dayRow = new QHBoxLayout;
    for (int i = 0; i < 8; ++i) {
        days_[i] = new QCheckBox(tr(kDayBoxes[i].caption), this);
        days_[i]->setObjectName(kDayBoxes[i].name);
        dayRow->addWidget(days_[i]);
    }
    dayRow->addStretch(1);
    layout->addLayout(dayRow);

    layout->addWidget(
        new QLabel(QCoreApplication::translate("gui_text", text::kControlScriptLabel), this));
    script_ = new QPlainTextEdit(this);
    script_->setObjectName("OutputScript");
    // Tab leaves the editor (scripts indent with spaces).
    script_->setTabChangesFocus(true);
    script_->setLineWrapMode(QPlainTextEdit::NoWrap);
    script_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(script_, 1);
    rules_ = new FeedRulesEditor(this);
    layout->addWidget(rules_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    saveButton_ = new QPushButton(QCoreApplication::translate("gui_text", text::kSaveButton), this);
    saveButton_->setObjectName("SaveButton");
    cancelButton_ =
        new QPushButton(QCoreApplication::translate("gui_text", text::kCancelButton), this);
    cancelButton_->setObjectName("CancelButton");
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
    connect(saveButton_, &QPushButton::clicked, this, &EditFeatureDialog::SaveClick);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 440);
}

// An exception while loading is logged and then handled like a row that does not exist.
bool EditFeatureDialog::Open(int32_t id) {
    bool found = false;
    try {
        if (std::optional<Content_Info> row = dm_.LoadContent(id)) {
            loaded_ = std::move(*row);
            found = true;
        }
    } catch (const std::exception& e) {
        LogLineTo(e.what(), kLogError, PW_HERE);
    }
    if (!found) {
        // The close is queued for the event loop, so the caller gets its false while the object
        // still exists. Deletion follows from the close.
        show();
        QTimer::singleShot(0, this, &QDialog::close);
        return false;
    }
    const EditFeatureValues v = EditValuesFor(loaded_);
    // setText and setPlainText clear the modified flags, which SaveClick reads to find the fields
    // the user touched.
    titleEdit_->setText(Q(v.title));
    authorEdit_->setText(Q(v.author));
    archiveEdit_->setText(Q(v.archiveDays));
    offsetEdit_->setText(Q(v.offsetDays));
    script_->setPlainText(Q(v.script));
    // Read back from the editor instead of copied from v.script, because the editor changes line
    // ends: CR LF goes in and a single LF comes out. MergeEditedScript later needs the text in the
    // same form as the edited one.
    shownScript_ = script_->toPlainText().toStdString();
    counterEdit_->setText(Q(v.counter));
    const bool feed = (loaded_.FileType & kFileTypeFeed) != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{intervalLabel_, intervalEdit_, feedTtlLabel_})
        w->setVisible(feed);
    rules_->setVisible(feed);
    // A dialog at its initial height of 440 grows to 600, while one already 700 high stays as it
    // is.
    if (feed) resize(width(), std::max(height(), 600));  // the rules below the script
    // Loaded for feeds only; SaveClick tests the same bit before it saves the rules.
    if (feed) rules_->Load(dm_, {RuleOwnerKind::Bookmark, loaded_.id});
    intervalEdit_->setText(Q(v.refreshMinutes));
    // The placeholder shows while the field is empty and names the RSS_TTL of the settings.
    intervalEdit_->setPlaceholderText(
        QString(text::kRefreshIntervalPlaceholder).arg(dm_.Settings().RSS_TTL));
    if (feed) {
        // Reading the feed's own interval may fail without stopping the dialog: feedTtl stays
        // empty and the label says that there is none.
        std::optional<int32_t> feedTtl;
        try {
            feedTtl = StoredFeedTtl(dm_, loaded_, TheStartup().AppFolder);
        } catch (const std::exception& e) {
            LogLineTo(e.what(), kLogError, PW_HERE);
        }
        feedTtlLabel_->setText(
            feedTtl ? QCoreApplication::translate("gui_text", text::kFeedTtlText).arg(*feedTtl)
                    : QCoreApplication::translate("gui_text", text::kNoFeedTtlText));
    }
    // A mask of 34 ticks Monday (2) and Friday (32) and unticks the other six.
    for (int i = 0; i < 8; ++i) days_[i]->setChecked((v.featuresDays & kDayBoxes[i].bit) != 0);
    const bool offered = EditSaveOffered(loaded_, developer_);
    saveButton_->setEnabled(offered);
    saveButton_->setVisible(offered);
    saveButton_->setDefault(offered);
    show();
    raise();
    activateWindow();
    return true;
}

void EditFeatureDialog::SaveClick() {
    // A field the user did not touch gives back the loaded bytes, so an
    // unedited save changes nothing (the editors would rewrite line ends
    // and bytes that are not UTF-8).
    EditFeatureValues v = EditValuesFor(loaded_);
    // isModified tells whether the user edited the field, not whether the text differs: "14"
    // changed to "15" and back to "14" still counts as typed.
    auto typed = [](const QLineEdit* e, std::string& value) {
        if (e->isModified()) value = e->text().toStdString();
    };
    typed(titleEdit_, v.title);
    typed(authorEdit_, v.author);
    typed(archiveEdit_, v.archiveDays);
    typed(offsetEdit_, v.offsetDays);
    typed(counterEdit_, v.counter);
    typed(intervalEdit_, v.refreshMinutes);
    // Lets SaveEditedFeature tell a counter the user entered from the loaded one, even when both
    // texts are equal.
    v.counterTyped = counterEdit_->isModified();
    // Three texts go in: the stored script, what the editor made of it on loading, and what it
    // holds now. With the middle one, the editor's own conversions can be told from the user's
    // changes.
    if (script_->document()->isModified())
        v.script =
            MergeEditedScript(loaded_.Scripts, shownScript_, script_->toPlainText().toStdString());
    // The mask is built anew from zero, so unticking a box drops its bit. Sunday, Saturday and
    // Random ticked give 1 + 64 + 128 = 193.
    v.featuresDays = 0;
    for (int i = 0; i < 8; ++i)
        if (days_[i]->isChecked()) v.featuresDays |= kDayBoxes[i].bit;

    Content_Info saved;
    EditSaveOutcome outcome = EditSaveOutcome::Refused;
    try {
        outcome = SaveEditedFeature(dm_, loaded_, v, &saved);
        // The rules follow only after the row itself was stored, so a refused or deleted bookmark
        // leaves them unsaved.
        if (outcome == EditSaveOutcome::Saved && (loaded_.FileType & kFileTypeFeed)) rules_->Save();
    } catch (const std::exception& e) {
        // The dialog stays open with the user's edits.
        LogLineTo(e.what(), kLogError, PW_HERE);
        SaveFailed(S(tr("The bookmark could not be saved: ")) + e.what());
        return;
    }
    if (outcome == EditSaveOutcome::Refused) {
        SaveFailed(S(tr("This bookmark is protected, so it cannot be changed.")));
        return;
    }
    // Unlike a refusal or an exception, this closes the form, since there is no row left that
    // another try could save to.
    if (outcome == EditSaveOutcome::Gone) {
        SaveFailed(
            S(tr("This bookmark was deleted while it was being edited, so nothing was saved.")));
        close();
        return;
    }
    // Listeners get the row that SaveEditedFeature filled in, not loaded_, which still holds the
    // values from before the edit.
    emit Saved(saved);
    close();
}

// Callers need not check questions_: without it the reason goes to the log.
void EditFeatureDialog::SaveFailed(const std::string& why) {
    if (questions_)
        questions_->AskAndWait(
            why, S(QCoreApplication::translate("gui_text", text::kEditFeatureCaption)),
            BoxStyle{Buttons::Ok, BoxIcon::Error});
    else
        LogLineTo(why, kLogError, PW_HERE);
}

}  // namespace pw
