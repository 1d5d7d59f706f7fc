// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pw {

// The hand-over to the main thread. Worker threads call Sync to run work that
// belongs to the main thread (database, windows, the item list) and wait for
// it, or Post to leave it there without waiting. The window provides it with
// Qt's queued calls; the CLI and the tests use QueueMainThread below.
//
// Waits on the main thread (PumpUntil) sleep until something happens: a
// hand-over, a posted call or a Wake. Whoever changes a waited-for condition
// outside a hand-over (a thread going idle or ending) calls Wake.
class MainThread {
  public:
    virtual ~MainThread() = default;
    // Runs fn on the main thread and returns after it ran. Called on the main
    // thread, fn runs at once. An exception thrown by fn reaches the caller.
    virtual void Sync(const std::function<void()>& fn) = 0;
    // Queues fn to run on the main thread and returns at once. What fn
    // throws is dropped. Called on the main thread, fn still waits its turn.
    virtual void Post(std::function<void()> fn) = 0;
    // Makes a waiting PumpUntil check its condition again (any thread).
    virtual void Wake() = 0;
    virtual bool IsMainThread() const = 0;
    // On the main thread: serves hand-overs (and, in the window, events)
    // until done() is true or the timeout passes; returns done().
    virtual bool PumpUntil(
        const std::function<bool()>& done,
        std::chrono::milliseconds timeout = std::chrono::milliseconds(60000)) = 0;
};

// A main thread that serves hand-overs while it waits: whoever owns the main
// thread calls Pump or PumpUntil, never a bare wait, so a worker that is
// handing work over can always finish.
class QueueMainThread : public MainThread {
  public:
    // The constructing thread becomes the main thread.
    QueueMainThread();

    void Sync(const std::function<void()>& fn) override;
    void Post(std::function<void()> fn) override;
    void Wake() override;
    bool IsMainThread() const override { return std::this_thread::get_id() == mainId_; }

    // Runs the work handed over so far. Returns how many items ran.
    int Pump();
    // Serves hand-overs until done() is true or the timeout passes; returns
    // done(). done is evaluated on the main thread, after every batch of
    // work and every Wake; nothing else makes the wait look again.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(60000)) override;

  private:
    struct Item {
        const std::function<void()>* fn;
        std::exception_ptr error;
        bool done = false;
    };
    // A waiting Sync (`sync`) or a posted call (`posted`).
    struct Entry {
        Item* sync = nullptr;
        std::function<void()> posted;
    };

    std::thread::id mainId_;
    std::mutex mutex_;
    std::condition_variable wake_;      // main thread waits for work
    std::condition_variable finished_;  // workers wait for their item
    std::deque<Entry> queue_;
    unsigned long wakeCount_ = 0;
};

}  // namespace pw
