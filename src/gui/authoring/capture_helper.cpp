// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/authoring/capture_helper.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <utility>

#include "gui/shell/qt_values.h"
#include "gui/views/viewer_schemes.h"

namespace pw {

namespace {

// Shows a modal dialog in which the user browses to a page, switches it to edit mode and picks
// content to capture. An address goes through Go to the page, whose navigations come back to the
// form as BeforeNavigate, LoadStarted and LoadFinished. A script injected into each document
// reports clicks as JSON on the console; PageMessage turns them into record_, and FoundContent
// builds the result from that and hands it to the callback. The flag busy_, set and cleared by the
// load signals, is what WaitWhileBusy spins the event loop on, so other handlers can run in the
// middle of the methods that wait.
constexpr const char* kCaption = QT_TRANSLATE_NOOP("pw::TCaptureForm", "Capture Feature Helper");
constexpr const char* kStartPage = "CAPTURE";
constexpr int kMinimumWidth = 640;
// The edit-mode script runs apart from the page's own scripts.
constexpr quint32 kEditWorld = QWebEngineScript::ApplicationWorld;
// A report is this prefix, the form's token, a space and then the JSON. The leading control
// character keeps ordinary console output from matching.
const QString kMessagePrefix = QStringLiteral("\u0001pagewren-capture ");

namespace ct = capture_text;

// The status and mode panels' texts that the core gives, for the catalogue
// (the selection panel's text is read back, so it stays as the core has it).
[[maybe_unused]] constexpr const char* kCoreTexts[] = {
    QT_TRANSLATE_NOOP("pw::TCaptureForm", "Ready"),
    QT_TRANSLATE_NOOP("pw::TCaptureForm", "Loading"),
    QT_TRANSLATE_NOOP("pw::TCaptureForm", "Failed"),
    QT_TRANSLATE_NOOP("pw::TCaptureForm", "Cancelled"),
    QT_TRANSLATE_NOOP("pw::TCaptureForm", "Working"),
    QT_TRANSLATE_NOOP("pw::TCaptureForm", "Web Mode"),
    QT_TRANSLATE_NOOP("pw::TCaptureForm", "Edit Mode")};

// The program's own pages and internal addresses are never captured.
bool ProgramAddress(const QString& address) {
    const QString lower = address.toLower();
    return lower.contains("res://") || lower.contains("int://");
}

// Gives an empty string when the resource cannot be opened. The page then has no edit function,
// and SetDesignMode's guard makes switching do nothing.
QString EditScriptSource(const QString& token, const QString& editKey) {
    LoadViewResources();
    QFile file(":/capture/capture_edit.js");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll())
        .replace("%CAPTURE_TOKEN%", token)
        .replace("%CAPTURE_EDIT_KEY%", editKey);
}

// Keeps "absent" apart from "empty": a missing key, null or a number gives nullopt, while "" gives
// an optional holding empty text.
std::optional<std::string> OptionalText(const QJsonObject& o, const char* key) {
    const QJsonValue value = o.value(key);
    if (!value.isString()) return std::nullopt;
    return S(value.toString());
}

// Missing or wrongly typed fields fall back to empty text, false or 0 instead of failing. Sizes
// must be whole numbers: a width of 100.5 is read as 0.
ClickedElement ElementFrom(const QJsonObject& o) {
    ClickedElement e;
    e.Tag = S(o.value("tag").toString().toUpper());
    e.OuterHtml = S(o.value("html").toString());
    e.DocumentAddress = S(o.value("url").toString());
    e.DocumentReferrer = S(o.value("referrer").toString());
    e.TextRange = o.value("range").toBool();
    e.SelectionText = S(o.value("selection").toString());
    e.InnerText = OptionalText(o, "inner");
    e.ImageAddress = OptionalText(o, "image");
    e.EmbedSource = OptionalText(o, "embed");
    e.ObjectCode = OptionalText(o, "code");
    e.Width = o.value("width").toInt();
    e.Height = o.value("height").toInt();
    return e;
}

}  // namespace

