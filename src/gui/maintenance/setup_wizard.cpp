// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/maintenance/setup_wizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/app/global_startup.h"
#include "core/maintenance/preferences.h"
#include "gui/maintenance/proxy_group.h"
#include "gui/shell/qt_values.h"
#include "gui/widgets/dialog_keys.h"

namespace pw {

namespace {

// Walks the user through three pages, connection, proxy and finish, and hands the answers to the
// core as one form. Initialise loads the controls from the settings, ReadForm collects them again,
// and FinishButtonClick passes that form to FinishSetupWizard together with the settings. ShowPage
// is the path by which the buttons turn pages, and it keeps the default button in step. Two flags
// steer the rest: ranWizard_ decides whether tabs may be clicked and whether closing asks first,
// and quitting_ drops that question when the application is ending. The event filter enforces the
// page lock while pageChangeAllowed_ is false.
constexpr int kPageWidth = 600;

// A key that makes the page control change pages by itself.
bool IsPageKey(const QKeyEvent* key) {
    // Without Ctrl these keys must get through: plain Tab moves the focus between the controls. So
    // Ctrl+PageDown gives true and Tab alone gives false.
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return ctrl;
        default:
            return false;
    }
}

// The wizard's texts that the core gives, for the catalogue: the wizard
// shows them translated (the core's English stays the source).
[[maybe_unused]] constexpr const char* kNoProxyText =
    QT_TRANSLATE_NOOP("pw::TSetupWizard",
                      "No proxy is set for this session (https_proxy or http_proxy), so nothing "
                      "was filled in.");
// No code here reads this array; QT_TRANSLATE_NOOP marks the strings for the translation tools. At
// run time tr() finds a translation by context and exact source text, so a string here must match
// the core's letter for letter, or the English is shown.
[[maybe_unused]] constexpr const char* kCoreTexts[] = {
    QT_TRANSLATE_NOOP("pw::TSetupWizard", "Setup Wizard"),
    QT_TRANSLATE_NOOP("pw::TSetupWizard", "56K Modem"),
    QT_TRANSLATE_NOOP("pw::TSetupWizard", "ISDN Connection"),
    QT_TRANSLATE_NOOP("pw::TSetupWizard", "Low Speed DSL/Cable"),
    QT_TRANSLATE_NOOP("pw::TSetupWizard", "High Speed DSL/Cable"),
    QT_TRANSLATE_NOOP(
        "pw::TSetupWizard",
        "This is your very first time running the Wizard, do you really want to Quit?"),
    QT_TRANSLATE_NOOP("pw::TSetupWizard", "Quit?"),
    QT_TRANSLATE_NOOP("pw::TSetupWizard",
                      "You will need to Restart Pagewren for Proxy settings to take effect."),
    QT_TRANSLATE_NOOP("pw::TSetupWizard", "Restart Application")};

// The finish page's text, whole sentences for the translator; in English
// the same text as SetupWizardFinishText gives.
QString FinishText(bool ranWizard, const QString& webSite, FirstRunNext next) {
    // Tested first, so on a later run `next` and `webSite` have no effect on the text.
    if (ranWizard)
        return QCoreApplication::translate(
            "pw::TSetupWizard",
            "Your settings will be saved when you click the \"Finish\" button.");
    // The address is needed for %1, so an empty one falls through to the last text even with
    // UpdateCheck.
    if (next == FirstRunNext::UpdateCheck && !webSite.isEmpty())
        return QCoreApplication::translate(
                   "pw::TSetupWizard",
                   "Please make sure you are online when you click the \"Finish\" button. \n"
                   "The next step is to download any new features and descriptions from %1.\n\n"
                   "When that is done, tick your favorite features in the Subscriptions tab and "
                   "press Start Download to fetch them.\n\n"
                   "Enjoy the program, and if you wish to leave feedback, use the Help->Feedback.")
            .arg(webSite);
    if (next == FirstRunNext::UpdatesOff)
        return QCoreApplication::translate(
            "pw::TSetupWizard",
            "Your settings will be saved when you click the \"Finish\" button.\n\n"
            "Automatic updates are turned off for this installation, so no new features are "
            "downloaded now. Add your own with Add Bookmark, then tick your favorite features in "
            "the Subscriptions tab and press Start Download to fetch them.\n\n"
            "Enjoy the program, and if you wish to leave feedback, use the Help->Feedback.");
    // Reached for NoServer, and for UpdateCheck without an address.
    return QCoreApplication::translate(
        "pw::TSetupWizard",
        "Your settings will be saved when you click the \"Finish\" button.\n\n"
        "No feature server is set (you can name one in the Preferences), so no new features are "
        "downloaded now. Add your own with Add Bookmark, then tick your favorite features in the "
        "Subscriptions tab and press Start Download to fetch them.\n\n"
        "Enjoy the program, and if you wish to leave feedback, use the Help->Feedback.");
}

}  // namespace

