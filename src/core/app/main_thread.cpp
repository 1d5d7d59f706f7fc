#include "core/app/main_thread.h"

namespace pw {

QueueMainThread::QueueMainThread() : mainId_(std::this_thread::get_id()) {}

void QueueMainThread::Sync(const std::function<void()>& fn) {
    if (IsMainThread()) {
        fn();
        return;
    }
    Item item{&fn, nullptr, false};
    std::unique_lock lock(mutex_);
    queue_.push_back(&item);
    wake_.notify_all();
    finished_.wait(lock, [&] { return item.done; });
    if (item.error) std::rethrow_exception(item.error);
}

int QueueMainThread::Pump() {
    int count = 0;
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
        Item* item = queue_.front();
        queue_.pop_front();
        lock.unlock();
        try {
            (*item->fn)();
        } catch (...) {
            item->error = std::current_exception();
        }
        lock.lock();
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
        Pump();
        if (done()) return true;
        std::unique_lock lock(mutex_);
        const unsigned long seen = wakeCount_;
        // Wait for new work or a wake-up; a short bound covers conditions that
        // change without telling us.
        if (!wake_.wait_until(lock,
                              std::min(deadline, std::chrono::steady_clock::now() +
                                                     std::chrono::milliseconds(50)),
                              [&] { return !queue_.empty() || wakeCount_ != seen; })) {
            if (std::chrono::steady_clock::now() >= deadline) {
                lock.unlock();
                Pump();
                return done();
            }
        }
    }
}

void QueueMainThread::Wake() {
    std::lock_guard lock(mutex_);
    ++wakeCount_;
    wake_.notify_all();
}

}  // namespace pw