// The helper's page: tells the form about navigations, new windows and what
// the edit-mode script reports.
class CapturePage : public QWebEnginePage {
  public:
    // The form is parent as well as receiver, and its destructor deletes the page, so form_ stays
    // valid for the page's whole life.
    CapturePage(QWebEngineProfile* profile, TCaptureForm* form)
        : QWebEnginePage(profile, form), form_(form) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        return form_->BeforeNavigate(url, isMainFrame);
    }

    // The popup shares the profile but gets a plain QWebEnginePage. Its navigations and console
    // lines therefore do not reach the form, and the edit script, which belongs to the form's own
    // page, is not injected there.
    QWebEnginePage* createWindow(WebWindowType) override {
        // A null page refuses the window.
        if (!form_->MayOpenWindow()) return nullptr;
        auto* popup = new QWebEngineView(form_);
        popup->setWindowFlag(Qt::Window);
        // A popup frees itself when closed; those still open go in the form's destructor.
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->setPage(new QWebEnginePage(profile(), popup));
        popup->resize(640, 480);
        popup->show();
        ++form_->popupsOpened_;
        return popup->page();
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        // The token differs for each form, so a line must carry this form's own one to count.
        // Other console output is dropped here, since the base class is not called.
        const QString prefix = kMessagePrefix + form_->token_ + ' ';
        if (message.startsWith(prefix)) form_->PageMessage(message.mid(prefix.size()));
    }

  private:
    TCaptureForm* form_;
};

// The order matters: the page needs the profile, BuildLayout puts the page into the view, and the
// load slots touch widgets that BuildLayout makes. Loading the start page comes last, when the
// script and the connections are in place.
TCaptureForm::TCaptureForm(QWidget* parent)
    : QDialog(parent), token_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    setObjectName("TCaptureForm");
    setWindowTitle(tr(kCaption));
    setMinimumWidth(kMinimumWidth);
    resize(900, 700);

    // A private profile: nothing the helper visits stays behind.
    profile_ = new QWebEngineProfile(this);
    // A profile made without a storage name is off the record in Qt; this turns off its in-memory
    // HTTP cache as well.
    profile_->setHttpCacheType(QWebEngineProfile::NoCache);
    InstallViewerSchemes(profile_, QString());
    page_ = new CapturePage(profile_, this);
    // Lets scripts ask for windows without a user gesture, which leaves the decision to
    // MayOpenWindow.
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    QWebEngineScript script;
    script.setName("pagewren-capture");
    // Frames hear of edit mode through messages the page can read too, so
    // those carry a key that is no good for reports.
    script.setSourceCode(
        EditScriptSource(token_, QUuid::createUuid().toString(QUuid::WithoutBraces)));
    // At this point the document has no content yet, so the script is present before the page's
    // elements exist.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(kEditWorld);
    script.setRunsOnSubFrames(true);
    page_->scripts().insert(script);

    BuildLayout();
    connect(page_, &QWebEnginePage::loadStarted, this, &TCaptureForm::LoadStarted);
    connect(page_, &QWebEnginePage::loadFinished, this, &TCaptureForm::LoadFinished);
    page_->load(QUrl(ResourcePageUrl(kStartPage)));
}

TCaptureForm::~TCaptureForm() {
    // From here BeforeNavigate refuses navigations and any WaitWhileBusy loop ends.
    closing_ = true;
    // Pages go before the profile they were made with.
    for (QWebEngineView* view : findChildren<QWebEngineView*>()) {
        if (view != view_) delete view;
    }
    // The page's parent is the form, not the view, so deleting the view leaves page_ to be deleted
    // after it.
    delete view_;
    delete page_;
}

