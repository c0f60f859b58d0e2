// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/ClearTiming.h"

#include <algorithm>

#include "bus/Hd44780Instructions.h"

namespace lcdbench {
namespace {

// A read of nothing but floating lines.
constexpr std::uint8_t kFloatingRead = 0xFF;

void WaitUntil(Clock& clock, Clock::Duration time) {
  while (clock.Now() < time) {
  }
}

}  // namespace

ClearBracket TimeClearOnce(DisplayLink& link, Clock& clock, std::uint8_t ctrl,
                           Clock::Duration firstPollAfter, Clock::Duration giveUp) {
  link.PutCommand(hd44780::kClearDisplay, ctrl);
  const Clock::Duration returned = clock.Now();
  const Clock::Duration strobe = link.LastStrobeTime().value_or(returned);
  WaitUntil(clock, strobe + firstPollAfter);

  ClearBracket bracket;
  bracket.AllFloating = true;
  Clock::Duration lastSample{};
  int polls = 0;
  for (;;) {
    const Clock::Duration before = clock.Now();
    const std::uint8_t status = link.ReadStatus(ctrl);
    const Clock::Duration after = clock.Now();
    const Clock::Duration sample = link.LastSampleTime().value_or(before + (after - before) / 2);
    // The shortest time between two polls is the link's: a longer one had
    // the PC held up.
    if (polls++ > 0 && (bracket.Poll == Clock::Duration{} || sample - lastSample < bracket.Poll)) {
      bracket.Poll = sample - lastSample;
    }
    lastSample = sample;
    bracket.AllFloating = bracket.AllFloating && status == kFloatingRead;
    if ((status & hd44780::kBusyFlag) == 0) {
      bracket.Cleared = true;
      bracket.Upper = sample - strobe;
      break;
    }
    bracket.SawBusy = true;
    bracket.Lower = sample - strobe;
    if (after - strobe > giveUp) {
      break;
    }
  }
  return bracket;
}

std::vector<Clock::Duration> PollOffsets(Clock::Duration poll, Clock::Duration resolution,
                                         int least, int most) {
  int count = least;
  if (resolution > Clock::Duration{}) {
    const auto needed = static_cast<int>((poll + resolution - Clock::Duration(1)) / resolution);
    count = std::clamp(needed, least, most);
  }
  std::vector<Clock::Duration> offsets;
  for (int i = 1; i <= count; ++i) {
    offsets.push_back(poll * i / (count + 1));
  }
  return offsets;
}

Clock::Duration ClearTime(const std::vector<ClearBracket>& brackets) {
  std::vector<const ClearBracket*> usable;
  for (const ClearBracket& b : brackets) {
    if (b.SawBusy && b.Cleared && b.Lower <= b.Upper) {
      usable.push_back(&b);
    }
  }
  if (usable.empty()) {
    return {};
  }
  // A clear that the PC held up gives a bracket beside the others'. The
  // moment most brackets hold (the end of one of them) is taken, and what
  // the brackets that hold it have in common; the middle of that.
  const auto holding = [&usable](Clock::Duration moment) {
    int count = 0;
    for (const ClearBracket* b : usable) {
      count += b->Lower <= moment && moment <= b->Upper ? 1 : 0;
    }
    return count;
  };
  Clock::Duration best = usable.front()->Lower;
  int most = 0;
  for (const ClearBracket* b : usable) {
    for (Clock::Duration moment : {b->Lower, b->Upper}) {
      if (const int count = holding(moment); count > most) {
        most = count;
        best = moment;
      }
    }
  }
  Clock::Duration lower = Clock::Duration::min();
  Clock::Duration upper = Clock::Duration::max();
  for (const ClearBracket* b : usable) {
    if (b->Lower <= best && best <= b->Upper) {
      lower = std::max(lower, b->Lower);
      upper = std::min(upper, b->Upper);
    }
  }
  return lower + (upper - lower) / 2;
}

}  // namespace lcdbench