// Both references are kept, so the settings and the questions object must outlive the wizard. The
// pages are built first, because the event filter, the default button logic and Initialise all use
// controls that the Build methods create.
TSetupWizard::TSetupWizard(GlobalSettings& settings, Questions& questions,
                           const std::string& webSite, QWidget* parent)
    : QDialog(parent), settings_(settings), questions_(questions), webSite_(webSite) {
    setObjectName("TSetupWizard");
    setWindowTitle(tr(kSetupWizardCaption));
    setModal(true);
    // A replaceable default: a caller can assign another source after construction, since
    // GetProxyClick calls it at the time of the click.
    ProxySetting = [] { return PlatformProxySetting(); };

    wizPanel_ = new QTabWidget(this);
    wizPanel_->setObjectName("WizPanel");
    // The order of these three calls fixes the page numbers 0, 1 and 2 that ShowPage and
    // UpdateDefaultButton work with.
    wizPanel_->addTab(BuildInitialPage(), tr("Initial"));
    wizPanel_->addTab(BuildProxyPage(), tr("Proxy"));
    wizPanel_->addTab(BuildFinishPage(), tr("Finished"));
    // The page control cannot refuse a page change, so the first run keeps
    // the clicks and keys that would change it from reaching it.
    wizPanel_->tabBar()->installEventFilter(this);
    // Only the wizard's buttons change pages, so its tab row is no stop for
    // Tab (it would swallow the key).
    wizPanel_->tabBar()->setFocusPolicy(Qt::NoFocus);
    wizPanel_->installEventFilter(this);
    // Connected after the pages are added on purpose. Adding the first tab makes it current and
    // emits currentChanged, and UpdateDefaultButton would then use proxyNextButton_ and
    // finishButton_ while they are still null.
    connect(wizPanel_, &QTabWidget::currentChanged, this, &TSetupWizard::UpdateDefaultButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wizPanel_);
    // Ties the dialog to its layout's size hint, so the user cannot resize it. A change in what
    // the pages ask for would change the window's size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    keys_ = new DialogKeys(this, finishButton_);
    // A quit request closes the wizard first; it must not wait for an answer.
    if (qApp) qApp->installEventFilter(this);
    // Comes last because it fills controls on all three pages and sets the focus.
    Initialise();
}

