// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/BusTimes.h"

#include <algorithm>

namespace lcdbench {

Clock::Duration BusTimes::LastFall() const {
  return std::max(fell_[0], fell_[1]);
}

void BusTimes::WaitUntil(Clock::Duration time) {
  // A clock that stands still (a coarse one between its ticks, or a test's)
  // is not waited on for ever: this many reads of one value take far longer
  // than any bus time on any PC.
  constexpr int kStillReads = 1 << 16;
  Clock::Duration last = clock_->Now();
  int still = 0;
  while (last < time && still < kStillReads) {
    const Clock::Duration now = clock_->Now();
    still = now == last ? still + 1 : 0;
    last = now;
  }
  lastCheck_ = last;
}

void BusTimes::BeforeAddressChange() {
  WaitUntil(LastFall() + times_.AddressHold);
}

void BusTimes::BeforeDataChange() {
  WaitUntil(LastFall() + times_.DataHold);
}

void BusTimes::BeforeRise(int ctrl) {
  WaitUntil(
      std::max(addressChanged_ + times_.AddressSetup, rose_[Index(ctrl)] + times_.EnableCycle));
}

void BusTimes::BeforeFall(int ctrl, bool writing) {
  const Clock::Duration pulse = rose_[Index(ctrl)] + times_.EnablePulse;
  WaitUntil(writing ? std::max(pulse, dataChanged_ + times_.DataSetup) : pulse);
  if (!writing) {
    lastRead_.To = lastCheck_;
  }
}

void BusTimes::BeforeRead(int ctrl) {
  WaitUntil(rose_[Index(ctrl)] + times_.ReadDelay);
  lastRead_ = {lastCheck_, lastCheck_};
}

}  // namespace lcdbench
