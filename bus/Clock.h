// SPDX-License-Identifier: GPL-3.0-or-later
// The clock seam: the bus and the simulated module read time only here, so
// tests of delays and 5 s limits run in microseconds with a fake clock.
#pragma once

#include <chrono>

namespace lcdbench {

class Clock {
 public:
  using Duration = std::chrono::nanoseconds;

  virtual ~Clock() = default;
  // Monotonic time since an arbitrary epoch.
  virtual Duration Now() = 0;
};

// Where on the clock a strobe's enable fell: after From (the clock read
// just before the access that dropped it) and before To (just after).
struct StrobeWindow {
  Clock::Duration From{};
  Clock::Duration To{};
};

class SteadyClock final : public Clock {
 public:
  Duration Now() override {
    return std::chrono::duration_cast<Duration>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
};

}  // namespace lcdbench