QPushButton* TSetupWizard::Button(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QWidget* TSetupWizard::BuildInitialPage() {
    // Made without a parent; addTab in the constructor gives it to the tab widget, which then owns
    // it and the controls on it. The other two pages work the same way.
    auto* page = new QWidget;
    page->setObjectName("Initial");
    page->setFixedWidth(kPageWidth);
    auto* welcome = new QLabel(tr("Welcome to Pagewren!"), page);
    QFont bold = welcome->font();
    bold.setBold(true);
    welcome->setFont(bold);
    auto* intro =
        new QLabel(tr("This Wizard will  help you configure Pagewren for your computer."), page);
    auto* question =
        new QLabel(tr("What type of Connection are you running on to the internet?"), page);
    question->setWordWrap(true);
    connectionType_ = new QComboBox(page);
    connectionType_->setObjectName("ConnectionType");
    // The position in this list is the stored value: Initialise and ReadForm pass the combo box
    // index straight to and from ConnectionType. Names must therefore be added in the core's
    // order, whatever their translations look like.
    for (const std::string& name : ConnectionTypeNames())
        connectionType_->addItem(tr(name.c_str()));
    question->setBuddy(connectionType_);
    auto check = [page](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, page);
        box->setObjectName(name);
        return box;
    };
    autoStartUpdate_ = check(
        "AutoStartUpdate", tr("I would like Pagewren to automatically download new feature updates "
                              "from the web."));
    autoStartDownload_ =
        check("AutoStartDownload", tr("I would like Pagewren to automatically start to download my "
                                      "favorite features upon startup."));
    minimizeToTray_ =
        check("MinimizeToTray", tr("I would like Pagewren to minimize to the Tray as an Icon ."));
    nextButton_ = Button("NextButton", tr("&Next"), page);
    connect(nextButton_, &QPushButton::clicked, this, &TSetupWizard::NextButtonClick);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(welcome);
    layout->addWidget(intro);
    layout->addSpacing(10);
    layout->addWidget(question);
    layout->addWidget(connectionType_, 0, Qt::AlignLeft);
    layout->addSpacing(10);
    for (QCheckBox* box : {autoStartUpdate_, autoStartDownload_, minimizeToTray_})
        layout->addWidget(box);
    // The stretch takes the spare height, which keeps the button row at the bottom of the page.
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(nextButton_);
    layout->addLayout(buttons);
    return page;
}

QWidget* TSetupWizard::BuildProxyPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet2");
    page->setFixedWidth(kPageWidth);
    auto* question = new QLabel(tr("Do you require a proxy to connect to the internet?"), page);
    auto* getProxy = Button("GetProxy", tr("Get Proxy"), page);
    connect(getProxy, &QPushButton::clicked, this, &TSetupWizard::GetProxyClick);
    // The platform's proxy setting here is the session's, not a browser's.
    auto* offer = new QLabel(
        tr("Would you like me to automatically fill\nin these values from the session's proxy "
           "setting?"),
        page);
    // Starts empty; GetProxyClick writes here when no setting can be applied, and Initialise
    // clears it.
    proxyNotice_ = new QLabel(page);
    proxyNotice_->setObjectName("ProxyNotice");
    proxyNotice_->setWordWrap(true);
    // Room for the notice from the start, so the wizard keeps its size.
    proxyNotice_->setMinimumHeight(proxyNotice_->fontMetrics().height());

    proxy_ = new ProxyGroup(tr("Yes, I use a Proxy for Connection"),
                            tr("Proxy requires basic authentication"), page);

    proxyBackButton_ = Button("Button8", tr("&Back"), page);
    proxyNextButton_ = Button("Button9", tr("&Next"), page);
    connect(proxyBackButton_, &QPushButton::clicked, this, &TSetupWizard::BackButtonClick);
    connect(proxyNextButton_, &QPushButton::clicked, this, &TSetupWizard::NextButtonClick);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(question);
    auto* offerRow = new QHBoxLayout;
    offerRow->addWidget(getProxy, 0, Qt::AlignTop);
    offerRow->addWidget(offer, 1);
    layout->addLayout(offerRow);
    layout->addWidget(proxyNotice_);
    layout->addSpacing(6);
    layout->addWidget(proxy_);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(proxyBackButton_);
    buttons->addWidget(proxyNextButton_);
    layout->addLayout(buttons);
    return page;
}