void TCaptureForm::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Address:"), this));
    addressBar_ = new QLineEdit(this);
    addressBar_->setObjectName("AddressBar");
    // Return is caught in eventFilter, so that it starts a load instead of reaching the dialog's
    // own key handling.
    addressBar_->installEventFilter(this);
    top->addWidget(addressBar_, 1);
    goButton_ = new QToolButton(this);
    goButton_->setObjectName("GoSpeedButton");
    goButton_->setText(tr("Go"));
    goButton_->setToolTip(tr("Start Download"));
    top->addWidget(goButton_);
    stopButton_ = new QToolButton(this);
    stopButton_->setObjectName("StopSpeedButton");
    stopButton_->setText(tr("Stop"));
    stopButton_->setToolTip(tr("Stop Download"));
    stopButton_->setEnabled(false);
    top->addWidget(stopButton_);
    goAnimated_ = new QProgressBar(this);
    goAnimated_->setObjectName("GoAnimated");
    goAnimated_->setRange(0, 1);
    goAnimated_->setTextVisible(false);
    goAnimated_->setFixedWidth(48);
    goAnimated_->hide();
    top->addWidget(goAnimated_);
    pickItemsButton_ = new QPushButton(tr("Capture"), this);
    pickItemsButton_->setObjectName("PickItemsButton");
    pickItemsButton_->setCheckable(true);
    // Without this, Return in the title or author box could press Capture, as buttons in a QDialog
    // are auto-default.
    pickItemsButton_->setAutoDefault(false);
    // Stays off until a page that may be captured has loaded; the start page does not count.
    pickItemsButton_->setEnabled(false);
    top->addWidget(pickItemsButton_);
    layout->addLayout(top);

    view_ = new QWebEngineView(this);
    view_->setObjectName("WebBrowser");
    view_->setAccessibleName(tr("Web page"));
    view_->setPage(page_);
    // Right clicks belong to the edit-mode menu, not to the view's own.
    view_->setContextMenuPolicy(Qt::PreventContextMenu);
    // Drops on the page area pass to the form, whose dropEvent loads the address through Go.
    view_->setAcceptDrops(false);
    layout->addWidget(view_, 1);

    auto* instructions = new QWidget(this);
    instructions->setObjectName("InstructionPanel");
    auto* row = new QHBoxLayout(instructions);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(tr("Title:"), instructions));
    titleBox_ = new QLineEdit(instructions);
    titleBox_->setObjectName("TitleBox");
    row->addWidget(titleBox_, 2);
    row->addWidget(new QLabel(tr("Author:"), instructions));
    authorBox_ = new QLineEdit(instructions);
    authorBox_->setObjectName("AuthorBox");
    row->addWidget(authorBox_, 1);
    processUrl_ = new QCheckBox(tr("Use Date:"), instructions);
    processUrl_->setObjectName("ProcessURL");
    processUrl_->setChecked(true);
    row->addWidget(processUrl_);
    processDate_ = new QDateEdit(instructions);
    processDate_->setObjectName("ProcessDate");
    processDate_->setDisplayFormat("M/d/yyyy");
    processDate_->setCalendarPopup(true);
    row->addWidget(processDate_);
    layout->addWidget(instructions);

    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar");
    status->setSizeGripEnabled(false);
    const char* names[] = {"StatusPanel", "ModePanel", "SelectionPanel"};
    // The first two panels are centred, at least 90 wide and do not stretch; the third takes the
    // remaining width.
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(status);
        panels_[i]->setObjectName(names[i]);
        panels_[i]->setAlignment(i < 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        panels_[i]->setMinimumWidth(i < 2 ? 90 : 0);
        status->addWidget(panels_[i], i < 2 ? 0 : 1);
    }
    // A selection's text can be long and span lines: the panel shows one
    // line, clipped, and never widens the form.
    panels_[2]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    panels_[0]->setText(tr(ct::kReady));
    panels_[1]->setText(tr(ct::kWebMode));
    layout->addWidget(status);

    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName("IEPopupMenu");
    captureItem_ = popupMenu_->addAction(tr("&Found Content"));
    captureItem_->setObjectName("CaptureItem1");

    auto* close = new QAction(tr("&Close"), this);
    close->setObjectName("Close1");
    close->setShortcut(QKeySequence::Close);
    addAction(close);
    // A right click on the form itself offers the Close action added above.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setAcceptDrops(true);

    connect(goButton_, &QToolButton::clicked, this, &TCaptureForm::Go);
    connect(stopButton_, &QToolButton::clicked, this, &TCaptureForm::Stop);
    connect(pickItemsButton_, &QPushButton::toggled, this, &TCaptureForm::CaptureToggled);
    connect(captureItem_, &QAction::triggered, this, &TCaptureForm::FoundContent);
    connect(close, &QAction::triggered, this, &TCaptureForm::close);
    connect(processUrl_, &QCheckBox::toggled, processDate_, &QDateEdit::setEnabled);
}

