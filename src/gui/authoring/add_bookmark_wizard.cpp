// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/authoring/add_bookmark_wizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <exception>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/authoring/capture_processing.h"
#include "core/authoring/new_bookmark.h"
#include "core/authoring/wizard_script.h"
#include "core/base/clock.h"
#include "core/library/codes_help.h"
#include "core/run/single_script_run.h"
#include "core/storage/tdm.h"
#include "gui/authoring/add_bookmark_pages.h"
#include "gui/authoring/source_download.h"
#include "gui/shell/qt_values.h"

namespace pw {

namespace {

// Leads the user through a modal dialog of tab pages: start choices, an address page for the kind
// of content, then title, dates, counters and script. A Next button reveals a further tab through
// ShowPage, which also records shownIndex_, the page a user's own tab click is sent back to. On
// the automatic path captureHelper_ runs first and ApplyCapture fills the controls; on both paths
// ContentNext then makes the script from the address page. Save and TestScript each read the form
// afresh: Save stores a bookmark through dm_, while TestScript starts a trial in testRun_ that
// ShowTestResult ends.
constexpr const char* kCaption = QT_TRANSLATE_NOOP("pw::TAddFeature", "Add Bookmark Wizard");
constexpr const char* kHelperMissing = QT_TRANSLATE_NOOP(
    "pw::TAddFeature",
    "The capture helper is not available yet: choose the manual path and type the addresses.");
constexpr const char* kTesting = QT_TRANSLATE_NOOP("pw::TAddFeature", "Testing the script...");
constexpr const char* kNoTestFolder =
    QT_TRANSLATE_NOOP("pw::TAddFeature", "No folder for the test's files: ");
constexpr const char* kNothingFetched =
    QT_TRANSLATE_NOOP("pw::TAddFeature", "The script fetched nothing.");
constexpr const char* kFetchedOne =
    QT_TRANSLATE_NOOP("pw::TAddFeature", "The script fetched 1 item.");
// Counted, so that languages with more forms than English have them.
constexpr const char* kFetchedMany =
    QT_TRANSLATE_N_NOOP("pw::TAddFeature", "The script fetched %n items.");
// Goes untranslated into the log and through tr() into the message box, with the exception's text
// added to both.
constexpr const char* kSaveFailed =
    QT_TRANSLATE_NOOP("pw::TAddFeature", "The bookmark could not be saved: ");
constexpr const char* kDiscardQuestion = QT_TRANSLATE_NOOP(
    "pw::TAddFeature", "This bookmark has not been saved. Discard what was captured and typed?");
// The source panel adds this much to the form's height.
constexpr int kSourcePanelHeight = 170;
constexpr int kPageWidth = 640;

}  // namespace

// The order of the steps counts: ui_ has to be filled before Wire connects its controls,
// sourcePanel_ has to exist before ShowPage hides it, and the findChildren loops have to come
// after the edits are made, or they would miss some.
TAddFeature::TAddFeature(TDM& dm, ErrorLog& log, QWidget* parent)
    : QDialog(parent), dm_(dm), log_(log) {
    setObjectName("TAddFeature");
    setWindowTitle(tr(kCaption));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    // Keeps the dialog at its layout's size hint, so the window grows and shrinks with the source
    // panel and the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl");
    pages_->setFixedWidth(kPageWidth);
    pages_->setMinimumHeight(330);
    layout->addWidget(pages_);

    ui_ = BuildAddBookmarkPages(pages_);
    Wire();

    // The source panel sits under the pages; the Cancel button under both.
    sourcePanel_ = new QWidget(this);
    sourcePanel_->setObjectName("SourcePanel");
    sourcePanel_->setFixedHeight(kSourcePanelHeight);
    auto* panelLayout = new QVBoxLayout(sourcePanel_);
    panelLayout->setContentsMargins(0, 4, 0, 0);
    sourceCode_ = new QPlainTextEdit(sourcePanel_);
    sourceCode_->setObjectName("SourceCode");
    sourceCode_->setReadOnly(true);
    sourceCode_->setLineWrapMode(QPlainTextEdit::NoWrap);
    panelLayout->addWidget(sourceCode_);
    sourcePanel_->hide();
    layout->addWidget(sourcePanel_);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 6, 0, 0);
    bottom->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("CancelButton");
    cancel->setAutoDefault(false);
    // reject is virtual, so this still reaches TAddFeature::reject and its discard question.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    // Only the wizard changes pages: a change the user starts is undone.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        // switching_ marks the wizard's own page changes, which pass. If the user clicks tab 0
        // while shownIndex_ is 2, index is 0 and the view goes back to 2; the flag set around that
        // call keeps its signal from being handled in turn.
        if (switching_ || index == shownIndex_) return;
        switching_ = true;
        pages_->setCurrentIndex(shownIndex_);
        switching_ = false;
    });

    // What the user typed makes Cancel ask; the wizard's own fills do not.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    for (QPlainTextEdit* edit : findChildren<QPlainTextEdit*>()) {
        if (edit->isReadOnly()) continue;
        // QPlainTextEdit has no signal for typing alone, so focus tells the two apart: ContentNext
        // fills outputScript while that box is on a page out of view and can't have the focus.
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] {
            if (edit->hasFocus()) edited_ = true;
        });
    }

    // Until a helper is attached only the manual path works.
    SetCaptureHelper(nullptr);
    // Leaves index 0 in view; tabs 1 to 8 stay hidden until ShowPage reveals them on the way.
    for (int i = 1; i < 9; ++i) pages_->setTabVisible(i, false);
    ShowPage(WizardPage::Start);
    UpdateStartRules();
}

