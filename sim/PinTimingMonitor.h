// SPDX-License-Identifier: GPL-3.0-or-later
// The HD44780U bus timing checked at the module's pins: every edge of E, RS,
// R/W and the data lines is taken at the time it happens, and every minimum
// time of the datasheet that a wiring does not keep is counted. A part whose
// times are not kept may take a wrong byte or none; the counters show where
// a link relies on luck instead of the datasheet.
#pragma once

#include <array>

#include "bus/Clock.h"
#include "bus/Hd44780Instructions.h"

namespace lcdbench {

struct TimingViolations {
  long EnableCycle = 0;   // tcycE: E rose again too soon
  long EnablePulse = 0;   // PWEH: E high too briefly
  long AddressSetup = 0;  // tAS: RS or R/W changed too shortly before E rose
  long AddressHold = 0;   // tAH: RS or R/W changed while E was high or too soon after it fell
  long DataSetup = 0;     // tDSW: written data changed too shortly before E fell
  long DataHold = 0;      // tH: written data changed too soon after E fell
  long ReadDelay = 0;     // tDDR: the data lines were read before the output was valid

  long Total() const {
    return EnableCycle + EnablePulse + AddressSetup + AddressHold + DataSetup + DataHold +
           ReadDelay;
  }
  bool operator==(const TimingViolations&) const = default;
};

class PinTimingMonitor {
 public:
  explicit PinTimingMonitor(const hd44780::BusTiming& limits = hd44780::kBusTiming5V)
      : limits_(limits) {}

  // The times checked against: the 5 V or the 3 V figures.
  void SetLimits(const hd44780::BusTiming& limits) { limits_ = limits; }

  // RS or R/W changed at `at`.
  void AddressChanged(Clock::Duration at);
  // The data lines the module is written with changed at `at`.
  void DataChanged(Clock::Duration at);
  void EnableRose(int ctrl, Clock::Duration at);
  // `writing`: R/W selected writing while E was high.
  void EnableFell(int ctrl, Clock::Duration at, bool writing);
  // The data lines were read at `at` while controller `ctrl` drove them.
  void DataSampled(int ctrl, Clock::Duration at);

  const TimingViolations& Violations() const { return violations_; }
  void ResetViolations() { violations_ = {}; }

 private:
  // Long before anything: no edge has happened yet.
  static constexpr Clock::Duration kNever = Clock::Duration::min() / 2;

  struct Enable {
    bool High = false;
    Clock::Duration Rose = kNever;
    Clock::Duration Fell = kNever;
    bool WriteFell = false;  // the last fall ended a write
  };

  hd44780::BusTiming limits_;
  std::array<Enable, 2> enables_{};
  Clock::Duration addressChanged_ = kNever;
  Clock::Duration dataChanged_ = kNever;
  TimingViolations violations_;
};

}  // namespace lcdbench
