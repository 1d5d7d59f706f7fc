#include "gui/authoring/add_bookmark_wizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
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
#include "gui/authoring/source_download.h"
#include "gui/shell/qt_values.h"

namespace pw {

namespace {

constexpr const char* kCaption = "Add Bookmark Wizard";
constexpr const char* kHelperAutomatic = "Yes, Automatic is easier!";
constexpr const char* kHelperManual = "No, I want to do it manually.";
constexpr const char* kHelperMissing =
    "The capture helper is not available yet: choose the manual path and type the addresses.";
constexpr const char* kTestHint =
    "Runs the script once for the date of the Start page and shows what it fetched; nothing "
    "is stored.";
constexpr const char* kTesting = "Testing the script...";
constexpr const char* kNoTestFolder = "No folder for the test's files: ";
constexpr const char* kNothingFetched = "The script fetched nothing.";
constexpr const char* kFetchedOne = "The script fetched 1 item.";
constexpr const char* kFetchedMany = "The script fetched %1 items.";
constexpr const char* kSaveFailed = "The bookmark could not be saved: ";
// The source panel adds this much to the form's height.
constexpr int kSourcePanelHeight = 170;
constexpr int kPageWidth = 640;

const char* const kPageNames[] = {"Start",       "TextHtml", "Image",    "ParsedImage", "Object",
                                  "TitleAuthor", "Dates",    "Counters", "Script"};

QLabel* Label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLineEdit* Edit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QComboBox* List(const char* name, const QStringList& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentIndex(0);
    return box;
}

}  // namespace

TAddFeature::TAddFeature(TDM& dm, ErrorLog& log, QWidget* parent)
    : QDialog(parent), dm_(dm), log_(log) {
    setObjectName("TAddFeature");
    setWindowTitle(kCaption);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl");
    pages_->setFixedWidth(kPageWidth);
    pages_->setMinimumHeight(330);
    layout->addWidget(pages_);

    BuildStart();
    BuildTextHtml();
    BuildImage();
    BuildParsedImage();
    BuildObject();
    BuildTitleAuthor();
    BuildDates();
    BuildCounters();
    BuildScript();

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
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CancelButton");
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    // Only the wizard changes pages: a change the user starts is undone.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        if (switching_ || index == shownIndex_) return;
        switching_ = true;
        pages_->setCurrentIndex(shownIndex_);
        switching_ = false;
    });

    for (int i = 1; i < 9; ++i) pages_->setTabVisible(i, false);
    ShowPage(WizardPage::Start);
    UpdateStartRules();
}

TAddFeature::~TAddFeature() = default;

// ------------------------------------------------------------ building

QWidget* TAddFeature::AddPage(WizardPage page, const QString& caption) {
    auto* widget = new QWidget(pages_);
    widget->setObjectName(kPageNames[static_cast<int>(page)]);
    pages_->addTab(widget, caption);
    page_[static_cast<int>(page)] = widget;
    return widget;
}

QPushButton* TAddFeature::NavButton(QWidget* page, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, page);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QPushButton* TAddFeature::ToggleButton(QWidget* page, const char* name, const QString& caption) {
    QPushButton* button = NavButton(page, name, caption);
    button->setCheckable(true);
    return button;
}

namespace {

// The row of buttons at the foot of a page: toggles on the left, Back and
// Next on the right.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> left,
                       std::initializer_list<QPushButton*> right) {
    auto* row = new QHBoxLayout;
    for (QPushButton* b : left) row->addWidget(b);
    row->addStretch(1);
    for (QPushButton* b : right) row->addWidget(b);
    return row;
}

}  // namespace