// Defined here because the header only forward-declares QTemporaryDir and SingleScriptRun, and
// unique_ptr needs the full types to delete them. Members are destroyed in reverse order of
// declaration, so testRun_ ends before testFolder_ removes the folder that the run writes into.
TAddFeature::~TAddFeature() = default;

// ------------------------------------------------------------ wiring

void TAddFeature::Wire() {
    connect(ui_.helperBox, &QComboBox::currentIndexChanged, this, &TAddFeature::HelperChanged);
    connect(ui_.contentType, &QComboBox::currentIndexChanged, this, [this] { UpdateStartRules(); });
    connect(ui_.nextButton, &QPushButton::clicked, this, &TAddFeature::StartNext);

    // The source panel shows the codes' help or the page's source.
    for (QPushButton* codes :
         {ui_.textCodes, ui_.imageCodes, ui_.parsedCodes, ui_.objectCodes, ui_.scriptCodes}) {
        connect(codes, &QPushButton::toggled, this,
                [this, codes] { ShowPanel(codes, Q(std::string(CodesHelpText()))); });
    }
    for (QPushButton* source : {ui_.viewSource, ui_.viewSource2}) {
        // pageSource_ is read when the button is pressed, not when it is wired, so the source of
        // the latest capture is shown.
        connect(source, &QPushButton::toggled, this,
                [this, source] { ShowPanel(source, Q(pageSource_)); });
    }

    // The content pages: their addresses decide Next, which makes the script.
    for (QLineEdit* edit :
         {ui_.urlEdit, ui_.imageUrlEdit, ui_.parsedImageUrlEdit, ui_.imageMatch, ui_.objUrlEdit})
        connect(edit, &QLineEdit::textChanged, this, &TAddFeature::UpdateContentNext);
    // The four buttons can share one handler because ContentNext goes by ContentType(), not by the
    // button pressed.
    for (QPushButton* next :
         {ui_.nextFromText, ui_.nextFromImage, ui_.nextFromParsedImage, ui_.nextFromObject})
        connect(next, &QPushButton::clicked, this, &TAddFeature::ContentNext);

    // Back hides the page it leaves.
    auto back = [this](QPushButton* button, WizardPage from, WizardPage to) {
        connect(button, &QPushButton::clicked, this, [this, from, to] {
            HidePage(from);
            ShowPage(to);
        });
    };
    back(ui_.textBack, WizardPage::TextHtml, WizardPage::Start);
    back(ui_.imageBack, WizardPage::Image, WizardPage::Start);
    back(ui_.parsedBack, WizardPage::ParsedImage, WizardPage::Start);
    back(ui_.objectBack, WizardPage::Object, WizardPage::Start);
    // The page before this one depends on the kind of content, so TitleBack looks for it instead
    // of using a fixed target.
    connect(ui_.titleBack, &QPushButton::clicked, this, &TAddFeature::TitleBack);
    back(ui_.dateBack, WizardPage::Dates, WizardPage::TitleAuthor);
    back(ui_.counterBack, WizardPage::Counters, WizardPage::Dates);
    // Back from the script skips the Counters page.
    back(ui_.scriptBack, WizardPage::Script, WizardPage::Dates);

    connect(ui_.titleEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { ui_.titleNext->setEnabled(!text.isEmpty()); });
    connect(ui_.titleNext, &QPushButton::clicked, this, [this] { ShowPage(WizardPage::Dates); });
    for (QCheckBox* day : ui_.dayBoxes)
        connect(day, &QCheckBox::toggled, this, &TAddFeature::UpdateDatesNext);
    connect(ui_.nextFromDate, &QPushButton::clicked, this,
            [this] { ShowPage(WizardPage::Counters); });
    connect(ui_.counterNext, &QPushButton::clicked, this, [this] { ShowPage(WizardPage::Script); });
    connect(ui_.testButton, &QPushButton::clicked, this, &TAddFeature::TestScript);
    connect(ui_.saveButton, &QPushButton::clicked, this, &TAddFeature::Save);
}

