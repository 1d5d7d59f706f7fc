// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>

#include "core/base/day.h"

namespace pw {

// The program's one source of "now". Tests and the --today switch replace it.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
    DayNumber Today() const { return Now().day; }
};

// The system's local time.
class SystemClock : public Clock {
  public:
    DateTime Now() const override;
};

// Starts at a chosen local moment and then runs with real time, so that a
// replayed day still sees its seconds pass.
class ShiftedClock : public Clock {
  public:
    explicit ShiftedClock(DateTime start);
    DateTime Now() const override;

  private:
    DateTime start_;
    std::chrono::steady_clock::time_point origin_;
};

// Stands still at a set moment until told otherwise (tests).
class FixedClock : public Clock {
  public:
    explicit FixedClock(DateTime at) : at_(at) {}
    DateTime Now() const override { return at_; }
    void Set(DateTime at) { at_ = at; }

  private:
    DateTime at_;
};

// The clock in use; the system clock unless SetClock replaced it.
const Clock& TheClock();
// Replaces the clock (nullptr restores the system clock). Not for use while
// worker threads run.
void SetClock(std::shared_ptr<Clock> clock);

}  // namespace pw
