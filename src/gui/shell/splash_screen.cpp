// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/shell/splash_screen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "gui/shell/app_icons.h"
#include "gui/shell/texts.h"

namespace pw {

namespace {
// Builds a small start-up window of fixed size at fixed positions and updates it through one text
// call. That call either shows or hides the window or replaces the status line, then runs pending
// events so the change appears while start-up code still holds the main thread.
constexpr int kWidth = 385;
constexpr int kHeight = 111;
}  // namespace

TSplashScreen::TSplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("TSplashScreen");
    setFixedSize(kWidth, kHeight);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(212, 208, 200));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(QFont("Arial", 8));

    auto* logo = new QLabel(this);
    logo->setPixmap(ProgramLogo(48));
    logo->setGeometry(20, 8, 48, 48);
    auto* name = new QLabel(tr("Pagewren Web Assistant"), this);
    name->setFont(QFont("Arial", 14, QFont::Bold));
    name->setGeometry(80, 18, 290, 28);
    status_ = new QLabel(this);
    status_->setObjectName("Status");
    status_->setGeometry(20, 64, 345, 16);
    status_->setFixedSize(345, 16);
    auto* line = new QLabel(tr("Your daily comics, pictures and feeds, collected for you."), this);
    // Placed from the bottom edge: 111 - 24 puts its top at 87, below the status line, which ends
    // at 80.
    line->setGeometry(20, kHeight - 24, 345, 16);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplashScreen::SplashStatus(const std::string& text) {
    if (text == "HIDE")
        hide();
    else if (text == "SHOW")
        show();
    else
        status_->setText(gui_text::Tr(text.c_str()));
    // User input is left in the queue, so no click or key press is handled in the middle of
    // start-up.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace pw
