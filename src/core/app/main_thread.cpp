// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/main_thread.h"

namespace pw {

// Hands work from other threads to the constructing thread through one queue guarded by mutex_.
// Sync queues a pointer to an Item on its own stack and sleeps on finished_ until Pump has run it,
// while Post queues an owned function and leaves. PumpUntil alternates Pump with waits on wake_,
// which Wake ends by raising wakeCount_.
QueueMainThread::QueueMainThread() : mainId_(std::this_thread::get_id()) {}

void QueueMainThread::Sync(const std::function<void()>& fn) {
    if (IsMainThread()) {
        fn();
        return;
    }
    Item item{&fn, nullptr, false};
    std::unique_lock lock(mutex_);
    queue_.push_back(Entry{&item, {}});
    wake_.notify_all();
    // The queue holds only a pointer to item, so leaving before done is set would let Pump use a
    // dead stack object.
    finished_.wait(lock, [&] { return item.done; });
    if (item.error) std::rethrow_exception(item.error);
}

void QueueMainThread::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    queue_.push_back(Entry{nullptr, std::move(fn)});
    wake_.notify_all();
}

int QueueMainThread::Pump() {
    int count = 0;
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
        Entry entry = std::move(queue_.front());
        queue_.pop_front();
        // Unlocked while the work runs, so it may call Post or Wake itself without deadlocking on
        // mutex_.
        lock.unlock();
        if (entry.sync == nullptr) {
            try {
                entry.posted();
            } catch (...) {
                // Nobody waits for a posted call: its failure has no one to go to.
            }
            lock.lock();
            ++count;
            continue;
        }
        Item* item = entry.sync;
        try {
            (*item->fn)();
        } catch (...) {
            item->error = std::current_exception();
        }
        lock.lock();
        // Set under the lock as the last use of item, which dies once the worker sees it.
        item->done = true;
        finished_.notify_all();
        ++count;
    }
    return count;
}

bool QueueMainThread::PumpUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Taken before `done` is asked: a Wake between that question and the
        // wait below is then seen, not lost until the deadline.
        unsigned long seen = 0;
        {
            std::lock_guard lock(mutex_);
            seen = wakeCount_;
        }
        Pump();
        if (done()) return true;
        std::unique_lock lock(mutex_);
        if (!wake_.wait_until(lock, deadline,
                              [&] { return !queue_.empty() || wakeCount_ != seen; })) {
            // Pump locks mutex_ itself. This last round still serves work that arrived after the
            // wait gave up.
            lock.unlock();
            Pump();
            return done();
        }
    }
}

void QueueMainThread::Wake() {
    std::lock_guard lock(mutex_);
    ++wakeCount_;
    wake_.notify_all();
}

}  // namespace pw
