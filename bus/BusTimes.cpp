// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/BusTimes.h"

#include <algorithm>

namespace lcdbench {

Clock::Duration BusTimes::LastFall() const {
  return std::max(fell_[0], fell_[1]);
}

void BusTimes::WaitUntil(Clock::Duration time) {
  do {
    lastCheck_ = clock_->Now();
  } while (lastCheck_ < time);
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
