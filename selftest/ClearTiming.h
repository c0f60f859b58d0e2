// SPDX-License-Identifier: GPL-3.0-or-later
// How long a clear display keeps a controller busy, measured through the
// busy flag and kept apart from the link's own time. A poll takes the flag
// at one moment (the link says when; else the middle of the read), so the
// clear ended between the last poll that saw the flag set and the first that
// saw it clear. Over a slow bus (I2C at 100 kHz: one poll takes over a
// millisecond) that bracket is wide; the clear is timed again with its first
// poll put later by a fraction of a poll each time, and the brackets are
// laid over each other, so that the result is as fine as that fraction.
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
  Clock::Duration Poll{};    // the shortest time between two polls; 0 after one
};

// One clear display into `ctrl`, its first poll `firstPollAfter` the strobe;
// gives up after `giveUp`.
ClearBracket TimeClearOnce(DisplayLink& link, Clock& clock, std::uint8_t ctrl,
                           Clock::Duration firstPollAfter, Clock::Duration giveUp);

// The first poll's offsets for further clears, so that their polls fall
// between those of the first: enough of them to resolve `resolution`, at
// least `least` and at most `most`.
std::vector<Clock::Duration> PollOffsets(Clock::Duration poll, Clock::Duration resolution,
                                         int least, int most);

// The time of the clears from their brackets: the middle of what most of
// them have in common (a clear that the PC held up lies beside the rest).
// Only brackets of clears that were seen busy and clear count; zero when
// there are none.
Clock::Duration ClearTime(const std::vector<ClearBracket>& brackets);

}  // namespace lcdbench
