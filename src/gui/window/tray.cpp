// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/tray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include "gui/shell/app_icons.h"
#include "gui/shell/texts.h"
#include "gui/window/commands.h"

namespace pw {

namespace {

// Keeps a tray icon, its menu and a status line in step with a run. The constructor builds the
// menu first and makes the icon when a system tray exists, so the methods that touch the icon test
// it for null, while hint and status are stored either way. SetAnimated drives a repeating timer
// whose ticks go to NextFrame; switching it off puts the program icon back.
constexpr int kFrameMs = 150;

}  // namespace

TrayIcon::TrayIcon(QWidget* window, CommandRegistry& commands)
    : QObject(window), hint_(gui_text::kTrayHint) {
    setObjectName("Tray");
    menu_ = new QMenu(window);
    menu_->setObjectName("TrayMenu");
    status_ = menu_->addAction(gui_text::kTrayHint);
    status_->setObjectName("TrayStatus");
    status_->setEnabled(false);
    menu_->addSeparator();
    commands.FillTrayMenu(menu_);

    timer_.setInterval(kFrameMs);
    connect(&timer_, &QTimer::timeout, this, &TrayIcon::NextFrame);

    // Menu and timer are set up before this return, because SetStatus and SetAnimated use them
    // without an icon too.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    icon_ = new QSystemTrayIcon(ProgramIcon(), window);
    icon_->setObjectName("TrayIcon");
    icon_->setToolTip(hint_);
    icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick) emit RestoreRequested();
    });
}

void TrayIcon::Show() {
    if (icon_) icon_->show();
}

void TrayIcon::Hide() {
    if (icon_) icon_->hide();
}

void TrayIcon::Stop() {
    timer_.stop();
    Hide();
}

void TrayIcon::SetHint(const QString& hint) {
    hint_ = hint;
    if (icon_) icon_->setToolTip(hint_);
}

void TrayIcon::SetStatus(const QString& caption) {
    status_->setText(caption);
}

QString TrayIcon::StatusCaption() const {
    return status_->text();
}

void TrayIcon::SetAnimated(bool animated) {
    animated_ = animated;
    if (animated) {
        timer_.start();
    } else {
        timer_.stop();
        frame_ = 0;
        if (icon_) icon_->setIcon(ProgramIcon());
    }
}

void TrayIcon::NextFrame() {
    // The number advances before it is shown, so after a reset to 0 the first tick shows frame 1
    // and frame 0 comes when the count wraps.
    frame_ = (frame_ + 1) % kTrayFrames;
    if (icon_) icon_->setIcon(TrayFrame(frame_));
}

}  // namespace pw
