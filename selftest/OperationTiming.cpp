// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/OperationTiming.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "bus/Hd44780Instructions.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// A step between two clock reads a quarter longer than the quickest poll,
// and a little besides for the clock's grain, was no work of the link: the
// PC did something else meanwhile. Over a slow bus (I2C at 100 kHz, 0.7 ms
// a poll) a hold-up of a few polls' length would otherwise pass as
// controller time.
constexpr Clock::Duration kHoldUpSlack = 20us;

double Micros(Clock::Duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace

bool OperationTiming::HeldUp() const {
  return LongestStep > ShortestPoll + ShortestPoll / 4 + kHoldUpSlack;
}

double OperationTiming::ShortestMicros(Clock::Duration linkTimePerPoll) const {
  const Clock::Duration shortest = (SawBusy ? LastBusyStart : After) - After;
  return std::max(0.0, lcdbench::Micros(shortest - linkTimePerPoll));
}

double OperationTiming::LongestMicros(Clock::Duration linkTimePerPoll) const {
  return std::max(0.0, lcdbench::Micros(FirstReadyEnd - Before - linkTimePerPoll));
}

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
  // A strobe of several accesses (the GPIO lines one by one) is link time
  // before the enable falls: where the link knows the fall more closely,
  // the bounds start there.
  if (const std::optional<StrobeWindow> fell = transfers.LastStrobe();
      fell && fell->From >= t.Before && fell->To <= t.After && fell->From <= fell->To) {
    t.Before = fell->From;
    t.After = fell->To;
  }
  Clock::Duration pollStart = t.After;
  while (true) {
    const std::uint8_t status = transfers.Status();
    const Clock::Duration now = clock.Now();
    const Clock::Duration step = now - pollStart;
    // Where the link knows when the flag was taken, the bounds are that
    // moment's, not the whole read's: the rest of a read is link time.
    StrobeWindow taken{pollStart, now};
    if (const std::optional<StrobeWindow> sample = transfers.LastFlagSample();
        sample && sample->From >= pollStart && sample->To <= now && sample->From <= sample->To) {
      taken = *sample;
    }
    t.ShortestPoll = t.Polls == 0 ? step : std::min(t.ShortestPoll, step);
    t.LongestStep = std::max(t.LongestStep, step);
    if (t.Polls == 0) {
      t.FirstStatus = status;
    }
    t.StatusConstant = t.StatusConstant && status == t.FirstStatus;
    ++t.Polls;
    if ((status & hd44780::kBusyFlag) == 0) {
      t.Cleared = true;
      t.FirstReadyEnd = taken.To;
      return t;
    }
    t.SawBusy = true;
    t.LastBusyStart = taken.From;
    if (now - t.After > giveUp) {
      t.FirstReadyEnd = now;
      return t;
    }
    pollStart = now;
  }
}

}  // namespace lcdbench