// Call before the dialog runs: FoundContent does nothing without a callback, and wantedKind
// decides which selections may be captured.
void TCaptureForm::Setup(DayNumber processDate, bool useDate, int32_t wantedKind,
                         Callback callback) {
    processDate_->setDate(DateOfDay(processDate));
    processUrl_->setChecked(useDate);
    // Set directly because toggled is not emitted when the check box already has the wanted state,
    // as with its initial checked state and useDate true.
    processDate_->setEnabled(useDate);
    wantedKind_ = wantedKind;
    callback_ = std::move(callback);
}

void TCaptureForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen()) {
        // Centres on the screen's usable area. With 1920x1080 available at the origin and a
        // 900x700 form, the centres are (959, 539) and (449, 349), so the form moves to (510,
        // 190).
        move(screen->availableGeometry().center() - rect().center());
    }
}

bool TCaptureForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == addressBar_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is consumed even while Go is disabled, so Return in edit mode neither
            // navigates nor reaches the dialog.
            if (goButton_->isEnabled()) Go();
            return true;
        }
    }
    // The page takes Escape for itself; here it closes the form, as it does
    // from every other control.
    if (watched == view_->focusProxy() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TCaptureForm::dragEnterEvent(QDragEnterEvent* event) {
    // Go is disabled in edit mode, so links cannot be dropped then either.
    if (event->mimeData()->hasUrls() && goButton_->isEnabled()) event->acceptProposedAction();
}

void TCaptureForm::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !goButton_->isEnabled()) return;
    event->acceptProposedAction();
    // Only the first of several dropped addresses is used.
    addressBar_->setText(urls.first().toString());
    Go();
}

// ------------------------------------------------------------ browsing

void TCaptureForm::SetStatus(const QString& text) {
    panels_[0]->setText(text);
}

void TCaptureForm::StartAnimation() {
    // An equal minimum and maximum of 0 makes Qt draw a moving busy indicator; StopAnimation
    // restores an ordinary range.
    goAnimated_->setRange(0, 0);
    goAnimated_->show();
}

void TCaptureForm::StopAnimation() {
    goAnimated_->setRange(0, 1);
    goAnimated_->hide();
}

