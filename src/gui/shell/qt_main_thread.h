// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "core/app/main_thread.h"

namespace pw {

// The hand-over to the main thread through Qt's queued calls (blocking for
// Sync). A wait on the main thread must keep the event loop running
// (WaitPumping) so a worker in the middle of a hand-over can finish.
class QtMainThread : public MainThread {
  public:
    QtMainThread();
    void Sync(const std::function<void()>& fn) override;
    void Post(std::function<void()> fn) override;
    void Wake() override;
    bool IsMainThread() const override;
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;

  private:
    QObject receiver_;
};

// Runs the event loop until done() is true or the timeout passes; returns
// done(). It sleeps until an event arrives and looks at done() after each
// batch of events, so a condition changed by another thread needs an event
// (MainThread::Wake) to be seen before the timeout.
bool WaitPumping(const std::function<bool()>& done, int timeoutMs);

}  // namespace pw
