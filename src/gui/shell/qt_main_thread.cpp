// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/shell/qt_main_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <exception>

namespace pw {

QtMainThread::QtMainThread() {
    receiver_.moveToThread(QCoreApplication::instance()->thread());
}

bool QtMainThread::IsMainThread() const {
    return QThread::currentThread() == receiver_.thread();
}

void QtMainThread::Sync(const std::function<void()>& fn) {
    if (IsMainThread()) {
        fn();
        return;
    }
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        &receiver_,
        [&] {
            try {
                fn();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error) std::rethrow_exception(error);
}

void QtMainThread::Post(std::function<void()> fn) {
    QMetaObject::invokeMethod(
        &receiver_,
        [fn = std::move(fn)] {
            try {
                fn();
            } catch (...) {
                // Nobody waits for a posted call: its failure has no one to go to.
            }
        },
        Qt::QueuedConnection);
}

void QtMainThread::Wake() {
    // An empty event is enough: it ends the event loop's sleep.
    QMetaObject::invokeMethod(
        &receiver_, [] {}, Qt::QueuedConnection);
}

bool QtMainThread::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return WaitPumping(done, static_cast<int>(timeout.count()));
}

bool WaitPumping(const std::function<bool()>& done, int timeoutMs) {
    if (done()) return true;
    QDeadlineTimer deadline(timeoutMs);
    // The deadline's own event ends the last sleep.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace pw
