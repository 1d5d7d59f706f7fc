// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/maintenance/setup_wizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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

constexpr int kPageWidth = 600;

// A key that makes the page control change pages by itself.
bool IsPageKey(const QKeyEvent* key) {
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

}  // namespace

TSetupWizard::TSetupWizard(GlobalSettings& settings, Questions& questions,
                           const std::string& webSite, QWidget* parent)
    : QDialog(parent), settings_(settings), questions_(questions), webSite_(webSite) {
    setObjectName("TSetupWizard");
    setWindowTitle(kSetupWizardCaption);
    setModal(true);
    ProxySetting = [] { return PlatformProxySetting(); };

    wizPanel_ = new QTabWidget(this);
    wizPanel_->setObjectName("WizPanel");
    wizPanel_->addTab(BuildInitialPage(), "Initial");
    wizPanel_->addTab(BuildProxyPage(), "Proxy");
    wizPanel_->addTab(BuildFinishPage(), "Finished");
    // The page control cannot refuse a page change, so the first run keeps
    // the clicks and keys that would change it from reaching it.
    wizPanel_->tabBar()->installEventFilter(this);
    // Only the wizard's buttons change pages, so its tab row is no stop for
    // Tab (it would swallow the key).
    wizPanel_->tabBar()->setFocusPolicy(Qt::NoFocus);
    wizPanel_->installEventFilter(this);
    connect(wizPanel_, &QTabWidget::currentChanged, this, &TSetupWizard::UpdateDefaultButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wizPanel_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    keys_ = new DialogKeys(this, finishButton_);
    // A quit request closes the wizard first; it must not wait for an answer.
    if (qApp) qApp->installEventFilter(this);
    Initialise();
}

QPushButton* TSetupWizard::Button(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QWidget* TSetupWizard::BuildInitialPage() {
    auto* page = new QWidget;
    page->setObjectName("Initial");
    page->setFixedWidth(kPageWidth);
    auto* welcome = new QLabel("Welcome to Pagewren!", page);
    QFont bold = welcome->font();
    bold.setBold(true);
    welcome->setFont(bold);
    auto* intro =
        new QLabel("This Wizard will  help you configure Pagewren for your computer.", page);
    auto* question =
        new QLabel("What type of Connection are you running on to the internet?", page);
    question->setWordWrap(true);
    connectionType_ = new QComboBox(page);
    connectionType_->setObjectName("ConnectionType");
    for (const std::string& name : ConnectionTypeNames()) connectionType_->addItem(Q(name));
    question->setBuddy(connectionType_);
    auto check = [page](const char* name, const char* caption) {
        auto* box = new QCheckBox(caption, page);
        box->setObjectName(name);
        return box;
    };
    autoStartUpdate_ = check("AutoStartUpdate",
                             "I would like Pagewren to automatically download new feature updates "
                             "from the web.");
    autoStartDownload_ = check("AutoStartDownload",
                               "I would like Pagewren to automatically start to download my "
                               "favorite features upon startup.");
    minimizeToTray_ =
        check("MinimizeToTray", "I would like Pagewren to minimize to the Tray as an Icon .");
    nextButton_ = Button("NextButton", "&Next", page);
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
    auto* question = new QLabel("Do you require a proxy to connect to the internet?", page);
    auto* getProxy = Button("GetProxy", "Get Proxy", page);
    connect(getProxy, &QPushButton::clicked, this, &TSetupWizard::GetProxyClick);
    // The platform's proxy setting here is the session's, not a browser's.
    auto* offer = new QLabel(
        "Would you like me to automatically fill\nin these values from the session's proxy "
        "setting?",
        page);
    proxyNotice_ = new QLabel(page);
    proxyNotice_->setObjectName("ProxyNotice");
    proxyNotice_->setWordWrap(true);
    // Room for the notice from the start, so the wizard keeps its size.
    proxyNotice_->setMinimumHeight(proxyNotice_->fontMetrics().height());

    proxy_ = new ProxyGroup("Yes, I use a Proxy for Connection",
                            "Proxy requires basic authentication", page);

    proxyBackButton_ = Button("Button8", "&Back", page);
    proxyNextButton_ = Button("Button9", "&Next", page);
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
    finishLabel_->setTextFormat(Qt::PlainText);
    finishBackButton_ = Button("Button10", "&Back", page);
    finishButton_ = Button("FinishButton", "&Finish", page);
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

void TSetupWizard::Initialise() {
    const SetupWizardForm f = InitialiseSetupWizard(settings_);
    ranWizard_ = settings_.RanWizard;
    pageChangeAllowed_ = f.TabClicksAllowed;
    ShowPage(0);
    connectionType_->setCurrentIndex(f.ConnectionType);
    autoStartUpdate_->setChecked(f.AutoStartUpdate);
    autoStartDownload_->setChecked(f.AutoStartDownload);
    minimizeToTray_->setChecked(f.MinimizeToTray);
    proxy_->Write(f);
    proxyNotice_->clear();
    // The web site's address is kept on one line: word joiners after its
    // slashes and colon take away the breaks the wrapping would make there.
    QString site = Q(webSite_);
    QString joined = site;
    for (const QChar c : {QChar('/'), QChar(':')}) joined.replace(c, QString(c) + QChar(0x2060));
    const FirstRunNext next = webSite_.empty()       ? FirstRunNext::NoServer
                              : !AutoUpdateAllowed() ? FirstRunNext::UpdatesOff
                                                     : FirstRunNext::UpdateCheck;
    QString finish = Q(SetupWizardFinishText(ranWizard_, webSite_, next));
    if (!site.isEmpty()) finish.replace(site, joined);
    finishLabel_->setText(finish);
    connectionType_->setFocus();
}

SetupWizardForm TSetupWizard::ReadForm() const {
    SetupWizardForm f;
    f.ConnectionType = connectionType_->currentIndex();
    f.AutoStartUpdate = autoStartUpdate_->isChecked();
    f.AutoStartDownload = autoStartDownload_->isChecked();
    f.MinimizeToTray = minimizeToTray_->isChecked();
    static_cast<ProxyForm&>(f) = proxy_->Read();
    f.ProxyChanged = proxy_->Changed();
    f.TabClicksAllowed = ranWizard_;
    return f;
}

bool TSetupWizard::ProxyChanged() const {
    return proxy_->Changed();
}

void TSetupWizard::ShowPage(int index) {
    pageChangeAllowed_ = true;
    wizPanel_->setCurrentIndex(index);
    pageChangeAllowed_ = ranWizard_;
    UpdateDefaultButton();
}

void TSetupWizard::UpdateDefaultButton() {
    const int page = wizPanel_->currentIndex();
    nextButton_->setDefault(page == 0);
    proxyNextButton_->setDefault(page == 1);
    finishButton_->setDefault(page == 2);
}

void TSetupWizard::NextButtonClick() {
    ShowPage(std::min(wizPanel_->currentIndex() + 1, wizPanel_->count() - 1));
}

void TSetupWizard::BackButtonClick() {
    ShowPage(std::max(wizPanel_->currentIndex() - 1, 0));
}

void TSetupWizard::GetProxyClick() {
    SetupWizardForm f = ReadForm();
    const std::string setting = ProxySetting ? ProxySetting() : std::string();
    if (!ApplyPlatformProxy(f, setting)) {
        proxyNotice_->setText(kNoProxyFoundText);
        return;
    }
    proxyNotice_->clear();
    proxy_->Write(f, f.ProxyChanged);
}

void TSetupWizard::FinishButtonClick() {
    if (FinishSetupWizard(ReadForm(), settings_))
        questions_.Ask(kProxyRestartText, kProxyRestartCaption, BoxStyle{Buttons::Ok});
    QDialog::accept();
}

void TSetupWizard::reject() {
    // The question waits for its answer: one that answered itself would
    // close the very first wizard while the user reads it.
    if (!ranWizard_ && !quitting_ &&
        questions_.AskAndWait(kFirstRunQuitQuestion, kFirstRunQuitCaption,
                              BoxStyle{Buttons::YesNo, BoxIcon::Question}) != Answer::Yes)
        return;
    QDialog::reject();
}

bool TSetupWizard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::Quit) quitting_ = true;
    if (pageChangeAllowed_) return false;
    if (watched == wizPanel_->tabBar()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
                return true;
            default:
                return false;
        }
    }
    if (watched == wizPanel_ && event->type() == QEvent::KeyPress)
        return IsPageKey(static_cast<QKeyEvent*>(event));
    return false;
}

}  // namespace pw