// ------------------------------------------------------------ pages

void TAddFeature::SetCaptureHelper(CaptureHelper helper) {
    captureHelper_ = std::move(helper);
    auto* model = qobject_cast<QStandardItemModel*>(ui_.helperBox->model());
    QStandardItem* automatic = model ? model->item(0) : nullptr;
    if (automatic) {
        automatic->setEnabled(captureHelper_ != nullptr);
        automatic->setToolTip(captureHelper_ ? QString() : tr(kHelperMissing));
    }
    ui_.helperBox->setToolTip(captureHelper_ ? QString() : tr(kHelperMissing));
    ui_.helperBox->setCurrentIndex(captureHelper_ ? 0 : 1);
    // setCurrentIndex sends its signal only when the index changes, so the Start page is brought
    // in line by a direct call. If the signal came too, the second run sets the same states.
    HelperChanged();
}

// Going back to the automatic path ticks processUrl again, even if the user had cleared it before.
// processDate keeps its value while disabled, and ProcessDay still reads it for tests.
void TAddFeature::HelperChanged() {
    const bool manual = Manual();
    ui_.processUrl->setChecked(!manual);
    ui_.processUrl->setEnabled(!manual);
    ui_.processDate->setEnabled(!manual);
    UpdateStartRules();
}

WizardPage TAddFeature::CurrentPage() const {
    return static_cast<WizardPage>(pages_->currentIndex());
}

bool TAddFeature::PageVisible(WizardPage page) const {
    return pages_->isTabVisible(static_cast<int>(page));
}

// Reveals a tab but hides none: the pages passed on the way stay visible, and TitleBack relies on
// that to find the content page again.
void TAddFeature::ShowPage(WizardPage page) {
    HideSourcePanel();
    const int index = static_cast<int>(page);
    // Without the flag the currentChanged handler would take this for a user's click and return to
    // the old shownIndex_.
    switching_ = true;
    pages_->setTabVisible(index, true);
    pages_->setCurrentIndex(index);
    shownIndex_ = index;
    switching_ = false;
    // The test results belong to the script they tried.
    if (page != WizardPage::Script) ui_.testPane->hide();
    // Enter presses Next on the Start page and Save on the Script page.
    ui_.nextButton->setDefault(page == WizardPage::Start);
    ui_.saveButton->setDefault(page == WizardPage::Script);
}

void TAddFeature::HidePage(WizardPage page) {
    // Hiding the current tab makes QTabWidget pick another one, and the flag stops the handler
    // from undoing that. shownIndex_ still names the hidden page afterwards, so a call to ShowPage
    // has to follow.
    switching_ = true;
    pages_->setTabVisible(static_cast<int>(page), false);
    switching_ = false;
}

