// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace pw::test {

// Runs `work` on the modal dialog the code under test is about to show, as
// soon as it is up (the caller then starts the code, which waits in exec).
inline void WhenModalShows(std::function<void(QWidget* dialog)> work) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work = std::move(work)] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        work(dialog);
    });
    timer->start();
}

}  // namespace pw::test
