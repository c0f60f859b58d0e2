// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/ClearTiming.h"

#include <algorithm>
#include <chrono>

#include "bus/Hd44780Instructions.h"

namespace lcdbench {
namespace {

// A read of nothing but floating lines.
constexpr std::uint8_t kFloatingRead = 0xFF;

void WaitUntil(Clock& clock, Clock::Duration time) {
  while (clock.Now() < time) {
  }
}

// The clear: when its strobe ended, and how long the call took.
struct Strobe {
  Clock::Duration Ended{};
  Clock::Duration Took{};
};

Strobe Clear(DisplayLink& link, Clock& clock, std::uint8_t ctrl) {
  const Clock::Duration called = clock.Now();
  link.PutCommand(hd44780::kClearDisplay, ctrl);
  const Clock::Duration returned = clock.Now();
  return {link.LastStrobeTime().value_or(returned), returned - called};
}

struct Read {
  std::uint8_t Status = 0;
  Clock::Duration Called{};
  Clock::Duration Taken{};  // the flag's moment
  Clock::Duration Returned{};
};

Read ReadFlag(DisplayLink& link, Clock& clock, std::uint8_t ctrl) {
  Read read;
  read.Called = clock.Now();
  read.Status = link.ReadStatus(ctrl);
  read.Returned = clock.Now();
  read.Taken = link.LastSampleTime().value_or(read.Called + (read.Returned - read.Called) / 2);
  return read;
}

}  // namespace

bool HeldUp(const CallTimes& took, const CallTimes& quickest) {
  // A tenth longer than the quickest, and a little besides for the
  // clock's own grain.
  const auto longer = [](Clock::Duration time, Clock::Duration quick) {
    return time > quick + quick / 10 + std::chrono::microseconds(2);
  };
  return longer(took.Strobe, quickest.Strobe) || longer(took.Read, quickest.Read);
}

ClearBracket TimeClearOnce(DisplayLink& link, Clock& clock, std::uint8_t ctrl,
                           Clock::Duration firstReadAfter, Clock::Duration giveUp) {
  const Strobe cleared = Clear(link, clock, ctrl);
  const Clock::Duration strobe = cleared.Ended;
  WaitUntil(clock, strobe + firstReadAfter);

  ClearBracket bracket;
  bracket.Took.Strobe = cleared.Took;
  Clock::Duration lastBusyRead{};
  bracket.AllFloating = true;
  Clock::Duration lastTaken{};
  int reads = 0;
  for (;;) {
    const Read read = ReadFlag(link, clock, ctrl);
    // The shortest times are the link's: a longer one had the PC held up.
    const Clock::Duration lead = read.Taken - read.Called;
    const Clock::Duration took = read.Returned - read.Called;
    if (reads == 0 || lead < bracket.Lead) {
      bracket.Lead = lead;
    }
    if (reads == 0 || took < bracket.QuickestRead) {
      bracket.QuickestRead = took;
    }
    if (reads++ > 0 &&
        (bracket.Poll == Clock::Duration{} || read.Taken - lastTaken < bracket.Poll)) {
      bracket.Poll = read.Taken - lastTaken;
    }
    lastTaken = read.Taken;
    bracket.AllFloating = bracket.AllFloating && read.Status == kFloatingRead;
    if ((read.Status & hd44780::kBusyFlag) == 0) {
      bracket.Cleared = true;
      bracket.Upper = read.Taken - strobe;
      // The two reads that set the bounds.
      bracket.Took.Read = std::max(lastBusyRead, took);
      break;
    }
    bracket.SawBusy = true;
    bracket.Lower = read.Taken - strobe;
    lastBusyRead = took;
    if (read.Returned - strobe > giveUp) {
      break;
    }
  }
  return bracket;
}

ClearProbe ProbeClearOnce(DisplayLink& link, Clock& clock, std::uint8_t ctrl, Clock::Duration at,
                          Clock::Duration lead) {
  const Strobe cleared = Clear(link, clock, ctrl);
  WaitUntil(clock, cleared.Ended + at - lead);
  const Read read = ReadFlag(link, clock, ctrl);
  return {(read.Status & hd44780::kBusyFlag) != 0,
          read.Taken - cleared.Ended,
          {cleared.Took, read.Returned - read.Called}};
}

ClearEstimate CommonBracket(const std::vector<ClearBracket>& brackets, const CallTimes& quickest) {
  std::vector<const ClearBracket*> usable;
  std::vector<const ClearBracket*> heldUp;
  for (const ClearBracket& b : brackets) {
    if (b.SawBusy && b.Cleared && b.Lower <= b.Upper) {
      (HeldUp(b.Took, quickest) ? heldUp : usable).push_back(&b);
    }
  }
  // Only when every clear was held up do those count.
  if (usable.empty()) {
    usable = heldUp;
  }
  if (usable.empty()) {
    return {};
  }
  // A clear that the PC held up gives a bracket beside the others'. The
  // moment most brackets hold (the end of one of them) is taken, and what
  // the brackets that hold it have in common.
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
  ClearEstimate estimate;
  estimate.Lower = Clock::Duration::min();
  estimate.Upper = Clock::Duration::max();
  estimate.Agreeing = most;
  estimate.Usable = static_cast<int>(usable.size());
  estimate.Earliest = usable.front()->Lower;
  estimate.Latest = usable.front()->Upper;
  for (const ClearBracket* b : usable) {
    if (b->Lower <= best && best <= b->Upper) {
      estimate.Lower = std::max(estimate.Lower, b->Lower);
      estimate.Upper = std::min(estimate.Upper, b->Upper);
    }
    estimate.Earliest = std::min(estimate.Earliest, b->Lower);
    estimate.Latest = std::max(estimate.Latest, b->Upper);
  }
  return estimate;
}

ClearEstimate ClearBoundary(std::vector<ClearProbe> probes) {
  if (probes.empty()) {
    return {Clock::Duration{}, Clock::Duration::max()};
  }
  std::sort(probes.begin(), probes.end(),
            [](const ClearProbe& a, const ClearProbe& b) { return a.At < b.At; });
  // A split before probe i: the set ones from i on and the clear ones before
  // i contradict it.
  const std::size_t count = probes.size();
  std::size_t wrongBefore = 0;  // clear probes before the split
  std::size_t busyAfter = 0;
  for (const ClearProbe& p : probes) {
    busyAfter += p.Busy ? 1 : 0;
  }
  std::size_t bestSplit = 0;
  std::size_t fewest = busyAfter;
  for (std::size_t i = 1; i <= count; ++i) {
    const ClearProbe& left = probes[i - 1];
    wrongBefore += left.Busy ? 0 : 1;
    busyAfter -= left.Busy ? 1 : 0;
    if (wrongBefore + busyAfter < fewest) {
      fewest = wrongBefore + busyAfter;
      bestSplit = i;
    }
  }
  // Before the first probe or after the last the turn is bounded on one
  // side only.
  ClearEstimate turn;
  turn.Lower = bestSplit == 0 ? Clock::Duration{} : probes[bestSplit - 1].At;
  turn.Upper = bestSplit == count ? Clock::Duration::max() : probes[bestSplit].At;
  turn.Agreeing = static_cast<int>(count - fewest);
  turn.Usable = static_cast<int>(count);
  return turn;
}

}  // namespace lcdbench
