// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of one controller, each an instruction or data transfer
// followed by a wait for its end: through the busy flag while the flag
// works, by the clock with the slowest datasheet times when it does not.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "bus/Clock.h"
#include "selftest/ControllerTransfers.h"
#include "selftest/LineDiagnosis.h"
#include "selftest/OperationTiming.h"
#include "selftest/SelfTestResult.h"

namespace lcdbench {

// Longer than any execution time down to 10 kHz: a busy flag still set
// after this will not clear.
inline constexpr std::chrono::milliseconds kBusyFlagGiveUp{100};

class ControllerProbe {
 public:
  ControllerProbe(ControllerTransfers& transfers, Clock& clock, ControllerResult& result)
      : transfers_(transfers), clock_(clock), result_(result) {}

  // Presence, busy flag and clock: several clears and several 37 us
  // instructions, each timed. True when the controller can be tested
  // further.
  bool CheckBusyFlagAndClock();
  // One DDRAM or CGRAM pattern; `pattern` counts from 0 to the check's
  // pattern count - 1.
  void CheckDdramPattern(int pattern);
  void CheckCgramPattern(int pattern);
  void CheckAddressCounter();
  // From the memory samples: the lines at fault, if they explain them.
  void Diagnose();

  static constexpr int kDdramPatterns = 5;
  static constexpr int kCgramPatterns = 5;

  // Every instruction the checks send besides the function set: what a
  // fault on the lines could turn into a function set.
  static std::vector<std::uint8_t> InstructionsSent();

  // A controller whose every read gave the same value, and which no line
  // fault and no other width explain: nothing answers, the lines float with
  // some held low (named, up to three).
  static void NothingDrives(ControllerResult& result, DataPath path);

 private:
  // Waits for whatever came before (the interface's function set) to end.
  void SettleBefore();
  // Clears (or return homes, as long), timed until enough of them are clean.
  std::vector<OperationTiming> TimedLong(std::uint8_t instruction);
  std::vector<OperationTiming> TimedInstructions();
  // The busy flag stuck set or never set, nothing answering: from the
  // clears, the return homes timed where those came out short, and two
  // set-address instructions.
  bool Classify(const std::vector<OperationTiming>& clears,
                const std::vector<OperationTiming>& homes);
  // The controller's end of an operation that takes `nominal` at 270 kHz.
  void Settle(Clock::Duration nominal);
  void Instruction(std::uint8_t value, Clock::Duration nominal);
  void Write(std::uint8_t value);
  std::uint8_t Read();
  std::uint8_t Counter();
  void Compare(MemoryCheck& check, std::vector<ReadBackSample>& samples, std::uint8_t address,
               std::uint8_t expected, std::uint8_t read, std::uint8_t lines);
  void WaitFor(Clock::Duration duration);

  ControllerTransfers& transfers_;
  Clock& clock_;
  ControllerResult& result_;
  // The value a read gave every time so far, while it did.
  void Saw(std::uint8_t read);

  bool flagWorks_ = true;
  std::vector<ReadBackSample> ddramSamples_;
  std::vector<ReadBackSample> cgramSamples_;
};

}  // namespace lcdbench