void TAddFeature::BuildStart() {
    QWidget* page = AddPage(WizardPage::Start, "Start");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label("Would you like the Automatic Helper to Run:", page));
    helperBox_ = List("HelperBox", {kHelperAutomatic, kHelperManual}, page);
    layout->addWidget(helperBox_);
    layout->addSpacing(8);
    layout->addWidget(Label("What type of Content is this Feature:", page));
    QStringList types;
    for (const std::string& name : ContentTypeNames()) types << Q(name);
    contentType_ = List("ContentType", types, page);
    layout->addWidget(contentType_);
    layout->addSpacing(8);
    auto* dateRow = new QHBoxLayout;
    processUrl_ = new QCheckBox("Process URL's for Date Codes using:", page);
    processUrl_->setObjectName("ProcessURL");
    processUrl_->setChecked(true);
    processDate_ = new QDateEdit(DateOfDay(TheClock().Today()), page);
    processDate_->setObjectName("ProcessDate");
    processDate_->setDisplayFormat("M/d/yyyy");
    processDate_->setCalendarPopup(true);
    dateRow->addWidget(processUrl_);
    dateRow->addWidget(processDate_);
    dateRow->addStretch(1);
    layout->addLayout(dateRow);
    layout->addStretch(1);
    nextButton_ = NavButton(page, "NextButton", "&Next");
    layout->addLayout(ButtonRow({}, {nextButton_}));

    connect(helperBox_, &QComboBox::currentIndexChanged, this, &TAddFeature::HelperChanged);
    // Until a helper is attached only the manual path works.
    SetCaptureHelper(nullptr);
    connect(contentType_, &QComboBox::currentIndexChanged, this, [this] { UpdateStartRules(); });
    connect(nextButton_, &QPushButton::clicked, this, &TAddFeature::StartNext);
}

void TAddFeature::BuildTextHtml() {
    QWidget* page = AddPage(WizardPage::TextHtml, "Text && HTML");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        Label("This is address of the page that contains the Text or HTML that you want :", page));
    urlEdit_ = Edit("URLEdit", page);
    layout->addWidget(urlEdit_);
    layout->addWidget(Label("This is the address of the page that linked to this page:", page));
    referrerEdit_ = Edit("ReferrerEdit", page);
    layout->addWidget(referrerEdit_);
    layout->addSpacing(6);
    layout->addWidget(
        Label("This will allow you to filter out sections of the document you don't want.", page));
    auto* grid = new QGridLayout;
    textBeforeBox_ = List("TextBeforeBox", {"First", "Last"}, page);
    ignoreBefore_ = Edit("IgnoreBefore", page);
    textAfterBox_ = List("TextAfterBox", {"Last", "First"}, page);
    ignoreAfter_ = Edit("IgnoreAfter", page);
    grid->addWidget(Label("Ignore everything before:", page), 0, 0, 1, 2);
    grid->addWidget(textBeforeBox_, 1, 0);
    grid->addWidget(ignoreBefore_, 1, 1);
    grid->addWidget(Label("Ignore everything after:", page), 2, 0, 1, 2);
    grid->addWidget(textAfterBox_, 3, 0);
    grid->addWidget(ignoreAfter_, 3, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    QPushButton* codes = ToggleButton(page, "CodesButton", "Codes");
    viewSource_ = ToggleButton(page, "ViewSourceButton", "View Source");
    viewSource_->setEnabled(false);
    QPushButton* back = NavButton(page, "BackButton", "&Back");
    nextFromText_ = NavButton(page, "NextFromText", "&Next");
    layout->addLayout(ButtonRow({codes, viewSource_}, {back, nextFromText_}));

    connect(codes, &QPushButton::toggled, this,
            [this, codes] { ShowPanel(codes, Q(std::string(CodesHelpText()))); });
    connect(viewSource_, &QPushButton::toggled, this,
            [this] { ShowPanel(viewSource_, Q(pageSource_)); });
    connect(urlEdit_, &QLineEdit::textChanged, this, &TAddFeature::UpdateContentNext);
    connect(back, &QPushButton::clicked, this, [this] {
        HidePage(WizardPage::TextHtml);
        ShowPage(WizardPage::Start);
    });
    connect(nextFromText_, &QPushButton::clicked, this, &TAddFeature::ContentNext);
}