QWidget* TSetupWizard::BuildFinishPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet3");
    page->setFixedWidth(kPageWidth);
    finishLabel_ = new QLabel(page);
    finishLabel_->setObjectName("FinishLabel");
    finishLabel_->setWordWrap(true);
    finishLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps the line breaks of the finish texts and stops QLabel from guessing that an
    // address or a translation is markup.
    finishLabel_->setTextFormat(Qt::PlainText);
    finishBackButton_ = Button("Button10", tr("&Back"), page);
    finishButton_ = Button("FinishButton", tr("&Finish"), page);
    connect(finishBackButton_, &QPushButton::clicked, this, &TSetupWizard::BackButtonClick);
    connect(finishButton_, &QPushButton::clicked, this, &TSetupWizard::FinishButtonClick);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(finishLabel_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(finishBackButton_);
    buttons->addWidget(finishButton_);
    layout->addLayout(buttons);
    return page;
}

// Can be called again to reload the wizard: it goes back to the first page, refills the controls,
// clears the proxy notice and drops the proxy change mark.
void TSetupWizard::Initialise() {
    const SetupWizardForm f = InitialiseSetupWizard(settings_);
    // Must be set before ShowPage, which ends by copying ranWizard_ into pageChangeAllowed_. It is
    // a copy taken here, so a later change of the settings record does not affect an open wizard.
    ranWizard_ = settings_.RanWizard;
    pageChangeAllowed_ = f.TabClicksAllowed;
    ShowPage(0);
    connectionType_->setCurrentIndex(f.ConnectionType);
    autoStartUpdate_->setChecked(f.AutoStartUpdate);
    autoStartDownload_->setChecked(f.AutoStartDownload);
    minimizeToTray_->setChecked(f.MinimizeToTray);
    // Write takes the proxy part of the form and, with its default argument, resets the change
    // state, so loading stored values does not count as a proxy change.
    proxy_->Write(f);
    proxyNotice_->clear();
    // The web site's address is kept on one line: word joiners after its
    // slashes and colon take away the breaks the wrapping would make there.
    QString site = Q(webSite_);
    QString joined = site;
    for (const QChar c : {QChar('/'), QChar(':')}) joined.replace(c, QString(c) + QChar(0x2060));
    // An empty address decides first, so AutoUpdateAllowed is asked only when there is a server.
    // With an address, the answer picks between UpdatesOff and UpdateCheck.
    const FirstRunNext next = webSite_.empty()       ? FirstRunNext::NoServer
                              : !AutoUpdateAllowed() ? FirstRunNext::UpdatesOff
                                                     : FirstRunNext::UpdateCheck;
    QString finish = FinishText(ranWizard_, site, next);
    // FinishText gets the plain address, and the joined form is swapped in afterwards, so the
    // joiners exist in the label only and webSite_ stays usable as an address.
    if (!site.isEmpty()) finish.replace(site, joined);
    finishLabel_->setText(finish);
    connectionType_->setFocus();
}

// Takes a snapshot of the controls without touching the settings; GetProxyClick and
// FinishButtonClick both start from it.
SetupWizardForm TSetupWizard::ReadForm() const {
    SetupWizardForm f;
    f.ConnectionType = connectionType_->currentIndex();
    f.AutoStartUpdate = autoStartUpdate_->isChecked();
    f.AutoStartDownload = autoStartDownload_->isChecked();
    f.MinimizeToTray = minimizeToTray_->isChecked();
    // Assigns the base part alone, so the wizard's own fields set above keep their values.
    static_cast<ProxyForm&>(f) = proxy_->Read();
    f.ProxyChanged = proxy_->Changed();
    f.TabClicksAllowed = ranWizard_;
    return f;
}

// True once the user has edited the proxy group since the last Initialise, or when GetProxyClick
// wrote a form whose ProxyChanged was set.
bool TSetupWizard::ProxyChanged() const {
    return proxy_->Changed();
}

// Opens the page lock for the one change made here and then puts it back to what the run allows:
// open after an earlier run, closed during the first.
void TSetupWizard::ShowPage(int index) {
    pageChangeAllowed_ = true;
    wizPanel_->setCurrentIndex(index);
    pageChangeAllowed_ = ranWizard_;
    // Needed although currentChanged is connected to the same method: the signal is not sent when
    // the index stays the same, as with ShowPage(0) during construction.
    UpdateDefaultButton();
}

