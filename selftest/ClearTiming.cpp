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

// The clear, and when its strobe ended.
Clock::Duration Clear(DisplayLink& link, Clock& clock, std::uint8_t ctrl) {
  link.PutCommand(hd44780::kClearDisplay, ctrl);
  const Clock::Duration returned = clock.Now();
  return link.LastStrobeTime().value_or(returned);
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

ClearBracket TimeClearOnce(DisplayLink& link, Clock& clock, std::uint8_t ctrl,
                           Clock::Duration firstReadAfter, Clock::Duration giveUp) {
  const Clock::Duration strobe = Clear(link, clock, ctrl);
  WaitUntil(clock, strobe + firstReadAfter);

  ClearBracket bracket;
  bracket.AllFloating = true;
  Clock::Duration lastTaken{};
  int reads = 0;
  for (;;) {
    const Read read = ReadFlag(link, clock, ctrl);
    // The shortest times are the link's: a longer one had the PC held up.
    const Clock::Duration lead = read.Taken - read.Called;
    if (reads == 0 || lead < bracket.Lead) {
      bracket.Lead = lead;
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
      break;
    }
    bracket.SawBusy = true;
    bracket.Lower = read.Taken - strobe;
    if (read.Returned - strobe > giveUp) {
      break;
    }
  }
  return bracket;
}

ClearProbe ProbeClearOnce(DisplayLink& link, Clock& clock, std::uint8_t ctrl, Clock::Duration at,
                          Clock::Duration lead) {
  const Clock::Duration strobe = Clear(link, clock, ctrl);
  WaitUntil(clock, strobe + at - lead);
  const Read read = ReadFlag(link, clock, ctrl);
  return {(read.Status & hd44780::kBusyFlag) != 0, read.Taken - strobe};
}

ClearEstimate CommonBracket(const std::vector<ClearBracket>& brackets) {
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
  ClearEstimate estimate{Clock::Duration::min(), Clock::Duration::max()};
  for (const ClearBracket* b : usable) {
    if (b->Lower <= best && best <= b->Upper) {
      estimate.Lower = std::max(estimate.Lower, b->Lower);
      estimate.Upper = std::min(estimate.Upper, b->Upper);
    }
  }
  return estimate;
}

Clock::Duration ClearBoundary(std::vector<ClearProbe> probes) {
  if (probes.empty()) {
    return {};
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
  if (bestSplit == 0) {
    return probes.front().At;
  }
  if (bestSplit == count) {
    return probes.back().At;
  }
  return probes[bestSplit - 1].At + (probes[bestSplit].At - probes[bestSplit - 1].At) / 2;
}

}  // namespace lcdbench