void TAddFeature::BuildImage() {
    QWidget* page = AddPage(WizardPage::Image, "Image");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label("This is the address of the image:", page));
    imageUrlEdit_ = Edit("ImageURLEdit", page);
    layout->addWidget(imageUrlEdit_);
    layout->addWidget(Label("This is address of the page that contains the image above:", page));
    imageReferrerEdit_ = Edit("ImageReferrerEdit", page);
    layout->addWidget(imageReferrerEdit_);
    layout->addSpacing(6);
    auto* extLabel = new QLabel(
        "Some images change there extension different times during the week.  Leave this "
        "disabled unless you\nare sure that the extension changes.",
        page);
    layout->addWidget(extLabel);
    imageExtBox_ = List("ImageExtBox", {"Disabled", "Enabled"}, page);
    auto* extRow = new QHBoxLayout;
    extRow->addWidget(imageExtBox_);
    extRow->addStretch(1);
    layout->addLayout(extRow);
    layout->addStretch(1);
    QPushButton* codes = ToggleButton(page, "ImageCodeButton", "Codes");
    QPushButton* back = NavButton(page, "Button3", "&Back");
    nextFromImage_ = NavButton(page, "NextFromImage", "&Next");
    layout->addLayout(ButtonRow({codes}, {back, nextFromImage_}));

    connect(codes, &QPushButton::toggled, this,
            [this, codes] { ShowPanel(codes, Q(std::string(CodesHelpText()))); });
    connect(imageUrlEdit_, &QLineEdit::textChanged, this, &TAddFeature::UpdateContentNext);
    connect(back, &QPushButton::clicked, this, [this] {
        HidePage(WizardPage::Image);
        ShowPage(WizardPage::Start);
    });
    connect(nextFromImage_, &QPushButton::clicked, this, &TAddFeature::ContentNext);
}

void TAddFeature::BuildParsedImage() {
    QWidget* page = AddPage(WizardPage::ParsedImage, "Parsed Image");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        Label("This is address of the page that contains the Image that you want :", page));
    parsedImageUrlEdit_ = Edit("ParsedImageURLEdit", page);
    layout->addWidget(parsedImageUrlEdit_);
    layout->addWidget(Label("This is the address of the page that linked to this page:", page));
    parsedImageReferrerEdit_ = Edit("ParsedImageReferrerEdit", page);
    layout->addWidget(parsedImageReferrerEdit_);
    auto* grid = new QGridLayout;
    imageBeforeBox_ = List("ImageBeforeBox", {"First", "Last"}, page);
    ignoreBefore2_ = Edit("IgnoreBefore2", page);
    imageAfterBox_ = List("ImageAfterBox", {"Last", "First"}, page);
    ignoreAfter2_ = Edit("IgnoreAfter2", page);
    grid->addWidget(Label("Ignore everything before the:", page), 0, 0, 1, 2);
    grid->addWidget(imageBeforeBox_, 1, 0);
    grid->addWidget(ignoreBefore2_, 1, 1);
    grid->addWidget(Label("Ignore everything after the:", page), 2, 0, 1, 2);
    grid->addWidget(imageAfterBox_, 3, 0);
    grid->addWidget(ignoreAfter2_, 3, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addWidget(Label("Look for an Image that Matches:", page));
    imageMatch_ = Edit("ImageMatch", page);
    layout->addWidget(imageMatch_);
    layout->addStretch(1);
    QPushButton* codes = ToggleButton(page, "ParsedCodeButton", "Codes");
    viewSource2_ = ToggleButton(page, "ViewSourceButton2", "View Source");
    viewSource2_->setEnabled(false);
    QPushButton* back = NavButton(page, "Button9", "&Back");
    nextFromParsedImage_ = NavButton(page, "NextFromParsedImage", "&Next");
    layout->addLayout(ButtonRow({codes, viewSource2_}, {back, nextFromParsedImage_}));

    connect(codes, &QPushButton::toggled, this,
            [this, codes] { ShowPanel(codes, Q(std::string(CodesHelpText()))); });
    connect(viewSource2_, &QPushButton::toggled, this,
            [this] { ShowPanel(viewSource2_, Q(pageSource_)); });
    connect(parsedImageUrlEdit_, &QLineEdit::textChanged, this, &TAddFeature::UpdateContentNext);
    connect(imageMatch_, &QLineEdit::textChanged, this, &TAddFeature::UpdateContentNext);
    connect(back, &QPushButton::clicked, this, [this] {
        HidePage(WizardPage::ParsedImage);
        ShowPage(WizardPage::Start);
    });
    connect(nextFromParsedImage_, &QPushButton::clicked, this, &TAddFeature::ContentNext);
}

