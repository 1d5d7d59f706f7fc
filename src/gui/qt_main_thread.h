#pragma once

#include <QObject>

#include "core/app/main_thread.h"

namespace pw {

// The hand-over to the main thread through Qt's blocking queued call. A wait
// on the main thread must keep the event loop running (WaitPumping) so a
// worker in the middle of a hand-over can finish.
class QtMainThread : public MainThread {
  public:
    QtMainThread();
    void Sync(const std::function<void()>& fn) override;
    bool IsMainThread() const override;
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;

  private:
    QObject receiver_;
};

// Runs the event loop until done() is true or the timeout passes; returns done().
bool WaitPumping(const std::function<bool()>& done, int timeoutMs);

}  // namespace pw
