// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/PinTimingMonitor.h"

namespace lcdbench {

// Checks bus events against minimum times, using the moments that earlier events stored, so the
// calls must come in time order. A breach raises a counter and stops nothing. The address and data
// lines serve both enables, so one change can count twice.
void PinTimingMonitor::AddressChanged(Clock::Duration at) {
  for (const Enable& enable : enables_) {
    // RS and R/W must stand from tAS before the rise to tAH after the fall.
    if (enable.High || at - enable.Fell < limits_.AddressHold) {
      ++violations_.AddressHold;
    }
  }
  addressChanged_ = at;
}

void PinTimingMonitor::DataChanged(Clock::Duration at) {
  for (const Enable& enable : enables_) {
    // Hold matters only after a write; a change while the enable is high is judged as setup when
    // it falls.
    if (!enable.High && enable.WriteFell && at - enable.Fell < limits_.DataHold) {
      ++violations_.DataHold;
    }
  }
  dataChanged_ = at;
}

void PinTimingMonitor::EnableRose(int ctrl, Clock::Duration at) {
  Enable& enable = enables_[ctrl == 1 ? 1 : 0];
  if (at - addressChanged_ < limits_.AddressSetup) {
    ++violations_.AddressSetup;
  }
  // Rose still holds the previous rise here, so the cycle runs from rise to rise.
  if (at - enable.Rose < limits_.EnableCycle) {
    ++violations_.EnableCycle;
  }
  enable.High = true;
  enable.Rose = at;
}

void PinTimingMonitor::EnableFell(int ctrl, Clock::Duration at, bool writing) {
  Enable& enable = enables_[ctrl == 1 ? 1 : 0];
  if (at - enable.Rose < limits_.EnablePulse) {
    ++violations_.EnablePulse;
  }
  if (writing && at - dataChanged_ < limits_.DataSetup) {
    ++violations_.DataSetup;
  }
  enable.High = false;
  enable.Fell = at;
  enable.WriteFell = writing;
}

void PinTimingMonitor::DataSampled(int ctrl, Clock::Duration at) {
  const Enable& enable = enables_[ctrl == 1 ? 1 : 0];
  if (enable.High && at - enable.Rose < limits_.ReadDelay) {
    ++violations_.ReadDelay;
  }
}

}  // namespace lcdbench
