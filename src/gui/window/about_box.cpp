// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/about_box.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "gui/shell/app_icons.h"

namespace pw {

namespace {

// Builds a frameless modal dialog, centred on the primary screen, that shows the program's version
// and two web links. Each link becomes a clickable label when its address is set, or a disabled
// one with a hint when it is empty. Closing goes through the Close button's click, which accepts
// the dialog, and the key handler sends Ctrl+Enter the same way.
QLabel* LinkLabel(const QString& caption, const QString& address, QWidget* parent) {
    if (address.isEmpty()) {
        // Without a server there is nowhere to go: the link shows why.
        auto* label = new QLabel(caption, parent);
        label->setEnabled(false);
        label->setToolTip(TAboutBox::tr(kNoServerHint));
        return label;
    }
    auto* label =
        new QLabel(QString("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), caption), parent);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    // These flags also make links reachable by keyboard, so the label takes part in the focus
    // chain that Enter walks.
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setToolTip(address);
    return label;
}

}  // namespace

TAboutBox::TAboutBox(const QString& fileVersion, const QString& homePage, const QString& reportPage,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("TAboutBox");
    setWindowTitle(tr("About Pagewren"));
    setModal(true);
    auto* frame = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* logo = new QLabel(this);
    logo->setPixmap(ProgramLogo(64));
    top->addWidget(logo, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    auto* name = new QLabel(tr("Pagewren Web Assistant"), this);
    QFont big = name->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    name->setFont(big);
    text->addWidget(name);
    version_ = new QLabel(tr("Version: <b>%1</b>").arg(fileVersion.toHtmlEscaped()), this);
    version_->setObjectName("VersionLabel");
    version_->setTextFormat(Qt::RichText);
    text->addWidget(version_);
    text->addWidget(LinkLabel(tr("Pagewren on the web"), homePage, this));
    text->addWidget(LinkLabel(tr("Report a problem"), reportPage, this));
    top->addLayout(text);
    frame->addLayout(top);
    close_ = new QPushButton(tr("Close"), this);
    close_->setObjectName("CloseButton");
    close_->setDefault(true);
    close_->setAutoDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    frame->addWidget(close_, 0, Qt::AlignRight);
    setStyleSheet("TAboutBox { border: 1px solid palette(dark); }");
    // The size must be settled before the move, because rect() below supplies half of the centring
    // sum.
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        // Focus leaves the current control before the click, since the click closes the dialog.
        focusNextChild();
        close_->click();
        return;
    }
    // Without this branch QDialog would take a plain Enter as a press of the default button and
    // close the box from any control.
    if (enter && !qobject_cast<QPushButton*>(focusWidget())) {
        focusNextChild();
        return;
    }
    // Escape presses Close, the cancel button.
    QDialog::keyPressEvent(event);
}

}  // namespace pw
