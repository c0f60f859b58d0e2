// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of one controller, each an instruction or data transfer
// followed by a wait for its end: through the busy flag while the flag
// works, by the clock with the slowest datasheet times when it does not.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "bus/Clock.h"
#include "bus/DisplayLink.h"
#include "selftest/LineDiagnosis.h"
#include "selftest/SelfTestResult.h"

namespace lcdbench {

// Longer than any execution time down to 10 kHz: a busy flag still set
// after this will not clear.
inline constexpr std::chrono::milliseconds kBusyFlagGiveUp{100};

class ControllerProbe {
 public:
  // dataLines: 8, or 4 for a wiring on D4-D7 only.
  ControllerProbe(DisplayLink& link, Clock& clock, std::uint8_t ctrl, ControllerResult& result,
                  int dataLines = 8)
      : link_(link), clock_(clock), ctrl_(ctrl), result_(result), dataLines_(dataLines) {}

  // Busy flag and presence; true when the controller can be tested further.
  bool CheckBusyFlag();
  void CheckClock();
  // One DDRAM or CGRAM pattern; `pattern` counts from 0 to the check's
  // pattern count - 1.
  void CheckDdramPattern(int pattern);
  void CheckCgramPattern(int pattern);
  void CheckAddressCounter();
  // From the memory samples: the lines at fault, if they explain them.
  void Diagnose();

  static constexpr int kDdramPatterns = 5;
  static constexpr int kCgramPatterns = 5;

 private:
  struct TimedClear {
    bool SawBusy = false;
    bool AllFloating = false;
    bool Cleared = false;
    Clock::Duration Took{};
  };
  // One clear display, timed through the busy flag.
  TimedClear ClearOnce();
  // The controller's end of an operation that takes `nominal` at 270 kHz.
  // Returns the time from the call to the end, as far as it can be seen.
  Clock::Duration Settle(Clock::Duration nominal);
  void Instruction(std::uint8_t value, Clock::Duration nominal);
  void Write(std::uint8_t value);
  std::uint8_t Read();
  std::uint8_t Counter();
  void Compare(MemoryCheck& check, std::uint8_t address, std::uint8_t expected, std::uint8_t read,
               std::uint8_t lines);
  void WaitFor(Clock::Duration duration);

  DisplayLink& link_;
  Clock& clock_;
  std::uint8_t ctrl_;
  ControllerResult& result_;
  int dataLines_;
  bool flagWorks_ = true;
  std::vector<ReadBackSample> samples_;
};

}  // namespace lcdbench