void TAddFeature::HideSourcePanel() {
    for (QPushButton* toggle : findChildren<QPushButton*>()) {
        // Any checkable push button in the dialog is taken for a panel toggle, so one added for
        // another purpose would be released here too.
        if (!toggle->isCheckable() || !toggle->isChecked()) continue;
        const QSignalBlocker block(toggle);
        toggle->setChecked(false);
    }
    sourcePanel_->hide();
}

void TAddFeature::ShowPanel(QPushButton* pressed, const QString& text) {
    if (!pressed->isChecked()) {
        HideSourcePanel();
        return;
    }
    // One toggle down at a time: the panel shows what the last one asked.
    for (QPushButton* toggle : findChildren<QPushButton*>()) {
        if (toggle == pressed || !toggle->isCheckable() || !toggle->isChecked()) continue;
        // Unblocked, the other button's signal would call ShowPanel for it, whose HideSourcePanel
        // would also release the pressed button, and the panel would then open with no button
        // down.
        const QSignalBlocker block(toggle);
        toggle->setChecked(false);
    }
    sourceCode_->setPlainText(text);
    sourcePanel_->show();
}

// The index in the box is used as the enum value, and ApplyCapture sets the box by the same rule,
// so the entries must keep the order of WizardContentType.
WizardContentType TAddFeature::ContentType() const {
    return static_cast<WizardContentType>(ui_.contentType->currentIndex());
}

bool TAddFeature::Manual() const {
    return ui_.helperBox->currentIndex() == 1;
}

DayNumber TAddFeature::ProcessDay() const {
    return DayOfDate(ui_.processDate->date());
}

void TAddFeature::UpdateStartRules() {
    ui_.nextButton->setEnabled(StartNextEnabled(Manual(), ContentType()));
}

// Works out all four buttons on every call, so a caller need not say which edit changed. Code that
// changes objectHtml_ has to call this itself, as no signal tells of it.
void TAddFeature::UpdateContentNext() {
    const WizardContentPages p = ui_.ContentPages(objectHtml_);
    ui_.nextFromText->setEnabled(ContentNextEnabled(WizardPage::TextHtml, p));
    ui_.nextFromImage->setEnabled(ContentNextEnabled(WizardPage::Image, p));
    ui_.nextFromParsedImage->setEnabled(ContentNextEnabled(WizardPage::ParsedImage, p));
    ui_.nextFromObject->setEnabled(ContentNextEnabled(WizardPage::Object, p));
}

void TAddFeature::UpdateDatesNext() {
    ui_.nextFromDate->setEnabled(DatesNextEnabled(ui_.FeaturesDays()));
}

// ------------------------------------------------------------ commands

void TAddFeature::StartNext() {
    if (!Manual() && captureHelper_) {
        // The wizard stays shown under the helper: hiding a dialog that
        // runs modally would end its modal loop and so close it.
        const std::optional<CaptureResult> capture = captureHelper_(
            ProcessDay(), ui_.processUrl->isChecked(), WantedCaptureKind(ContentType()));
        // A cancelled or unusable capture leaves the user on the Start page.
        if (!capture || !ApplyCapture(*capture)) return;
    }
    // Read only now, because ApplyCapture may have moved the box to the kind that was really
    // captured.
    const WizardPage page = ContentPageFor(ContentType());
    if (page == WizardPage::Start) return;
    ShowPage(page);
    UpdateContentNext();
}

