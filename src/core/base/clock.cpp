// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/clock.h"

#include <ctime>

namespace pw {

// Supplies the current local date and time from one replaceable clock, kept in a function-local
// static and handed out by reference.
DateTime SystemClock::Now() const {
    return FromUnixTime(static_cast<int64_t>(std::time(nullptr)));
}

ShiftedClock::ShiftedClock(DateTime start)
    : start_(start), origin_(std::chrono::steady_clock::now()) {}

DateTime ShiftedClock::Now() const {
    auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - origin_);
    // Seconds past midnight roll into the next day: a start at second 86399 with 2 seconds elapsed
    // gives the following day, second 1.
    return FoldTime(start_.day, static_cast<int64_t>(start_.seconds) + elapsed.count());
}

namespace {

std::shared_ptr<Clock>& ClockSlot() {
    static std::shared_ptr<Clock> slot = std::make_shared<SystemClock>();
    return slot;
}

}  // namespace

const Clock& TheClock() {
    return *ClockSlot();
}

void SetClock(std::shared_ptr<Clock> clock) {
    // Null installs a new system clock, so TheClock can dereference the slot unchecked. A
    // reference taken from TheClock earlier must not be used after this assignment, which may
    // destroy the old clock.
    ClockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

}  // namespace pw
