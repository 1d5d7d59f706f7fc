// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/status_display.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace pw {

// Shows progress of a long task in a small frameless tool window on top of the others. The caller
// adds the optional Cancel button first, then shows and updates the popup; both steps run pending
// events, so it paints even while the caller's work keeps the event loop from running.
TStatusDisplay::TStatusDisplay(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow) {
    setObjectName("TStatusDisplay");
    setFixedSize(385, 53);
    setAutoFillBackground(true);
    label_ = new QLabel(this);
    label_->setObjectName("StatusLabel");
    label_->setGeometry(8, 8, 369, 36);
    label_->setWordWrap(true);
    QFont font = label_->font();
    font.setPointSize(10);
    label_->setFont(font);
}

void TStatusDisplay::SetStatus(const QString& text) {
    label_->setText(text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QPushButton* TStatusDisplay::AddCancelButton() {
    if (cancel_) return cancel_;
    setFixedSize(385, 88);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("StatusCancelButton");
    // Right edge 297 + 80 = 377, level with the label's (8 + 369).
    cancel_->setGeometry(385 - 8 - 80, 52, 80, 28);
    return cancel_;
}

void TStatusDisplay::ShowCentred(int dropBy) {
    QRect around;
    if (mainWindow_ && mainWindow_->isVisible())
        around = mainWindow_->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    // Frame 800x600 at (100, 100), popup 385x53: (499, 399) - (192, 26) puts the corner at (307,
    // 373).
    move(around.center() - rect().center() + QPoint(0, dropBy));
    show();
    raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace pw