// Goes in three steps: ContentTypeForCapture settles whether the kind is usable, the page's source
// is downloaded if SourceToFetch asks for it, and ProcessCapture turns the lot into a CaptureFill.
// The controls are touched only after the last step has succeeded, which is why both false returns
// leave the form as it was.
bool TAddFeature::ApplyCapture(const CaptureResult& capture) {
    const std::optional<WizardContentType> type =
        ContentTypeForCapture(capture.Kind, ContentType());
    if (!type) return false;
    std::optional<std::string> fetched;
    if (const std::optional<SourceFetch> fetch = SourceToFetch(capture, *type))
        fetched = DownloadSourceWithStatus(this, *fetch, dm_.Settings());
    const std::optional<CaptureFill> fill =
        ProcessCapture(capture, ContentType(), ProcessDay(), fetched);
    if (!fill) return false;

    ui_.contentType->setCurrentIndex(static_cast<int>(fill->ContentType));
    ui_.processUrl->setChecked(fill->ProcessURL);
    ui_.titleEdit->setText(Q(fill->Title));
    ui_.authorNameEdit->setText(Q(fill->Author));
    // Has to come after setText, whose textChanged handler sets the same button by whether the
    // title is empty; the fill's own answer must be the last.
    ui_.titleNext->setEnabled(fill->TitleNextEnabled);
    pageSource_ = fill->PageSource;
    ui_.viewSource->setEnabled(true);
    ui_.viewSource2->setEnabled(true);
    switch (ContentPageFor(fill->ContentType)) {
        case WizardPage::Image:
            ui_.imageUrlEdit->setText(Q(fill->Url));
            ui_.imageReferrerEdit->setText(Q(fill->Referrer));
            break;
        case WizardPage::Object:
            ui_.objUrlEdit->setText(Q(fill->Url));
            ui_.objReferrerEdit->setText(Q(fill->Referrer));
            objectHtml_ = fill->ObjectHtml;
            break;
        case WizardPage::TextHtml:
            ui_.urlEdit->setText(Q(fill->Url));
            ui_.referrerEdit->setText(Q(fill->Referrer));
            ui_.ignoreBefore->setText(Q(fill->IgnoreBefore));
            ui_.ignoreAfter->setText(Q(fill->IgnoreAfter));
            break;
        case WizardPage::ParsedImage:
            ui_.parsedImageUrlEdit->setText(Q(fill->Url));
            ui_.parsedImageReferrerEdit->setText(Q(fill->Referrer));
            ui_.ignoreBefore2->setText(Q(fill->IgnoreBefore));
            ui_.ignoreAfter2->setText(Q(fill->IgnoreAfter));
            ui_.imageMatch->setText(Q(fill->ImageMatch));
            break;
        default:
            break;
    }
    captured_ = true;
    // The setText calls above are not enough: objectHtml_ is set after them and has no signal, and
    // an edit given the text it already holds sends none.
    UpdateContentNext();
    return true;
}

// Makes the script afresh on each press, so going back and pressing Next again replaces changes
// the user made in the script box.
void TAddFeature::ContentNext() {
    const WizardContentPages p = ui_.ContentPages(objectHtml_);
    HideSourcePanel();
    ui_.shownScript = GenerateWizardScript(ContentType(), p);
    ui_.outputScript->setPlainText(Q(ui_.shownScript));
    ShowPage(WizardPage::TitleAuthor);
}

// Moving on to the title leaves the content page visible, so the first visible one of the four is
// where the user came from: after an Image page, Back leads to Image. Start is the fallback when
// none is visible.
void TAddFeature::TitleBack() {
    HidePage(WizardPage::TitleAuthor);
    for (WizardPage page :
         {WizardPage::TextHtml, WizardPage::Image, WizardPage::ParsedImage, WizardPage::Object}) {
        if (PageVisible(page)) {
            ShowPage(page);
            return;
        }
    }
    ShowPage(WizardPage::Start);
}

void TAddFeature::Save() {
    const WizardSaveForm form = ui_.SaveForm();
    Content_Info info = NewWizardBookmark(form, TheClock().Today());
    try {
        dm_.SaveContent(info);
    } catch (const std::exception& e) {
        LogLineTo(kSaveFailed + std::string(e.what()), kLogError, PW_HERE);
        QMessageBox::warning(this, tr(kCaption),
                             tr(kSaveFailed) + QString::fromStdString(e.what()));
        // The wizard stays open with its entries, so the user can try Save again.
        return;
    }
    // Once this is not 0, reject no longer asks about discarding.
    savedId_ = info.id;
    accept();
}

