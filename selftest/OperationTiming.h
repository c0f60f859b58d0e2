// SPDX-License-Identifier: GPL-3.0-or-later
// One operation of a controller timed through its busy flag. The clock is
// read before and after the strobe and after every poll of the flag, so the
// end lies between two reads, and a hold-up of the PC (another program, an
// interrupt) shows as a gap far longer than a poll: such a timing is set
// aside, since it can only have come out too long.
#pragma once

#include <cstdint>

#include "bus/Clock.h"
#include "selftest/ControllerTransfers.h"

namespace lcdbench {

struct OperationTiming {
  Clock::Duration Before{};  // the clock before the strobe
  Clock::Duration After{};   // and after it
  // When the last poll that still read busy began, and when the first one
  // that read ready ended: the flag fell in between.
  Clock::Duration LastBusyStart{};
  Clock::Duration FirstReadyEnd{};
  int Polls = 0;
  bool SawBusy = false;
  bool Cleared = false;
  // The quickest and the slowest step between two clock reads.
  Clock::Duration ShortestPoll{};
  Clock::Duration LongestStep{};
  // Every read gave the same value.
  bool StatusConstant = true;
  std::uint8_t FirstStatus = 0;

  bool HeldUp() const;
  // Saw the flag set and clear, and was not held up.
  bool Clean() const { return SawBusy && Cleared && !HeldUp(); }
  // The operation's length in microseconds as the reads bound it, hold-up
  // or not: at least from the end of the strobe to the start of the last
  // poll that still read busy, at most from the start of the strobe to the
  // end of the first one that read ready. Less the link's own time per poll
  // where it is known (a bus whose transfers take time, such as I2C), which
  // is no controller time.
  double ShortestMicros(Clock::Duration linkTimePerPoll = {}) const;
  double LongestMicros(Clock::Duration linkTimePerPoll = {}) const;
  // The middle of the two.
  double Micros(Clock::Duration linkTimePerPoll = {}) const;
};

// Strobes `instruction` and polls the flag until it clears or `giveUp` has
// passed.
OperationTiming TimeInstruction(ControllerTransfers& transfers, Clock& clock,
                                std::uint8_t instruction, Clock::Duration giveUp);

}  // namespace lcdbench