void TAddFeature::BuildObject() {
    QWidget* page = AddPage(WizardPage::Object, "Object");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label("This is the address of the object or applet:", page));
    objUrlEdit_ = Edit("ObjURLEdit", page);
    layout->addWidget(objUrlEdit_);
    layout->addWidget(
        Label("This is address of the page that contains the object or applet above:", page));
    objReferrerEdit_ = Edit("ObjReferrerEdit", page);
    layout->addWidget(objReferrerEdit_);
    layout->addStretch(1);
    QPushButton* codes = ToggleButton(page, "ObjectCodeButton", "Codes");
    QPushButton* back = NavButton(page, "Button5", "&Back");
    nextFromObject_ = NavButton(page, "NextFromObject", "&Next");
    layout->addLayout(ButtonRow({codes}, {back, nextFromObject_}));

    connect(codes, &QPushButton::toggled, this,
            [this, codes] { ShowPanel(codes, Q(std::string(CodesHelpText()))); });
    connect(objUrlEdit_, &QLineEdit::textChanged, this, &TAddFeature::UpdateContentNext);
    connect(back, &QPushButton::clicked, this, [this] {
        HidePage(WizardPage::Object);
        ShowPage(WizardPage::Start);
    });
    connect(nextFromObject_, &QPushButton::clicked, this, &TAddFeature::ContentNext);
}

void TAddFeature::BuildTitleAuthor() {
    QWidget* page = AddPage(WizardPage::TitleAuthor, "Title && Author");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label("Please type in the Title of this new Bookmark:", page));
    titleEdit_ = Edit("TitleEdit", page);
    titleEdit_->setMaxLength(128);
    layout->addWidget(titleEdit_);
    layout->addSpacing(8);
    layout->addWidget(Label("Please type in the Author of this new Bookmark:", page));
    authorNameEdit_ = Edit("AuthorNameEdit", page);
    layout->addWidget(authorNameEdit_);
    layout->addStretch(1);
    QPushButton* back = NavButton(page, "TitleBack", "&Back");
    titleNext_ = NavButton(page, "TitleNext", "&Next");
    titleNext_->setEnabled(false);
    layout->addLayout(ButtonRow({}, {back, titleNext_}));

    connect(titleEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { titleNext_->setEnabled(!text.isEmpty()); });
    connect(back, &QPushButton::clicked, this, &TAddFeature::TitleBack);
    connect(titleNext_, &QPushButton::clicked, this, [this] { ShowPage(WizardPage::Dates); });
}

void TAddFeature::BuildDates() {
    QWidget* page = AddPage(WizardPage::Dates, "Dates");
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    archiveDaysEdit_ = Edit("ArchiveDaysEdit", page);
    archiveDaysEdit_->setText("14");
    offsetDaysEdit_ = Edit("OffsetDaysEdit", page);
    offsetDaysEdit_->setText("0");
    grid->addWidget(Label("The number of days the Feature is Archived:", page), 0, 0);
    grid->addWidget(archiveDaysEdit_, 0, 1);
    grid->addWidget(Label("Offset Days in the Past this Feature Ran:", page), 1, 0);
    grid->addWidget(offsetDaysEdit_, 1, 1);
    grid->setColumnStretch(0, 1);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addWidget(Label("What days is this content available:", page));
    const char* names[8] = {"SundayCheckbox",    "MondayCheckbox",   "TuesdayCheckbox",
                            "WednesdayCheckbox", "ThursdayCheckbox", "FridayCheckbox",
                            "SaturdayCheckbox",  "RandomCheckbox"};
    const char* captions[8] = {"Sun", "Mon", "Tues", "Wed", "Thur", "Fri", "Sat", "Random"};
    auto* days = new QHBoxLayout;
    for (int i = 0; i < 8; ++i) {
        dayBoxes_[i] = new QCheckBox(captions[i], page);
        dayBoxes_[i]->setObjectName(names[i]);
        dayBoxes_[i]->setChecked(i < 7);
        days->addWidget(dayBoxes_[i]);
        connect(dayBoxes_[i], &QCheckBox::toggled, this, &TAddFeature::UpdateDatesNext);
    }
    days->addStretch(1);
    layout->addLayout(days);
    layout->addStretch(1);
    QPushButton* back = NavButton(page, "DateBack", "&Back");
    nextFromDate_ = NavButton(page, "NextFromDate", "&Next");
    layout->addLayout(ButtonRow({}, {back, nextFromDate_}));

    connect(back, &QPushButton::clicked, this, [this] {
        HidePage(WizardPage::Dates);
        ShowPage(WizardPage::TitleAuthor);
    });
    connect(nextFromDate_, &QPushButton::clicked, this, [this] { ShowPage(WizardPage::Counters); });
}