// The default button is the one Enter presses. Each page has its own, so it must follow the
// visible page; otherwise Enter could act on a button of a hidden page.
void TSetupWizard::UpdateDefaultButton() {
    const int page = wizPanel_->currentIndex();
    nextButton_->setDefault(page == 0);
    proxyNextButton_->setDefault(page == 1);
    finishButton_->setDefault(page == 2);
}

void TSetupWizard::NextButtonClick() {
    // Clamped to the last page: from page 0 this gives 1, and from page 2 it gives min(3, 2) = 2.
    ShowPage(std::min(wizPanel_->currentIndex() + 1, wizPanel_->count() - 1));
}

void TSetupWizard::BackButtonClick() {
    // Clamped to the first page: from page 0 this gives max(-1, 0) = 0.
    ShowPage(std::max(wizPanel_->currentIndex() - 1, 0));
}

void TSetupWizard::GetProxyClick() {
    // Starts from what the controls show now, so the form handed to the core already carries the
    // user's entries and change state.
    SetupWizardForm f = ReadForm();
    // Calling an empty std::function throws, so an unset ProxySetting is treated as an empty
    // setting.
    const std::string setting = ProxySetting ? ProxySetting() : std::string();
    // On failure the changed form is dropped and the controls keep what the user typed; the notice
    // alone tells the result.
    if (!ApplyPlatformProxy(f, setting)) {
        proxyNotice_->setText(tr(kNoProxyFoundText));
        return;
    }
    proxyNotice_->clear();
    // Write blocks the change signals, so the state has to be passed on explicitly. Leaving it out
    // would reset an earlier edit by the user to unchanged.
    proxy_->Write(f, f.ProxyChanged);
}

void TSetupWizard::FinishButtonClick() {
    // The result of FinishSetupWizard decides whether the restart notice is shown; the wizard
    // closes as accepted either way.
    if (FinishSetupWizard(ReadForm(), settings_))
        questions_.Ask(S(tr(kProxyRestartText)), S(tr(kProxyRestartCaption)),
                       BoxStyle{Buttons::Ok});
    // Leaves through accept, not reject, so finishing the first run does not bring up the quit
    // question.
    QDialog::accept();
}

// QDialog sends Escape and the close box through reject, so this one override covers both.
// Returning without calling the base keeps the wizard open. The order of the tests matters: after
// an earlier run, or while quitting, no question is asked at all.
void TSetupWizard::reject() {
    // The question waits for its answer: one that answered itself would
    // close the very first wizard while the user reads it.
    if (!ranWizard_ && !quitting_ &&
        questions_.AskAndWait(S(tr(kFirstRunQuitQuestion)), S(tr(kFirstRunQuitCaption)),
                              BoxStyle{Buttons::YesNo, BoxIcon::Question}) != Answer::Yes)
        return;
    QDialog::reject();
}

// Being installed on the application too, this sees events of unrelated objects, so each branch
// must check `watched` first. The quit event is noted and passed on, not swallowed.
bool TSetupWizard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::Quit) quitting_ = true;
    // With the lock open nothing is held back, and clicks, wheel and keys change pages as usual.
    if (pageChangeAllowed_) return false;
    if (watched == wizPanel_->tabBar()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
                // True swallows the event before the tab bar sees it. Painting and other events
                // take the default branch, so the tabs still draw normally.
                return true;
            default:
                return false;
        }
    }
    // Keys that the focused control does not use travel up to the tab widget and arrive here. Only
    // those that IsPageKey accepts are stopped; the rest go on as usual.
    if (watched == wizPanel_ && event->type() == QEvent::KeyPress)
        return IsPageKey(static_cast<QKeyEvent*>(event));
    return false;
}

}  // namespace pw
