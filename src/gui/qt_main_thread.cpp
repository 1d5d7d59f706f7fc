/*
 * Runs callbacks on the application's thread and lets a wait keep handling events. The constructor
 * needs an existing QCoreApplication: it moves receiver_ to that object's thread, which decides
 * where Sync runs a callback and what IsMainThread answers.
 */
#include "gui/qt_main_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <exception>

namespace pw {

QtMainThread::QtMainThread() {
    receiver_.moveToThread(QCoreApplication::instance()->thread());
}

bool QtMainThread::IsMainThread() const {
    return QThread::currentThread() == receiver_.thread();
}

void QtMainThread::Sync(const std::function<void()>& fn) {
    // A blocking queued call to one's own thread would deadlock, so fn runs directly.
    if (IsMainThread()) {
        fn();
        return;
    }
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        &receiver_,
        [&] {
            // An exception must not escape into Qt's event loop, so it is carried back to the
            // caller.
            try {
                fn();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error) std::rethrow_exception(error);
}

bool QtMainThread::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return WaitPumping(done, static_cast<int>(timeout.count()));
}

bool WaitPumping(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace pw