void TAddFeature::BuildCounters() {
    QWidget* page = AddPage(WizardPage::Counters, "Counters");
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    counterStartEdit_ = Edit("CounterStartEdit", page);
    counterStartEdit_->setText("0");
    row->addWidget(Label("If the script or urls use a counter this is the starting number:", page),
                   1);
    row->addWidget(counterStartEdit_);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addWidget(
        new QLabel("The counter will automatically increment if the download succeeds.  \nHowever, "
                   "if you want the counter to increment regardless; enable the below checkbox.",
                   page));
    incrementCounter_ =
        new QCheckBox("Counter increments even if failed to download content.", page);
    incrementCounter_->setObjectName("IncrementCounter");
    layout->addWidget(incrementCounter_);
    layout->addStretch(1);
    QPushButton* back = NavButton(page, "CounterBack", "&Back");
    QPushButton* next = NavButton(page, "CounterNext", "&Next");
    layout->addLayout(ButtonRow({}, {back, next}));

    connect(back, &QPushButton::clicked, this, [this] {
        HidePage(WizardPage::Counters);
        ShowPage(WizardPage::Dates);
    });
    connect(next, &QPushButton::clicked, this, [this] { ShowPage(WizardPage::Script); });
}

void TAddFeature::BuildScript() {
    QWidget* page = AddPage(WizardPage::Script, "Script");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label(
        "Control Script (This script is generated by the information you put in the prior tabs):",
        page));
    outputScript_ = new QPlainTextEdit(page);
    outputScript_->setObjectName("OutputScript");
    outputScript_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(outputScript_, 1);

    // What the Test button found: the picture or page it fetched beside
    // the log lines of its run. Hidden until the first test.
    testPane_ = new QWidget(page);
    testPane_->setObjectName("TestPane");
    auto* paneLayout = new QHBoxLayout(testPane_);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    testPicture_ = new QLabel(testPane_);
    testPicture_->setObjectName("TestPicture");
    testPicture_->setAlignment(Qt::AlignCenter);
    testPicture_->setMinimumSize(160, 120);
    testPicture_->setFrameShape(QFrame::StyledPanel);
    testOutput_ = new QTextBrowser(testPane_);
    testOutput_->setObjectName("TestOutput");
    testOutput_->setOpenLinks(false);
    testLog_ = new QPlainTextEdit(testPane_);
    testLog_->setObjectName("TestLog");
    testLog_->setReadOnly(true);
    paneLayout->addWidget(testPicture_, 1);
    paneLayout->addWidget(testOutput_, 1);
    paneLayout->addWidget(testLog_, 1);
    testPane_->setFixedHeight(140);
    testPane_->hide();
    layout->addWidget(testPane_);

    QPushButton* codes = ToggleButton(page, "ScriptCodeButton", "Codes");
    testButton_ = NavButton(page, "TestButton", "&Test");
    testButton_->setToolTip(kTestHint);
    QPushButton* back = NavButton(page, "ScriptBack", "&Back");
    saveButton_ = NavButton(page, "Button8", "&Save");
    layout->addLayout(ButtonRow({codes, testButton_}, {back, saveButton_}));

    connect(codes, &QPushButton::toggled, this,
            [this, codes] { ShowPanel(codes, Q(std::string(CodesHelpText()))); });
    connect(testButton_, &QPushButton::clicked, this, &TAddFeature::TestScript);
    // Back skips the Counters page.
    connect(back, &QPushButton::clicked, this, [this] {
        HidePage(WizardPage::Script);
        ShowPage(WizardPage::Dates);
    });
    connect(saveButton_, &QPushButton::clicked, this, &TAddFeature::Save);
}

// ------------------------------------------------------------ pages

void TAddFeature::SetCaptureHelper(CaptureHelper helper) {
    captureHelper_ = std::move(helper);
    auto* model = qobject_cast<QStandardItemModel*>(helperBox_->model());
    QStandardItem* automatic = model ? model->item(0) : nullptr;
    if (automatic) {
        automatic->setEnabled(captureHelper_ != nullptr);
        automatic->setToolTip(captureHelper_ ? QString() : kHelperMissing);
    }
    helperBox_->setToolTip(captureHelper_ ? QString() : kHelperMissing);
    helperBox_->setCurrentIndex(captureHelper_ ? 0 : 1);
    HelperChanged();
}

