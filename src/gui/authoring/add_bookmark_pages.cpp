// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/authoring/add_bookmark_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "core/base/clock.h"
#include "gui/authoring/add_bookmark_wizard.h"
#include "gui/shell/qt_values.h"

namespace pw {

namespace {

// Builds the nine tab pages of the add-bookmark wizard and reads the filled-in fields back as
// plain structs. Each page builder creates its widgets through the small helpers at the top and
// stores pointers to them in one shared AddBookmarkPages, which BuildAddBookmarkPages returns once
// the builders have run in tab order. No signals are connected here; the pages only get their
// layout and starting values. The reading methods go through the same pointers, so they need the
// pages built first and the tab widget still alive. They tell list choices apart by index, which
// keeps the result independent of the translated captions.
const char* const kPageNames[] = {"Start",       "TextHtml", "Image",    "ParsedImage", "Object",
                                  "TitleAuthor", "Dates",    "Counters", "Script"};

// The content types as the core names them, for the catalogue: the list
// shows them translated and the wizard reads only the entry's index.
[[maybe_unused]] constexpr const char* kContentTypeTexts[] = {
    QT_TRANSLATE_NOOP("pw::TAddFeature", "Auto Detect with Helper"),
    QT_TRANSLATE_NOOP("pw::TAddFeature", "Image"),
    QT_TRANSLATE_NOOP("pw::TAddFeature", "Java Applet"),
    QT_TRANSLATE_NOOP("pw::TAddFeature", "Object (Flash)"),
    QT_TRANSLATE_NOOP("pw::TAddFeature", "Parsed Text"),
    QT_TRANSLATE_NOOP("pw::TAddFeature", "Parsed HTML"),
    QT_TRANSLATE_NOOP("pw::TAddFeature", "Parsed Image")};

// Wrapping lets a long or translated sentence break over several lines instead of forcing the
// whole wizard to be as wide as the text.
QLabel* Label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The field starts empty; a builder that needs a default sets the text afterwards. The object name
// is an identifier and stays untranslated, so a lookup by name works in every language.
QLineEdit* Edit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Entry 0 is the starting choice, so callers put the default first. The order of the items is part
// of the contract: ContentPages later reads the choice back by its index.
QComboBox* List(const char* name, const QStringList& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentIndex(0);
    return box;
}

// The page's object name comes from its enum value, but its tab position comes from the order of
// the AddPage calls. The two agree only while the builders run in the order of the enum. The tab
// widget takes ownership of the page.
QWidget* AddPage(QTabWidget* tabs, WizardPage page, const QString& caption) {
    auto* widget = new QWidget(tabs);
    // The enum value is used directly as an array index, so kPageNames needs an entry for each
    // WizardPage value, in the same order. A page added to the enum alone would read a wrong name
    // or run past the array.
    widget->setObjectName(kPageNames[static_cast<int>(page)]);
    tabs->addTab(widget, caption);
    return widget;
}

// The wizard's own buttons: Enter presses only the one the wizard makes the
// default.
QPushButton* NavButton(QWidget* page, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, page);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// A button that shows the source panel while it is down.
QPushButton* ToggleButton(QWidget* page, const char* name, const QString& caption) {
    QPushButton* button = NavButton(page, name, caption);
    button->setCheckable(true);
    return button;
}

// The row of buttons at the foot of a page: toggles on the left, Back and
// Next on the right.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> left,
                       std::initializer_list<QPushButton*> right) {
    auto* row = new QHBoxLayout;
    for (QPushButton* b : left) row->addWidget(b);
    // The stretch takes all the spare width between the two groups. With an empty left group, as
    // on the Start page, it comes first and still pushes the buttons to the right edge.
    row->addStretch(1);
    for (QPushButton* b : right) row->addWidget(b);
    // The row has no owner until the caller hands it to addLayout; the buttons already belong to
    // the page they were created with.
    return row;
}

// Fills the first page: helper choice, content type and the date used for date codes. It has no
// Back button because no page comes before it.
void BuildStart(QTabWidget* tabs, AddBookmarkPages& ui) {
    QWidget* page = AddPage(tabs, WizardPage::Start, TAddFeature::tr("Start"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label(TAddFeature::tr("Would you like the Automatic Helper to Run:"), page));
    ui.helperBox = List("HelperBox",
                        {TAddFeature::tr("Yes, Automatic is easier!"),
                         TAddFeature::tr("No, I want to do it manually.")},
                        page);
    layout->addWidget(ui.helperBox);
    layout->addSpacing(8);
    layout->addWidget(Label(TAddFeature::tr("What type of Content is this Feature:"), page));
    QStringList types;
    // The names reach tr() as run-time strings, which the translation extractor cannot see; they
    // get into the catalogue through kContentTypeTexts. A name that is not in the catalogue is
    // shown untranslated. The entries keep the order of ContentTypeNames(), so the index in the
    // list is the index in that sequence.
    for (const std::string& name : ContentTypeNames()) types << TAddFeature::tr(name.c_str());
    ui.contentType = List("ContentType", types, page);
    layout->addWidget(ui.contentType);
    layout->addSpacing(8);
    auto* dateRow = new QHBoxLayout;
    ui.processUrl = new QCheckBox(TAddFeature::tr("Process URL's for Date Codes using:"), page);
    ui.processUrl->setObjectName("ProcessURL");
    ui.processUrl->setChecked(true);
    // Starts on the current day as given by the program's clock rather than by QDate, so the page
    // follows whatever day TheClock() reports.
    ui.processDate = new QDateEdit(DateOfDay(TheClock().Today()), page);
    ui.processDate->setObjectName("ProcessDate");
    // A fixed format, month first and without leading zeros, whatever the system locale is.
    ui.processDate->setDisplayFormat("M/d/yyyy");
    ui.processDate->setCalendarPopup(true);
    dateRow->addWidget(ui.processUrl);
    dateRow->addWidget(ui.processDate);
    dateRow->addStretch(1);
    layout->addLayout(dateRow);
    // Spare height collects here, which keeps the button row at the foot of the page when the
    // window grows. The pages after this one use the same trick, except Script, where the editor
    // takes the height.
    layout->addStretch(1);
    ui.nextButton = NavButton(page, "NextButton", TAddFeature::tr("&Next"));
    layout->addLayout(ButtonRow({}, {ui.nextButton}));
}

void BuildTextHtml(QTabWidget* tabs, AddBookmarkPages& ui) {
    // The doubled ampersand shows as a single one; a lone "&" would turn the next character into a
    // keyboard shortcut.
    QWidget* page = AddPage(tabs, WizardPage::TextHtml, TAddFeature::tr("Text && HTML"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        Label(TAddFeature::tr(
                  "This is address of the page that contains the Text or HTML that you want :"),
              page));
    ui.urlEdit = Edit("URLEdit", page);
    layout->addWidget(ui.urlEdit);
    layout->addWidget(
        Label(TAddFeature::tr("This is the address of the page that linked to this page:"), page));
    ui.referrerEdit = Edit("ReferrerEdit", page);
    layout->addWidget(ui.referrerEdit);
    layout->addSpacing(6);
    layout->addWidget(
        Label(TAddFeature::tr(
                  "This will allow you to filter out sections of the document you don't want."),
              page));
    auto* grid = new QGridLayout;
    // The two lists have opposite orders: here entry 1 is "Last", in textAfterBox below entry 1 is
    // "First". Both defaults therefore sit at index 0, and ContentPages reports TextBeforeLast and
    // TextAfterFirst as false on an untouched page. Swapping the entries of either list would
    // silently invert its flag.
    ui.textBeforeBox =
        List("TextBeforeBox", {TAddFeature::tr("First"), TAddFeature::tr("Last")}, page);
    ui.ignoreBefore = Edit("IgnoreBefore", page);
    ui.textAfterBox =
        List("TextAfterBox", {TAddFeature::tr("Last"), TAddFeature::tr("First")}, page);
    ui.ignoreAfter = Edit("IgnoreAfter", page);
    // The caption spans both columns, so its length does not widen the narrow list column in the
    // row below.
    grid->addWidget(Label(TAddFeature::tr("Ignore everything before:"), page), 0, 0, 1, 2);
    grid->addWidget(ui.textBeforeBox, 1, 0);
    grid->addWidget(ui.ignoreBefore, 1, 1);
    grid->addWidget(Label(TAddFeature::tr("Ignore everything after:"), page), 2, 0, 1, 2);
    grid->addWidget(ui.textAfterBox, 3, 0);
    grid->addWidget(ui.ignoreAfter, 3, 1);
    // Extra width goes to the text fields in column 1, while the lists in column 0 keep their
    // natural size.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    ui.textCodes = ToggleButton(page, "CodesButton", TAddFeature::tr("Codes"));
    ui.viewSource = ToggleButton(page, "ViewSourceButton", TAddFeature::tr("View Source"));
    // Starts disabled, so the source panel cannot be asked for until the holder of ui enables the
    // button. The Codes toggle beside it is usable from the start.
    ui.viewSource->setEnabled(false);
    ui.textBack = NavButton(page, "BackButton", TAddFeature::tr("&Back"));
    ui.nextFromText = NavButton(page, "NextFromText", TAddFeature::tr("&Next"));
    layout->addLayout(ButtonRow({ui.textCodes, ui.viewSource}, {ui.textBack, ui.nextFromText}));
}

void BuildImage(QTabWidget* tabs, AddBookmarkPages& ui) {
    QWidget* page = AddPage(tabs, WizardPage::Image, TAddFeature::tr("Image"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label(TAddFeature::tr("This is the address of the image:"), page));
    ui.imageUrlEdit = Edit("ImageURLEdit", page);
    layout->addWidget(ui.imageUrlEdit);
    layout->addWidget(
        Label(TAddFeature::tr("This is address of the page that contains the image above:"), page));
    ui.imageReferrerEdit = Edit("ImageReferrerEdit", page);
    layout->addWidget(ui.imageReferrerEdit);
    layout->addSpacing(6);
    // Uses a plain QLabel instead of Label() because the text carries its own line break; word
    // wrap stays off, so it breaks exactly there.
    auto* extLabel = new QLabel(
        TAddFeature::tr(
            "Some images change there extension different times during the week.  Leave this "
            "disabled unless you\nare sure that the extension changes."),
        page);
    layout->addWidget(extLabel);
    // Index 1 means "Enabled"; ContentPages turns it into ImageExtEnabled, which is false by
    // default.
    ui.imageExtBox =
        List("ImageExtBox", {TAddFeature::tr("Disabled"), TAddFeature::tr("Enabled")}, page);
    // The list sits in its own row with a stretch after it; placed straight into the vertical
    // layout it would be pulled to the full page width.
    auto* extRow = new QHBoxLayout;
    extRow->addWidget(ui.imageExtBox);
    extRow->addStretch(1);
    layout->addLayout(extRow);
    layout->addStretch(1);
    ui.imageCodes = ToggleButton(page, "ImageCodeButton", TAddFeature::tr("Codes"));
    ui.imageBack = NavButton(page, "Button3", TAddFeature::tr("&Back"));
    ui.nextFromImage = NavButton(page, "NextFromImage", TAddFeature::tr("&Next"));
    layout->addLayout(ButtonRow({ui.imageCodes}, {ui.imageBack, ui.nextFromImage}));
}

// Mirrors the Text and HTML page with its own set of widgets and adds the image match field. The
// two pages share no state: text typed on one does not appear on the other.
void BuildParsedImage(QTabWidget* tabs, AddBookmarkPages& ui) {
    QWidget* page = AddPage(tabs, WizardPage::ParsedImage, TAddFeature::tr("Parsed Image"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label(
        TAddFeature::tr("This is address of the page that contains the Image that you want :"),
        page));
    ui.parsedImageUrlEdit = Edit("ParsedImageURLEdit", page);
    layout->addWidget(ui.parsedImageUrlEdit);
    layout->addWidget(
        Label(TAddFeature::tr("This is the address of the page that linked to this page:"), page));
    ui.parsedImageReferrerEdit = Edit("ParsedImageReferrerEdit", page);
    layout->addWidget(ui.parsedImageReferrerEdit);
    auto* grid = new QGridLayout;
    // Same index rule as on the text page: 1 is "Last" here and "First" in imageAfterBox, read
    // back as ImageBeforeLast and ImageAfterFirst.
    ui.imageBeforeBox =
        List("ImageBeforeBox", {TAddFeature::tr("First"), TAddFeature::tr("Last")}, page);
    ui.ignoreBefore2 = Edit("IgnoreBefore2", page);
    ui.imageAfterBox =
        List("ImageAfterBox", {TAddFeature::tr("Last"), TAddFeature::tr("First")}, page);
    ui.ignoreAfter2 = Edit("IgnoreAfter2", page);
    grid->addWidget(Label(TAddFeature::tr("Ignore everything before the:"), page), 0, 0, 1, 2);
    grid->addWidget(ui.imageBeforeBox, 1, 0);
    grid->addWidget(ui.ignoreBefore2, 1, 1);
    grid->addWidget(Label(TAddFeature::tr("Ignore everything after the:"), page), 2, 0, 1, 2);
    grid->addWidget(ui.imageAfterBox, 3, 0);
    grid->addWidget(ui.ignoreAfter2, 3, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addWidget(Label(TAddFeature::tr("Look for an Image that Matches:"), page));
    ui.imageMatch = Edit("ImageMatch", page);
    layout->addWidget(ui.imageMatch);
    layout->addStretch(1);
    ui.parsedCodes = ToggleButton(page, "ParsedCodeButton", TAddFeature::tr("Codes"));
    ui.viewSource2 = ToggleButton(page, "ViewSourceButton2", TAddFeature::tr("View Source"));
    // Disabled at first, like its twin on the text page; the two buttons are separate widgets and
    // have to be enabled separately.
    ui.viewSource2->setEnabled(false);
    ui.parsedBack = NavButton(page, "Button9", TAddFeature::tr("&Back"));
    ui.nextFromParsedImage = NavButton(page, "NextFromParsedImage", TAddFeature::tr("&Next"));
    layout->addLayout(
        ButtonRow({ui.parsedCodes, ui.viewSource2}, {ui.parsedBack, ui.nextFromParsedImage}));
}

// The page collects only the two addresses. The HTML of the object has no widget here, which is
// why ContentPages takes it as a parameter.
void BuildObject(QTabWidget* tabs, AddBookmarkPages& ui) {
    QWidget* page = AddPage(tabs, WizardPage::Object, TAddFeature::tr("Object"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label(TAddFeature::tr("This is the address of the object or applet:"), page));
    ui.objUrlEdit = Edit("ObjURLEdit", page);
    layout->addWidget(ui.objUrlEdit);
    layout->addWidget(Label(
        TAddFeature::tr("This is address of the page that contains the object or applet above:"),
        page));
    ui.objReferrerEdit = Edit("ObjReferrerEdit", page);
    layout->addWidget(ui.objReferrerEdit);
    layout->addStretch(1);
    ui.objectCodes = ToggleButton(page, "ObjectCodeButton", TAddFeature::tr("Codes"));
    ui.objectBack = NavButton(page, "Button5", TAddFeature::tr("&Back"));
    ui.nextFromObject = NavButton(page, "NextFromObject", TAddFeature::tr("&Next"));
    layout->addLayout(ButtonRow({ui.objectCodes}, {ui.objectBack, ui.nextFromObject}));
}

void BuildTitleAuthor(QTabWidget* tabs, AddBookmarkPages& ui) {
    QWidget* page = AddPage(tabs, WizardPage::TitleAuthor, TAddFeature::tr("Title && Author"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        Label(TAddFeature::tr("Please type in the Title of this new Bookmark:"), page));
    ui.titleEdit = Edit("TitleEdit", page);
    // The line edit enforces the limit on typed and pasted text and also on text set from code: a
    // 130-character title keeps its first 128 characters.
    ui.titleEdit->setMaxLength(128);
    layout->addWidget(ui.titleEdit);
    layout->addSpacing(8);
    layout->addWidget(
        Label(TAddFeature::tr("Please type in the Author of this new Bookmark:"), page));
    ui.authorNameEdit = Edit("AuthorNameEdit", page);
    layout->addWidget(ui.authorNameEdit);
    layout->addStretch(1);
    ui.titleBack = NavButton(page, "TitleBack", TAddFeature::tr("&Back"));
    ui.titleNext = NavButton(page, "TitleNext", TAddFeature::tr("&Next"));
    // The one Next button that starts disabled, in step with the title field, which starts empty.
    // Whoever holds ui has to enable it, or the wizard cannot be moved on with this button.
    ui.titleNext->setEnabled(false);
    layout->addLayout(ButtonRow({}, {ui.titleBack, ui.titleNext}));
}

void BuildDates(QTabWidget* tabs, AddBookmarkPages& ui) {
    QWidget* page = AddPage(tabs, WizardPage::Dates, TAddFeature::tr("Dates"));
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    ui.archiveDaysEdit = Edit("ArchiveDaysEdit", page);
    // Both defaults are set as text, and SaveForm passes the fields on as strings, so turning them
    // into numbers is left to the receiver of the form.
    ui.archiveDaysEdit->setText("14");
    ui.offsetDaysEdit = Edit("OffsetDaysEdit", page);
    ui.offsetDaysEdit->setText("0");
    grid->addWidget(Label(TAddFeature::tr("The number of days the Feature is Archived:"), page), 0,
                    0);
    grid->addWidget(ui.archiveDaysEdit, 0, 1);
    grid->addWidget(Label(TAddFeature::tr("Offset Days in the Past this Feature Ran:"), page), 1,
                    0);
    grid->addWidget(ui.offsetDaysEdit, 1, 1);
    // Here the caption column takes the spare width, the reverse of the filter grids, so the
    // number fields stay small at the right.
    grid->setColumnStretch(0, 1);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addWidget(Label(TAddFeature::tr("What days is this content available:"), page));
    // names, captions and ui.dayBoxes are parallel arrays: 0 is Sunday, 6 is Saturday and 7 is
    // Random. SaveForm and FeaturesDays copy the boxes in this same order, so a change of order
    // here changes the meaning of the saved days.
    const char* names[8] = {"SundayCheckbox",    "MondayCheckbox",   "TuesdayCheckbox",
                            "WednesdayCheckbox", "ThursdayCheckbox", "FridayCheckbox",
                            "SaturdayCheckbox",  "RandomCheckbox"};
    // QT_TRANSLATE_NOOP only marks the texts for the catalogue and leaves them in the source
    // language; the translation happens in the loop below, through tr().
    const char* captions[8] = {QT_TRANSLATE_NOOP("pw::TAddFeature", "Sun"),
                               QT_TRANSLATE_NOOP("pw::TAddFeature", "Mon"),
                               QT_TRANSLATE_NOOP("pw::TAddFeature", "Tues"),
                               QT_TRANSLATE_NOOP("pw::TAddFeature", "Wed"),
                               QT_TRANSLATE_NOOP("pw::TAddFeature", "Thur"),
                               QT_TRANSLATE_NOOP("pw::TAddFeature", "Fri"),
                               QT_TRANSLATE_NOOP("pw::TAddFeature", "Sat"),
                               QT_TRANSLATE_NOOP("pw::TAddFeature", "Random")};
    auto* days = new QHBoxLayout;
    for (int i = 0; i < 8; ++i) {
        ui.dayBoxes[i] = new QCheckBox(TAddFeature::tr(captions[i]), page);
        ui.dayBoxes[i]->setObjectName(names[i]);
        // The seven weekdays (0 to 6) start checked and Random (7) starts unchecked.
        ui.dayBoxes[i]->setChecked(i < 7);
        days->addWidget(ui.dayBoxes[i]);
    }
    days->addStretch(1);
    layout->addLayout(days);
    layout->addStretch(1);
    ui.dateBack = NavButton(page, "DateBack", TAddFeature::tr("&Back"));
    ui.nextFromDate = NavButton(page, "NextFromDate", TAddFeature::tr("&Next"));
    layout->addLayout(ButtonRow({}, {ui.dateBack, ui.nextFromDate}));
}

// Sets the starting number and whether a failed download counts too. The checkbox is left in its
// default unchecked state, so SaveForm gives IncrementCounter as false unless the user ticks it.
void BuildCounters(QTabWidget* tabs, AddBookmarkPages& ui) {
    QWidget* page = AddPage(tabs, WizardPage::Counters, TAddFeature::tr("Counters"));
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    ui.counterStartEdit = Edit("CounterStartEdit", page);
    ui.counterStartEdit->setText("0");
    row->addWidget(
        Label(TAddFeature::tr("If the script or urls use a counter this is the starting number:"),
              page),
        1);
    row->addWidget(ui.counterStartEdit);
    layout->addLayout(row);
    layout->addSpacing(8);
    // Another plain QLabel with a line break of its own, for the same reason as on the Image page.
    layout->addWidget(new QLabel(
        TAddFeature::tr(
            "The counter will automatically increment if the download succeeds.  \nHowever, "
            "if you want the counter to increment regardless; enable the below checkbox."),
        page));
    ui.incrementCounter = new QCheckBox(
        TAddFeature::tr("Counter increments even if failed to download content."), page);
    ui.incrementCounter->setObjectName("IncrementCounter");
    layout->addWidget(ui.incrementCounter);
    layout->addStretch(1);
    ui.counterBack = NavButton(page, "CounterBack", TAddFeature::tr("&Back"));
    ui.counterNext = NavButton(page, "CounterNext", TAddFeature::tr("&Next"));
    layout->addLayout(ButtonRow({}, {ui.counterBack, ui.counterNext}));
}

// The last page holds the editable script, the test results below it and the Save button in the
// place where the other pages have Next.
void BuildScript(QTabWidget* tabs, AddBookmarkPages& ui) {
    QWidget* page = AddPage(tabs, WizardPage::Script, TAddFeature::tr("Script"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label(TAddFeature::tr("Control Script (This script is generated by the "
                                            "information you put in the prior tabs):"),
                            page));
    ui.outputScript = new QPlainTextEdit(page);
    ui.outputScript->setObjectName("OutputScript");
    // Tab leaves the editor (scripts indent with spaces).
    ui.outputScript->setTabChangesFocus(true);
    // Each script line stays on one screen line, and long ones scroll sideways, so a wrapped line
    // cannot be mistaken for two.
    ui.outputScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The stretch factor gives the editor all the spare height, so this page needs no stretch
    // above its buttons.
    layout->addWidget(ui.outputScript, 1);

    // What the Test button found: the picture or page it fetched beside
    // the log lines of its run. Hidden until the first test.
    ui.testPane = new QWidget(page);
    ui.testPane->setObjectName("TestPane");
    auto* paneLayout = new QHBoxLayout(ui.testPane);
    // The pane is only a container; without its own margins its contents line up with the editor
    // above.
    paneLayout->setContentsMargins(0, 0, 0, 0);
    ui.testPicture = new QLabel(ui.testPane);
    ui.testPicture->setObjectName("TestPicture");
    ui.testPicture->setAlignment(Qt::AlignCenter);
    // The minimum keeps an empty or tiny picture from collapsing the label. Its 120 pixels fit
    // inside the fixed 140 of the pane.
    ui.testPicture->setMinimumSize(160, 120);
    ui.testPicture->setFrameShape(QFrame::StyledPanel);
    ui.testOutput = new QTextBrowser(ui.testPane);
    ui.testOutput->setObjectName("TestOutput");
    // A click on a link in the fetched page does not make the browser load the target, so the test
    // result stays in view.
    ui.testOutput->setOpenLinks(false);
    ui.testLog = new QPlainTextEdit(ui.testPane);
    ui.testLog->setObjectName("TestLog");
    ui.testLog->setReadOnly(true);
    // The three parts have equal stretch factors, and hidden ones take no room: with either the
    // picture or the page hidden, the other and the log split the width in half.
    paneLayout->addWidget(ui.testPicture, 1);
    paneLayout->addWidget(ui.testOutput, 1);
    paneLayout->addWidget(ui.testLog, 1);
    ui.testPane->setFixedHeight(140);
    // An explicit hide is needed because child widgets otherwise appear together with their page.
    // While hidden, the pane takes no height and the editor fills its place.
    ui.testPane->hide();
    layout->addWidget(ui.testPane);

    ui.scriptCodes = ToggleButton(page, "ScriptCodeButton", TAddFeature::tr("Codes"));
    ui.testButton = NavButton(page, "TestButton", TAddFeature::tr("&Test"));
    ui.testButton->setToolTip(TAddFeature::tr(
        "Runs the script once for the date of the Start page and shows what it fetched; nothing "
        "is stored."));
    ui.scriptBack = NavButton(page, "ScriptBack", TAddFeature::tr("&Back"));
    ui.saveButton = NavButton(page, "Button8", TAddFeature::tr("&Save"));
    layout->addLayout(ButtonRow({ui.scriptCodes, ui.testButton}, {ui.scriptBack, ui.saveButton}));
}

}  // namespace

// Tabs are appended, so the order of these calls is the order the user sees, and on an empty tab
// widget Start gets index 0 and Script index 8. The result holds pointers to widgets owned by the
// tab widget: copies of the struct refer to the same widgets, and none may be used after the tab
// widget is destroyed.
AddBookmarkPages BuildAddBookmarkPages(QTabWidget* tabs) {
    AddBookmarkPages ui;
    BuildStart(tabs, ui);
    BuildTextHtml(tabs, ui);
    BuildImage(tabs, ui);
    BuildParsedImage(tabs, ui);
    BuildObject(tabs, ui);
    BuildTitleAuthor(tabs, ui);
    BuildDates(tabs, ui);
    BuildCounters(tabs, ui);
    BuildScript(tabs, ui);
    return ui;
}

// Takes a snapshot of all four content pages, whichever content type is chosen; picking the
// relevant fields is left to the receiver. Later edits do not reach the returned struct. The
// choices of the Start page are not part of it.
WizardContentPages AddBookmarkPages::ContentPages(const std::string& objectHtml) const {
    WizardContentPages p;
    p.URLEdit = S(urlEdit->text());
    p.ReferrerEdit = S(referrerEdit->text());
    // Index 1 is the choice that differs from the default. For example, "Last" in textBeforeBox
    // gives true here, while in textAfterBox "Last" is entry 0 and gives TextAfterFirst = false.
    p.TextBeforeLast = textBeforeBox->currentIndex() == 1;
    p.IgnoreBefore = S(ignoreBefore->text());
    p.TextAfterFirst = textAfterBox->currentIndex() == 1;
    p.IgnoreAfter = S(ignoreAfter->text());
    p.ImageURLEdit = S(imageUrlEdit->text());
    p.ImageReferrerEdit = S(imageReferrerEdit->text());
    p.ImageExtEnabled = imageExtBox->currentIndex() == 1;
    p.ParsedImageURLEdit = S(parsedImageUrlEdit->text());
    p.ParsedImageReferrerEdit = S(parsedImageReferrerEdit->text());
    p.ImageBeforeLast = imageBeforeBox->currentIndex() == 1;
    p.IgnoreBefore2 = S(ignoreBefore2->text());
    p.ImageAfterFirst = imageAfterBox->currentIndex() == 1;
    p.IgnoreAfter2 = S(ignoreAfter2->text());
    p.ImageMatch = S(imageMatch->text());
    p.ObjURLEdit = S(objUrlEdit->text());
    p.ObjReferrerEdit = S(objReferrerEdit->text());
    p.ObjectHtml = objectHtml;
    return p;
}

// Gathers what the last four pages hold at the moment of the call. It changes no widget, so it can
// be called repeatedly.
WizardSaveForm AddBookmarkPages::SaveForm() const {
    WizardSaveForm form;
    // Unlike the other text fields, the script does not go into the form straight from its widget:
    // ScriptFromEditor works it out from the editor's text and shownScript, so shownScript has to
    // be up to date when this runs.
    form.OutputScript = ScriptFromEditor(S(outputScript->toPlainText()), shownScript);
    form.TitleEdit = S(titleEdit->text());
    form.AuthorNameEdit = S(authorNameEdit->text());
    form.ArchiveDaysEdit = S(archiveDaysEdit->text());
    form.OffsetDaysEdit = S(offsetDaysEdit->text());
    form.CounterStartEdit = S(counterStartEdit->text());
    for (int i = 0; i < 8; ++i) form.Days[i] = dayBoxes[i]->isChecked();
    form.IncrementCounter = incrementCounter->isChecked();
    return form;
}

// Packs the current checkboxes into one number through FeaturesDaysFromBoxes, without the rest of
// the form. The array has the order of dayBoxes, Sunday first and Random last; an untouched Dates
// page passes seven times true and then false.
int32_t AddBookmarkPages::FeaturesDays() const {
    bool boxes[8];
    for (int i = 0; i < 8; ++i) boxes[i] = dayBoxes[i]->isChecked();
    return FeaturesDaysFromBoxes(boxes);
}

}  // namespace pw