// Runs a nested event loop until the load ends, the form closes or the rounds run out; a negative
// maxRounds sets no limit. A round lasts at most about 20 ms while the tick runs, so 5000 rounds
// are at most some 100 seconds, and fewer when other events end rounds early. Callers must expect
// any slot to have run meanwhile and check their state again.
void TCaptureForm::WaitWhileBusy(int maxRounds) {
    // The tick wakes the wait even when the page sends nothing.
    QTimer tick;
    tick.start(20);
    for (int round = 0; busy_ && !closing_ && !QCoreApplication::closingDown() &&
                        (maxRounds < 0 || round < maxRounds);
         ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void TCaptureForm::Go() {
    const QString target = addressBar_->text().trimmed();
    if (target.isEmpty() || closing_) return;
    // MayOpenWindow refuses popups while this is set; LoadFinished clears it.
    userNavigation_ = true;
    if (busy_) {
        page_->triggerAction(QWebEnginePage::Stop);
        QCoreApplication::processEvents();
        topNavigation_ = false;
        SetStatus(tr(ct::kReady));
    }
    page_->triggerAction(QWebEnginePage::Stop);
    QCoreApplication::processEvents();
    topNavigation_ = false;
    // Comes after the events are processed, because a LoadFinished from the stopped load would
    // hide the bar and disable Stop again.
    StartAnimation();
    stopButton_->setEnabled(true);
    // fromUserInput completes what was typed, for instance adding the http scheme to a bare host
    // name.
    page_->load(QUrl::fromUserInput(target));
}

void TCaptureForm::Stop() {
    page_->triggerAction(QWebEnginePage::Stop);
    // LoadFinished looks for this text and leaves it in place, so a load the user stopped is not
    // shown as failed.
    SetStatus(tr(ct::kCancelled));
    topNavigation_ = false;
    stopButton_->setEnabled(false);
    StopAnimation();
    if (!page_->url().isEmpty() && !ProgramAddress(addressBar_->text()))
        pickItemsButton_->setEnabled(true);
}

// Returning false drops the navigation. For the main frame the form is put into its loading state
// here, before the load itself starts.
bool TCaptureForm::BeforeNavigate(const QUrl& url, bool isMainFrame) {
    if (closing_) return false;
    // Internal addresses are the main window's commands; here they do nothing.
    if (url.scheme() == QLatin1String("int")) return false;
    // A frame's own navigation leaves the form as it is: only the page's
    // completion would undo it.
    if (!isMainFrame) return true;
    const QString address = url.toString();
    // The program's own pages leave the address bar as it was.
    if (!ProgramAddress(address)) addressBar_->setText(address);
    SetStatus(tr(ct::kLoading));
    // Comes back when the load succeeds, or through Stop; a failed load leaves it disabled.
    pickItemsButton_->setEnabled(false);
    stopButton_->setEnabled(true);
    StartAnimation();
    return true;
}

void TCaptureForm::LoadStarted() {
    busy_ = true;
    topNavigation_ = true;
    // A new document starts outside edit mode, whatever the old one was in.
    editingDocuments_ = 0;
    if (pickItemsButton_->isChecked()) {
        // With its signal let through, unchecking would run CaptureToggled, which waits for the
        // very load that is just starting. The panels and Go are therefore reset by hand.
        const QSignalBlocker block(pickItemsButton_);
        pickItemsButton_->setChecked(false);
        panels_[1]->setText(tr(ct::kWebMode));
        panels_[2]->clear();
        goButton_->setEnabled(true);
    }
}

void TCaptureForm::LoadFinished(bool ok) {
    // The view makes its page widget late and may make it anew.
    if (QWidget* page = view_->focusProxy()) page->installEventFilter(this);
    busy_ = false;
    topNavigation_ = false;
    stopButton_->setEnabled(false);
    StopAnimation();
    if (ok) {
        SetStatus(tr(ct::kReady));
        // Read back from the page, since redirects may have led to another address than the one
        // asked for.
        const QString address = page_->url().toString();
        if (!ProgramAddress(address)) {
            pickItemsButton_->setEnabled(true);
            addressBar_->setText(address);
        }
        // Pages visited here leave no history behind.
        page_->history()->clear();
    } else if (panels_[0]->text() != tr(ct::kCancelled)) {
        SetStatus(tr(ct::kFailed));
    }
    userNavigation_ = false;
}

// Popups are refused from Go until its load finishes, which stops those a page opens while
// loading; later ones are allowed.
bool TCaptureForm::MayOpenWindow() const {
    return !userNavigation_ && !closing_;
}

// ------------------------------------------------------------ edit mode

void TCaptureForm::CaptureToggled(bool down) {
    // Both buttons are disabled first, because the waits below process events and a second click
    // or a new address could otherwise come in halfway.
    pickItemsButton_->setEnabled(false);
    goButton_->setEnabled(false);
    WaitWhileBusy();
    SetDesignMode(down);
    if (down) {
        panels_[1]->setText(tr(ct::kEditMode));
        panels_[2]->setText(ct::kNothingSelected);
    } else {
        panels_[1]->setText(tr(ct::kWebMode));
        panels_[2]->clear();
    }
    WaitWhileBusy();
    pickItemsButton_->setEnabled(true);
    // Asks the button rather than `down`: a load during the waits makes LoadStarted uncheck it,
    // and Go must then be usable. While edit mode is on, Go stays disabled, which also blocks
    // Return and drops.
    goButton_->setEnabled(!pickItemsButton_->isChecked());
}

// Only sends the request: runJavaScript returns before the page has switched, and the documents'
// reports arrive later through PageMessage. The call must run in kEditWorld, where the injected
// script defines its function.
void TCaptureForm::SetDesignMode(bool on) {
    // The page's script switches its document and passes the switch on to
    // every frame; each document that changes says so.
    page_->runJavaScript(QStringLiteral("window.__pagewrenCaptureEdit && "
                                        "window.__pagewrenCaptureEdit(%1)")
                             .arg(on ? "true" : "false"),
                         kEditWorld);
}

void TCaptureForm::PageMessage(const QString& json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject()) return;
    const QJsonObject o = doc.object();
    const QString type = o.value("type").toString();
    // Handled before the check for edit mode below, because documents also report when they leave
    // it and the button is unchecked by then.
    if (type == QLatin1String("mode")) {
        // Counts documents in edit mode. A page with two frames goes to 3 when switched on and
        // back to 0 when switched off; a report without "editing" counts as leaving.
        editingDocuments_ += o.value("editing").toBool() ? 1 : -1;
        // LoadStarted resets the count, so a leaving report that comes after it would otherwise
        // take the count to -1.
        if (editingDocuments_ < 0) editingDocuments_ = 0;
        return;
    }
    // Clicks count only while Capture is down, so ordinary browsing does not change the selection.
    if (!pickItemsButton_->isChecked()) return;
    if (type == QLatin1String("click") || type == QLatin1String("mouseup")) {
        Track(ElementFrom(o));
    } else if (type == QLatin1String("contextmenu")) {
        // The right button selects what it points at before its menu asks.
        Track(ElementFrom(o));
        ContextMenu(QPoint(o.value("screenX").toInt(), o.value("screenY").toInt()));
    }
}

// TrackSelection works on record_, which ContextMenu and FoundContent read later. When it returns
// no text, the selection panel keeps what it shows.
void TCaptureForm::Track(const ClickedElement& element) {
    if (const std::optional<std::string> status = TrackSelection(element, record_))
        ShowSelection(Q(*status));
}

// Takes a copy because the text is altered: the tooltip keeps the line breaks, while the panel
// gets each one as a space, so "a\nb" shows as "a b".
void TCaptureForm::ShowSelection(QString text) {
    panels_[2]->setToolTip(text);
    for (QChar& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    panels_[2]->setText(text);
}

// Opens the menu only when the tracked selection suits the wanted kind; otherwise the panel's
// present text is rewritten to say that it does not.
void TCaptureForm::ContextMenu(const QPoint& screenPos) {
    if (!CaptureMenuAllowed(wantedKind_, record_.Kind)) {
        ShowSelection(Q(InvalidSelectionText(S(panels_[2]->text()))));
        return;
    }
    QPoint at = screenPos;
    // The coordinates come from the page and read as 0 when missing. A point on no screen or
    // outside the view is replaced by the mouse position.
    if (QGuiApplication::screenAt(at) == nullptr ||
        !view_->rect().contains(view_->mapFromGlobal(at)))
        at = QCursor::pos();
    popupMenu_->popup(at);
}

void TCaptureForm::FoundContent() {
    SetStatus(tr(ct::kWorking));
    QCoreApplication::processEvents();
    // Takes the documents out of edit mode but leaves the button checked, so CaptureToggled does
    // not run.
    if (pickItemsButton_->isChecked()) SetDesignMode(false);
    WaitWhileBusy(100000);
    // Checked after the wait, since events handled there may have changed record_ or completed
    // another capture. called_ lets the callback run at most once for each form.
    if (!CaptureMenuAllowed(wantedKind_, record_.Kind) || !callback_ || called_) return;
    const CaptureResult result =
        CompleteCapture(record_, S(titleBox_->text()), S(authorBox_->text()),
                        DayOfDate(processDate_->date()), processUrl_->isChecked());
    called_ = true;
    callback_(result);
    WaitWhileBusy(5000);
    close();
}

// Setting closing_ before the base call ends any wait still on the stack and refuses further
// navigations.
void TCaptureForm::done(int result) {
    closing_ = true;
    page_->triggerAction(QWebEnginePage::Stop);
    QDialog::done(result);
}

// Blocks until the dialog closes. The callback runs inside exec, so it can write to the local
// `captured`; closing the form without a capture returns nullopt.
std::optional<CaptureResult> RunCaptureHelper(QWidget* parent, DayNumber processDate, bool useDate,
                                              int32_t wantedKind) {
    TCaptureForm form(parent);
    std::optional<CaptureResult> captured;
    form.Setup(processDate, useDate, wantedKind,
               [&captured](const CaptureResult& result) { captured = result; });
    form.exec();
    return captured;
}

}  // namespace pw