void TAddFeature::HelperChanged() {
    const bool manual = Manual();
    processUrl_->setChecked(!manual);
    processUrl_->setEnabled(!manual);
    processDate_->setEnabled(!manual);
    UpdateStartRules();
}

WizardPage TAddFeature::CurrentPage() const {
    return static_cast<WizardPage>(pages_->currentIndex());
}

bool TAddFeature::PageVisible(WizardPage page) const {
    return pages_->isTabVisible(static_cast<int>(page));
}

void TAddFeature::ShowPage(WizardPage page) {
    HideSourcePanel();
    const int index = static_cast<int>(page);
    switching_ = true;
    pages_->setTabVisible(index, true);
    pages_->setCurrentIndex(index);
    shownIndex_ = index;
    switching_ = false;
    // The test results belong to the script they tried.
    if (page != WizardPage::Script) testPane_->hide();
    // Enter presses Next on the Start page and Save on the Script page.
    nextButton_->setDefault(page == WizardPage::Start);
    saveButton_->setDefault(page == WizardPage::Script);
}

void TAddFeature::HidePage(WizardPage page) {
    switching_ = true;
    pages_->setTabVisible(static_cast<int>(page), false);
    switching_ = false;
}

void TAddFeature::HideSourcePanel() {
    for (QPushButton* toggle : findChildren<QPushButton*>()) {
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
        const QSignalBlocker block(toggle);
        toggle->setChecked(false);
    }
    sourceCode_->setPlainText(text);
    sourcePanel_->show();
}

WizardContentType TAddFeature::ContentType() const {
    return static_cast<WizardContentType>(contentType_->currentIndex());
}

bool TAddFeature::Manual() const {
    return helperBox_->currentIndex() == 1;
}

DayNumber TAddFeature::ProcessDay() const {
    return DayOfDate(processDate_->date());
}

void TAddFeature::UpdateStartRules() {
    nextButton_->setEnabled(StartNextEnabled(Manual(), ContentType()));
}

namespace {

WizardContentPages ReadPages(QLineEdit* url, QLineEdit* referrer, QComboBox* before,
                             QLineEdit* ignoreBefore, QComboBox* after, QLineEdit* ignoreAfter,
                             QLineEdit* imageUrl, QLineEdit* imageReferrer, QComboBox* ext,
                             QLineEdit* parsedUrl, QLineEdit* parsedReferrer, QComboBox* before2,
                             QLineEdit* ignoreBefore2, QComboBox* after2, QLineEdit* ignoreAfter2,
                             QLineEdit* match, QLineEdit* objUrl, QLineEdit* objReferrer,
                             const std::string& objectHtml) {
    WizardContentPages p;
    p.URLEdit = S(url->text());
    p.ReferrerEdit = S(referrer->text());
    p.TextBeforeLast = before->currentIndex() == 1;
    p.IgnoreBefore = S(ignoreBefore->text());
    p.TextAfterFirst = after->currentIndex() == 1;
    p.IgnoreAfter = S(ignoreAfter->text());
    p.ImageURLEdit = S(imageUrl->text());
    p.ImageReferrerEdit = S(imageReferrer->text());
    p.ImageExtEnabled = ext->currentIndex() == 1;
    p.ParsedImageURLEdit = S(parsedUrl->text());
    p.ParsedImageReferrerEdit = S(parsedReferrer->text());
    p.ImageBeforeLast = before2->currentIndex() == 1;
    p.IgnoreBefore2 = S(ignoreBefore2->text());
    p.ImageAfterFirst = after2->currentIndex() == 1;
    p.IgnoreAfter2 = S(ignoreAfter2->text());
    p.ImageMatch = S(match->text());
    p.ObjURLEdit = S(objUrl->text());
    p.ObjReferrerEdit = S(objReferrer->text());
    p.ObjectHtml = objectHtml;
    return p;
}

}  // namespace

