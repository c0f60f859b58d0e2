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

// How long the link's calls took: a call that took far longer than the
// quickest of its kind had the PC held up, and the moments it gave are not
// to be trusted.
struct CallTimes {
  Clock::Duration Strobe{};  // the clear's PutCommand
  Clock::Duration Read{};    // the longest read that set a bound
};

struct ClearBracket {
  bool SawBusy = false;      // the flag read set at least once
  bool Cleared = false;      // and then clear, before the give-up
  bool AllFloating = false;  // every read was 0xFF: nothing drives the lines
  Clock::Duration Lower{};   // the clear took at least this
  Clock::Duration Upper{};   // and at most this
  Clock::Duration Poll{};    // the shortest time between two reads; 0 after one
  Clock::Duration Lead{};    // the shortest time from calling a read to its moment
  Clock::Duration QuickestRead{};
  CallTimes Took;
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
  CallTimes Took;
};
ClearProbe ProbeClearOnce(DisplayLink& link, Clock& clock, std::uint8_t ctrl, Clock::Duration at,
                          Clock::Duration lead);

// Whether calls that took `took` were held up, against the quickest ones.
bool HeldUp(const CallTimes& took, const CallTimes& quickest);

// Where the clears of `brackets` ended: the middle of what most of them have
// in common, and how wide that is. Only brackets of clears seen busy and
// clear, and not held up against `quickest`, count; zero width and time
// when there are none.
struct ClearEstimate {
  Clock::Duration Lower{};
  Clock::Duration Upper{};
  int Agreeing = 0;  // the brackets that hold it
  int Usable = 0;    // the brackets there were
  // The earliest and latest end any bracket allows.
  Clock::Duration Earliest{};
  Clock::Duration Latest{};
  Clock::Duration Middle() const { return Lower + (Upper - Lower) / 2; }
};
ClearEstimate CommonBracket(const std::vector<ClearBracket>& brackets, const CallTimes& quickest);

// The moment that best parts the probes into set before and clear after:
// the two probes around it (unbounded above when every probe saw the flag
// set), and how many probes agree with it.
ClearEstimate ClearBoundary(std::vector<ClearProbe> probes);

}  // namespace lcdbench
