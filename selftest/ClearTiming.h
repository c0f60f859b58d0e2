// SPDX-License-Identifier: GPL-3.0-or-later
// How long a clear display keeps a controller busy, measured through the
// busy flag and kept apart from the link's own time. A read takes the flag
// at one moment (the link says when; else the middle of the read), so the
// clear ended between the last read that saw the flag set and the first
// that saw it clear. On a fast link the reads follow each other closely and
// that bracket is the answer. Over a slow bus (I2C at 100 kHz: one read
// takes over a millisecond) it is wide; then the clear is repeated and the
// flag read once each time, at moments spread over the bracket, and the end
// of the clear is where those reads turn from set to clear. A PC that holds
// the test up misplaces a read or two; the moment that fewest reads
// contradict is taken.
#pragma once

#include <cstdint>
#include <vector>

#include "bus/Clock.h"
#include "bus/DisplayLink.h"

namespace lcdbench {

struct ClearBracket {
  bool SawBusy = false;      // the flag read set at least once
  bool Cleared = false;      // and then clear, before the give-up
  bool AllFloating = false;  // every read was 0xFF: nothing drives the lines
  Clock::Duration Lower{};   // the clear took at least this
  Clock::Duration Upper{};   // and at most this
  Clock::Duration Poll{};    // the shortest time between two reads; 0 after one
  Clock::Duration Lead{};    // the shortest time from calling a read to its moment
};

// One clear display into `ctrl`, its flag read over and over from
// `firstReadAfter` the strobe on; gives up after `giveUp`.
ClearBracket TimeClearOnce(DisplayLink& link, Clock& clock, std::uint8_t ctrl,
                           Clock::Duration firstReadAfter, Clock::Duration giveUp);

// One clear display, its flag read once, that read's moment aimed at `at`
// after the strobe (`lead` before it the read is begun).
struct ClearProbe {
  bool Busy = false;
  Clock::Duration At{};  // when the flag was taken, after the strobe
};
ClearProbe ProbeClearOnce(DisplayLink& link, Clock& clock, std::uint8_t ctrl, Clock::Duration at,
                          Clock::Duration lead);

// Where the clears of `brackets` ended: the middle of what most of them have
// in common, and how wide that is. Only brackets of clears seen busy and
// clear count; zero width and time when there are none.
struct ClearEstimate {
  Clock::Duration Lower{};
  Clock::Duration Upper{};
  Clock::Duration Middle() const { return Lower + (Upper - Lower) / 2; }
};
ClearEstimate CommonBracket(const std::vector<ClearBracket>& brackets);

// The moment that best parts the probes into set before and clear after;
// the middle between the two probes there.
Clock::Duration ClearBoundary(std::vector<ClearProbe> probes);

}  // namespace lcdbench