void TAddFeature::UpdateContentNext() {
    const WizardContentPages p = ReadPages(
        urlEdit_, referrerEdit_, textBeforeBox_, ignoreBefore_, textAfterBox_, ignoreAfter_,
        imageUrlEdit_, imageReferrerEdit_, imageExtBox_, parsedImageUrlEdit_,
        parsedImageReferrerEdit_, imageBeforeBox_, ignoreBefore2_, imageAfterBox_, ignoreAfter2_,
        imageMatch_, objUrlEdit_, objReferrerEdit_, objectHtml_);
    nextFromText_->setEnabled(ContentNextEnabled(WizardPage::TextHtml, p));
    nextFromImage_->setEnabled(ContentNextEnabled(WizardPage::Image, p));
    nextFromParsedImage_->setEnabled(ContentNextEnabled(WizardPage::ParsedImage, p));
    nextFromObject_->setEnabled(ContentNextEnabled(WizardPage::Object, p));
}

void TAddFeature::UpdateDatesNext() {
    bool boxes[8];
    for (int i = 0; i < 8; ++i) boxes[i] = dayBoxes_[i]->isChecked();
    nextFromDate_->setEnabled(DatesNextEnabled(FeaturesDaysFromBoxes(boxes)));
}

// ------------------------------------------------------------ commands

void TAddFeature::StartNext() {
    if (!Manual() && captureHelper_) {
        // The wizard stays shown under the helper: hiding a dialog that
        // runs modally would end its modal loop and so close it.
        const std::optional<CaptureResult> capture = captureHelper_(
            ProcessDay(), processUrl_->isChecked(), WantedCaptureKind(ContentType()));
        if (!capture || !ApplyCapture(*capture)) return;
    }
    const WizardPage page = ContentPageFor(ContentType());
    if (page == WizardPage::Start) return;
    ShowPage(page);
    UpdateContentNext();
}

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

    contentType_->setCurrentIndex(static_cast<int>(fill->ContentType));
    processUrl_->setChecked(fill->ProcessURL);
    titleEdit_->setText(Q(fill->Title));
    authorNameEdit_->setText(Q(fill->Author));
    titleNext_->setEnabled(fill->TitleNextEnabled);
    pageSource_ = fill->PageSource;
    viewSource_->setEnabled(true);
    viewSource2_->setEnabled(true);
    switch (ContentPageFor(fill->ContentType)) {
        case WizardPage::Image:
            imageUrlEdit_->setText(Q(fill->Url));
            imageReferrerEdit_->setText(Q(fill->Referrer));
            break;
        case WizardPage::Object:
            objUrlEdit_->setText(Q(fill->Url));
            objReferrerEdit_->setText(Q(fill->Referrer));
            objectHtml_ = fill->ObjectHtml;
            break;
        case WizardPage::TextHtml:
            urlEdit_->setText(Q(fill->Url));
            referrerEdit_->setText(Q(fill->Referrer));
            ignoreBefore_->setText(Q(fill->IgnoreBefore));
            ignoreAfter_->setText(Q(fill->IgnoreAfter));
            break;
        case WizardPage::ParsedImage:
            parsedImageUrlEdit_->setText(Q(fill->Url));
            parsedImageReferrerEdit_->setText(Q(fill->Referrer));
            ignoreBefore2_->setText(Q(fill->IgnoreBefore));
            ignoreAfter2_->setText(Q(fill->IgnoreAfter));
            imageMatch_->setText(Q(fill->ImageMatch));
            break;
        default:
            break;
    }
    captured_ = true;
    UpdateContentNext();
    return true;
}

void TAddFeature::ContentNext() {
    const WizardContentPages p = ReadPages(
        urlEdit_, referrerEdit_, textBeforeBox_, ignoreBefore_, textAfterBox_, ignoreAfter_,
        imageUrlEdit_, imageReferrerEdit_, imageExtBox_, parsedImageUrlEdit_,
        parsedImageReferrerEdit_, imageBeforeBox_, ignoreBefore2_, imageAfterBox_, ignoreAfter2_,
        imageMatch_, objUrlEdit_, objReferrerEdit_, objectHtml_);
    HideSourcePanel();
    outputScript_->setPlainText(Q(GenerateWizardScript(ContentType(), p)));
    ShowPage(WizardPage::TitleAuthor);
}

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

