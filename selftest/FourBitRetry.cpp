// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/FourBitRetry.h"

#include <chrono>

#include "bus/Hd44780Instructions.h"
#include "selftest/ControllerProbe.h"
#include "selftest/InstructionFaults.h"
#include "selftest/OscillatorRange.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;
using namespace hd44780;

// Both constants hold the upper half of an instruction moved down to bits 3-0: 0x30 becomes 3 and
// 0x20 becomes 2.
constexpr std::uint8_t kResetNibble = (kFunctionSet | kEightBitInterface) >> 4;
constexpr std::uint8_t kFourBitNibble = kFunctionSet >> 4;
constexpr Clock::Duration kFirstResetWait = 5ms;

void WaitFor(Clock& clock, Clock::Duration duration) {
  const Clock::Duration end = clock.Now() + duration;
  while (clock.Now() < end) {
  }
}

bool Failed(CheckOutcome outcome) {
  return outcome == CheckOutcome::Failed;
}

}  // namespace

bool WantsFourBitRetry(const ControllerResult& c) {
  // Once a line is named the failures have their cause, so only unexplained ones go on to a retry.
  if (!c.Tested || c.Lines.Any()) {
    return false;
  }
  if (c.Answer != Presence::Answers && c.Answer != Presence::BusyNeverSet) {
    return false;
  }
  return Failed(c.Ddram.Outcome) || Failed(c.Cgram.Outcome) || Failed(c.Counter.Outcome) ||
         c.Clock.Problem == ClockProblem::ClearLikeAWrite;
}

void EnterFourBitMode(NibbleTransfers& transfers, Clock& clock, std::uint8_t functionSet,
                      bool extraNibble) {
  // Each step waits out a function set at the slowest oscillator tested.
  const Clock::Duration step = TimeAt(kExecutionTime, kSlowestTestedClockKhz) * 11 / 10;
  transfers.Nibble(kResetNibble);
  WaitFor(clock, kFirstResetWait);
  transfers.Nibble(kResetNibble);
  WaitFor(clock, step);
  transfers.Nibble(kResetNibble);
  WaitFor(clock, step);
  // After three 3s a controller listens in 8-bit mode, so this single strobe is a whole function
  // set; only from here on do two nibbles make one byte.
  transfers.Nibble(kFourBitNibble);
  WaitFor(clock, step);
  // A controller already in 4-bit mode takes this as half a byte, so the function set after it
  // pairs up the other way.
  if (extraNibble) {
    transfers.Nibble(kFourBitNibble);
    WaitFor(clock, step);
  }
  transfers.Instruction(static_cast<std::uint8_t>(functionSet & ~kEightBitInterface));
  WaitFor(clock, step);
}

// Stricter than the reverse of WantsFourBitRetry: without named lines all three checks must be Ok,
// so an outcome that is neither Ok nor Failed does not hold.
bool FourBitRetryHolds(const ControllerResult& c, std::uint8_t functionSet) {
  if (!c.Tested) {
    return false;
  }
  if (c.Lines.Any()) {
    return FallsIntoFourBitMode(c.Lines, functionSet, ControllerProbe::InstructionsSent());
  }
  return c.Ddram.Outcome == CheckOutcome::Ok && c.Cgram.Outcome == CheckOutcome::Ok &&
         c.Counter.Outcome == CheckOutcome::Ok;
}

}  // namespace lcdbench
