// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/maintenance/proxy_group.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "gui/shell/qt_values.h"

namespace pw {

namespace {

// Stored text settings hold at most this many characters.
constexpr int kMaxSettingLength = 128;

}  // namespace

// The constructor builds the controls, hooks up change tracking and lays them out, ending with
// EnableControls so that the edits match the check box before any Write. Each control is a child
// of the group, which owns it. From then on, edits raise changed_, Write sets it to the value the
// caller passes, and Read copies out what is shown.
ProxyGroup::ProxyGroup(const QString& activeCaption, const QString& authenticationCaption,
                       QWidget* parent)
    : QWidget(parent) {
    setObjectName("ProxyGroup");
    proxyActive_ = new QCheckBox(activeCaption, this);
    proxyActive_->setObjectName("ProxyActive");
    proxyAuthentication_ = new QCheckBox(authenticationCaption, this);
    proxyAuthentication_->setObjectName("ProxyAuthentication");
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(kMaxSettingLength);
        return e;
    };
    proxyServer_ = edit("ProxyServer");
    proxyPort_ = edit("ProxyPort");
    // Overrides the general limit that the edit lambda has just set. QLineEdit cuts longer text,
    // also when Write sets it.
    proxyPort_->setMaxLength(10);
    proxyPort_->setFixedWidth(70);
    proxyUsername_ = edit("ProxyUsername");
    proxyPassword_ = edit("ProxyPassword");
    proxyPassword_->setEchoMode(QLineEdit::Password);

    // QCheckBox emits clicked when the user presses the box, but not for setChecked. Code that
    // sets the box must therefore call EnableControls itself, as Write does.
    connect(proxyActive_, &QCheckBox::clicked, this, [this] {
        EnableControls();
        changed_ = true;
    });
    // toggled, unlike clicked, also fires for setChecked, so Write has to block it.
    connect(proxyAuthentication_, &QCheckBox::toggled, this, [this] { changed_ = true; });
    // textChanged fires for setText too. Typing a character and deleting it again still leaves
    // changed_ true, since no comparison with the first text is made.
    for (QLineEdit* e : {proxyServer_, proxyPort_, proxyUsername_, proxyPassword_})
        connect(e, &QLineEdit::textChanged, this, [this] { changed_ = true; });

    // The group sits in its page's layout, which gives the margins.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(proxyActive_, 0, 0, 1, 2);
    layout->addWidget(proxyAuthentication_, 1, 0, 1, 2);
    const std::pair<const char*, QLineEdit*> rows[] = {{QT_TR_NOOP("Server:"), proxyServer_},
                                                       {QT_TR_NOOP("Port:"), proxyPort_},
                                                       {QT_TR_NOOP("Username:"), proxyUsername_},
                                                       {QT_TR_NOOP("Password:"), proxyPassword_}};
    // Rows 0 and 1 hold the check boxes, so Server lands in row 2 and Password in row 5.
    int row = 2;
    for (const auto& [caption, e] : rows) {
        auto* label = new QLabel(tr(caption), this);
        label->setBuddy(e);
        layout->addWidget(label, row, 0);
        // The port edit has a fixed width and would be centred in its wider cell without
        // AlignLeft. An empty alignment lets the others fill the column. The label above must be
        // added before row++ moves on.
        layout->addWidget(e, row++, 1, e == proxyPort_ ? Qt::AlignLeft : Qt::Alignment());
    }
    layout->setColumnStretch(1, 1);
    EnableControls();
}

// Disabled edits are read as well, so switching the proxy off does not lose the server or login
// typed before.
ProxyForm ProxyGroup::Read() const {
    ProxyForm f;
    f.ProxyActive = proxyActive_->isChecked();
    f.ProxyAuthentication = proxyAuthentication_->isChecked();
    f.ProxyServer = S(proxyServer_->text());
    f.ProxyPort = S(proxyPort_->text());
    f.ProxyUsername = S(proxyUsername_->text());
    f.ProxyPassword = S(proxyPassword_->text());
    return f;
}

void ProxyGroup::Write(const ProxyForm& f, bool changed) {
    {
        // The blockers live until the end of this inner block, so none of the setters below can
        // raise changed_ through the connections made in the constructor.
        const QSignalBlocker blocks[] = {
            QSignalBlocker(proxyActive_),   QSignalBlocker(proxyAuthentication_),
            QSignalBlocker(proxyServer_),   QSignalBlocker(proxyPort_),
            QSignalBlocker(proxyUsername_), QSignalBlocker(proxyPassword_)};
        proxyActive_->setChecked(f.ProxyActive);
        proxyAuthentication_->setChecked(f.ProxyAuthentication);
        proxyServer_->setText(Q(f.ProxyServer));
        proxyPort_->setText(Q(f.ProxyPort));
        proxyUsername_->setText(Q(f.ProxyUsername));
        proxyPassword_->setText(Q(f.ProxyPassword));
    }
    // Set after the controls are filled, so the caller's value is the one that stands.
    changed_ = changed;
    EnableControls();
}

// Disabling leaves the text and the authentication tick as they are; they come back unchanged when
// the proxy is switched on again.
void ProxyGroup::EnableControls() {
    const bool on = proxyActive_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{proxyAuthentication_, proxyServer_,
                                                      proxyPort_, proxyUsername_, proxyPassword_})
        w->setEnabled(on);
}

}  // namespace pw