namespace {

WizardSaveForm ReadSaveForm(QPlainTextEdit* script, QLineEdit* title, QLineEdit* author,
                            QLineEdit* archive, QLineEdit* offset, QLineEdit* counter,
                            QCheckBox* const days[8], QCheckBox* increment) {
    WizardSaveForm form;
    form.OutputScript = ScriptFromEditor(S(script->toPlainText()));
    form.TitleEdit = S(title->text());
    form.AuthorNameEdit = S(author->text());
    form.ArchiveDaysEdit = S(archive->text());
    form.OffsetDaysEdit = S(offset->text());
    form.CounterStartEdit = S(counter->text());
    for (int i = 0; i < 8; ++i) form.Days[i] = days[i]->isChecked();
    form.IncrementCounter = increment->isChecked();
    return form;
}

}  // namespace

void TAddFeature::Save() {
    const WizardSaveForm form =
        ReadSaveForm(outputScript_, titleEdit_, authorNameEdit_, archiveDaysEdit_, offsetDaysEdit_,
                     counterStartEdit_, dayBoxes_, incrementCounter_);
    Content_Info info = NewWizardBookmark(form, TheClock().Today());
    try {
        dm_.SaveContent(info);
    } catch (const std::exception& e) {
        LogLineTo(kSaveFailed + std::string(e.what()), kLogError, PW_HERE);
        QMessageBox::warning(this, kCaption, kSaveFailed + QString::fromStdString(e.what()));
        return;
    }
    savedId_ = info.id;
    accept();
}

void TAddFeature::TestScript() {
    if (testRun_) return;
    const WizardSaveForm form =
        ReadSaveForm(outputScript_, titleEdit_, authorNameEdit_, archiveDaysEdit_, offsetDaysEdit_,
                     counterStartEdit_, dayBoxes_, incrementCounter_);
    SingleScriptRequest request;
    request.places = ScriptPlaces{TheStartup().AppFolder, TheStartup().ExePath};
    request.info = NewWizardBookmark(form, TheClock().Today());
    // Tried on the Start page's date, whatever days the bookmark runs on.
    request.info.FeaturesDays |= kFeaturesAnyDay;
    request.info.OffsetDays = 0;
    request.first = request.last = ProcessDay();
    request.trial = true;
    // Each test writes into a fresh folder in the program's private
    // temporary folder; it goes with the wizard.
    QString temp = Q(TheStartup().TempFolder);
    if (temp.isEmpty() || !QDir(temp).exists()) temp = QDir::tempPath();
    testFolder_ = std::make_unique<QTemporaryDir>(QDir(temp).filePath("test-XXXXXX"));
    if (!testFolder_->isValid()) {
        testPane_->show();
        testLog_->setPlainText(QString(kNoTestFolder) + testFolder_->errorString());
        return;
    }
    request.trialFolder = S(testFolder_->path()) + "/%TITLE%/";

    testPane_->show();
    testPicture_->clear();
    testOutput_->clear();
    testLog_->setPlainText(kTesting);
    testButton_->setEnabled(false);
    testRun_ = std::make_unique<SingleScriptRun>(mainThread_, dm_, log_);
    testRun_->Start(
        request, [this](const LogLine& line) { testLog_->appendPlainText(Q(line.fileText)); },
        [this] {
            // The processor waits inside this call: finish once it has gone on.
            QMetaObject::invokeMethod(this, &TAddFeature::ShowTestResult, Qt::QueuedConnection);
        });
}

void TAddFeature::ShowTestResult() {
    std::vector<SingleScriptItem> items =
        testRun_ ? testRun_->Items() : std::vector<SingleScriptItem>{};
    testRun_.reset();
    testButton_->setEnabled(true);
    if (items.empty()) {
        testLog_->appendPlainText(kNothingFetched);
        return;
    }
    testLog_->appendPlainText(items.size() == 1 ? QString(kFetchedOne)
                                                : QString(kFetchedMany).arg(items.size()));
    const SingleScriptItem& item = items.back();
    if (!item.file.empty()) {
        QImageReader reader(Q(item.file));
        const QImage picture = reader.read();
        if (!picture.isNull()) {
            QPixmap shown = QPixmap::fromImage(picture);
            // A large picture is shrunk to the pane; a small one stays as it is.
            if (shown.width() > testPicture_->width() || shown.height() > testPicture_->height())
                shown = shown.scaled(testPicture_->size(), Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
            testPicture_->setPixmap(shown);
            testPicture_->setProperty("pictureSize", picture.size());
        }
    }
    testOutput_->setHtml(Q(item.output));
}

}  // namespace pw
