// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/OperationTiming.h"

#include <algorithm>
#include <chrono>

#include "bus/Hd44780Instructions.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// A step between two clock reads this much longer than the quickest poll
// was no work of the link: the PC did something else meanwhile.
constexpr int kHoldUpFactor = 4;
// The slack keeps small jitter on very quick polls from counting: with a shortest poll of 3 us the
// limit is 4 * 3 + 20 = 32 us.
constexpr Clock::Duration kHoldUpSlack = 20us;

double Micros(Clock::Duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace

bool OperationTiming::HeldUp() const {
  return LongestStep > kHoldUpFactor * ShortestPoll + kHoldUpSlack;
}

double OperationTiming::ShortestMicros(Clock::Duration linkTimePerPoll) const {
  // If no poll read busy, LastBusyStart was never set, so After stands in for it and the lower
  // bound becomes 0.
  const Clock::Duration shortest = (SawBusy ? LastBusyStart : After) - After;
  // Clamped because the link's time can exceed the span. The qualified name is needed: the member
  // Micros hides the free function.
  return std::max(0.0, lcdbench::Micros(shortest - linkTimePerPoll));
}

double OperationTiming::LongestMicros(Clock::Duration linkTimePerPoll) const {
  return std::max(0.0, lcdbench::Micros(FirstReadyEnd - Before - linkTimePerPoll));
}

// With Before 0, After 5, LastBusyStart 40 and FirstReadyEnd 50 us and no link time, the bounds
// are 35 and 50, the middle 42.5.
double OperationTiming::Micros(Clock::Duration linkTimePerPoll) const {
  return (ShortestMicros(linkTimePerPoll) + LongestMicros(linkTimePerPoll)) / 2;
}

OperationTiming TimeInstruction(ControllerTransfers& transfers, Clock& clock,
                                std::uint8_t instruction, Clock::Duration giveUp) {
  OperationTiming t;
  t.Before = clock.Now();
  transfers.Instruction(instruction);
  t.After = clock.Now();
  t.LongestStep = t.After - t.Before;
  Clock::Duration pollStart = t.After;
  while (true) {
    const std::uint8_t status = transfers.Status();
    const Clock::Duration now = clock.Now();
    const Clock::Duration step = now - pollStart;
    // The first poll seeds the minimum, which would otherwise stay at its initial zero.
    t.ShortestPoll = t.Polls == 0 ? step : std::min(t.ShortestPoll, step);
    t.LongestStep = std::max(t.LongestStep, step);
    if (t.Polls == 0) {
      t.FirstStatus = status;
    }
    t.StatusConstant = t.StatusConstant && status == t.FirstStatus;
    ++t.Polls;
    if ((status & hd44780::kBusyFlag) == 0) {
      t.Cleared = true;
      t.FirstReadyEnd = now;
      return t;
    }
    t.SawBusy = true;
    t.LastBusyStart = pollStart;
    // Checked only after a busy poll, so the flag is read at least once. On giving up, Cleared
    // stays false and FirstReadyEnd holds the end of the last busy poll.
    if (now - t.After > giveUp) {
      t.FirstReadyEnd = now;
      return t;
    }
    // Reusing the same clock read leaves no gap between steps, so a hold-up between polls shows in
    // LongestStep too.
    pollStart = now;
  }
}

}  // namespace lcdbench