void TAddFeature::reject() {
    if (savedId_ == 0 && (captured_ || edited_)) {
        QMessageBox box(QMessageBox::Question, tr(kCaption), tr(kDiscardQuestion),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName("DiscardQuestion");
        // No is both the default and the Escape answer, so a second Escape pressed out of habit
        // keeps the wizard open.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) return;
    }
    QDialog::reject();
}

void TAddFeature::TestScript() {
    // One trial at a time: testRun_ is held until ShowTestResult resets it.
    if (testRun_) return;
    const WizardSaveForm form = ui_.SaveForm();
    SingleScriptRequest request;
    request.places = ScriptPlaces{TheStartup().AppFolder, TheStartup().ExePath};
    request.info = NewWizardBookmark(form, TheClock().Today());
    // Tried on the Start page's date, whatever days the bookmark runs on.
    request.info.FeaturesDays |= kFeaturesAnyDay;
    request.info.OffsetDays = 0;
    // The same day at both ends makes the trial a single day's run.
    request.first = request.last = ProcessDay();
    request.trial = true;
    // Each test writes into a fresh folder in the program's private
    // temporary folder; it goes with the wizard.
    QString temp = Q(TheStartup().TempFolder);
    if (temp.isEmpty() || !QDir(temp).exists()) temp = QDir::tempPath();
    // Qt replaces the XXXXXX to get a new name. The assignment also deletes the folder of the test
    // before, which no run uses any more because of the check at the top.
    testFolder_ = std::make_unique<QTemporaryDir>(QDir(temp).filePath("test-XXXXXX"));
    // Returns before testRun_ is set and the button disabled, so Test can be pressed again.
    if (!testFolder_->isValid()) {
        ui_.testPane->show();
        ui_.testLog->setPlainText(tr(kNoTestFolder) + testFolder_->errorString());
        return;
    }
    request.trialFolder = S(testFolder_->path()) + "/%TITLE%/";

    ui_.testPane->show();
    ui_.testPicture->clear();
    ui_.testOutput->clear();
    ui_.testLog->setPlainText(tr(kTesting));
    ui_.testButton->setEnabled(false);
    testRun_ = std::make_unique<SingleScriptRun>(mainThread_, dm_, log_);
    // The end is reported through a call queued on this dialog, and Qt drops such a call if the
    // dialog is destroyed first.
    testRun_->Start(
        request, [this](const LogLine& line) { ui_.testLog->appendPlainText(Q(line.fileText)); },
        [this] {
            // The processor waits inside this call: finish once it has gone on.
            QMetaObject::invokeMethod(this, &TAddFeature::ShowTestResult, Qt::QueuedConnection);
        });
}

void TAddFeature::ShowTestResult() {
    // Copied out first, as the reset below destroys the run that gave them.
    std::vector<SingleScriptItem> items =
        testRun_ ? testRun_->Items() : std::vector<SingleScriptItem>{};
    testRun_.reset();
    ui_.testButton->setEnabled(true);
    if (items.empty()) {
        ui_.testLog->appendPlainText(tr(kNothingFetched));
        return;
    }
    ui_.testLog->appendPlainText(items.size() == 1 ? tr(kFetchedOne)
                                                   : tr(kFetchedMany, nullptr, int(items.size())));
    // Just the last item is shown; earlier ones appear in the count alone.
    const SingleScriptItem& item = items.back();
    if (!item.file.empty()) {
        // A file that is no readable picture gives a null image, and the picture label then stays
        // cleared as TestScript left it.
        QImageReader reader(Q(item.file));
        const QImage picture = reader.read();
        if (!picture.isNull()) {
            // For example, a 1200 x 600 picture in a 300 x 300 label is shown at 300 x 150.
            QPixmap shown = QPixmap::fromImage(picture);
            // A large picture is shrunk to the pane; a small one stays as it is.
            if (shown.width() > ui_.testPicture->width() ||
                shown.height() > ui_.testPicture->height())
                shown = shown.scaled(ui_.testPicture->size(), Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
            ui_.testPicture->setPixmap(shown);
            // Records the size before shrinking, which the pixmap no longer tells.
            ui_.testPicture->setProperty("pictureSize", picture.size());
        }
    }
    ui_.testOutput->setHtml(Q(item.output));
}

}  // namespace pw
