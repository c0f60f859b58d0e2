// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/ClockFigure.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "bus/Hd44780Instructions.h"
#include "selftest/OscillatorRange.h"

namespace lcdbench {
namespace {

using hd44780::kNominalClockKhz;

// A clear no longer than this many instructions was no clear.
constexpr double kShortestClearRatio = 5;
// How far the two figures may part before they disagree: clones of the part
// keep the datasheet's ratio only roughly.
constexpr double kAgreeBelow = 0.6;
constexpr double kAgreeAbove = 1.5;
// An instruction bounded to a quarter of its length can be compared.
constexpr double kResolvedShare = 0.25;

double NominalMicros(std::chrono::microseconds t) {
  return static_cast<double>(t.count());
}

// What the timings allow together. Each bounds the operation from both
// sides whether the PC held it up or not (a hold-up only widens its
// bounds), so the tightest bounds of all are taken; where they cross (a
// module whose times vary), the middle of the shortest clean timing.
struct Bounds {
  double Micros = 0;       // the middle
  double Uncertainty = 0;  // half the width
  int Clean = 0;
  bool Any = false;
};

Bounds BoundsOf(const std::vector<OperationTiming>& timings, Clock::Duration linkTime) {
  Bounds bounds;
  double shortest = 0;
  double longest = 0;
  const OperationTiming* bestClean = nullptr;
  for (const OperationTiming& t : timings) {
    if (!t.SawBusy || !t.Cleared) {
      continue;
    }
    shortest =
        bounds.Any ? std::max(shortest, t.ShortestMicros(linkTime)) : t.ShortestMicros(linkTime);
    longest = bounds.Any ? std::min(longest, t.LongestMicros(linkTime)) : t.LongestMicros(linkTime);
    bounds.Any = true;
    if (t.Clean()) {
      ++bounds.Clean;
      if (bestClean == nullptr || t.Micros(linkTime) < bestClean->Micros(linkTime)) {
        bestClean = &t;
      }
    }
  }
  if (bounds.Any && shortest <= longest) {
    bounds.Micros = (shortest + longest) / 2;
    bounds.Uncertainty = (longest - shortest) / 2;
  } else if (bestClean != nullptr) {
    bounds.Micros = bestClean->Micros(linkTime);
    bounds.Uncertainty =
        (bestClean->LongestMicros(linkTime) - bestClean->ShortestMicros(linkTime)) / 2;
  } else {
    bounds.Any = false;
  }
  return bounds;
}

int KhzFor(std::chrono::microseconds nominal, double micros) {
  return static_cast<int>(std::lround(kNominalClockKhz * NominalMicros(nominal) / micros));
}

}  // namespace

bool ClearsLookShort(const std::vector<OperationTiming>& clears) {
  const bool ended = !clears.empty() && clears.back().Cleared;
  const Bounds clear = BoundsOf(clears, {});
  // Over before the first poll, or no longer than a few instructions.
  return ended && (!clear.Any || clear.Micros + clear.Uncertainty <
                                     kShortestClearRatio * NominalMicros(hd44780::kExecutionTime));
}

ClockCheck ClockFromTimings(const std::vector<OperationTiming>& clears,
                            const std::vector<OperationTiming>& instructions,
                            const std::vector<OperationTiming>& homes,
                            Clock::Duration linkTimePerPoll) {
  ClockCheck clock;
  Bounds clear = BoundsOf(clears, linkTimePerPoll);
  const Bounds write = BoundsOf(instructions, linkTimePerPoll);
  const Bounds home = BoundsOf(homes, linkTimePerPoll);
  if (!clear.Any && !home.Any) {
    clock.Outcome = CheckOutcome::NotMeasurable;
    clock.Problem = ClockProblem::BusyFlagUnusable;
    return clock;
  }
  clock.ClearMicros = clear.Micros;
  clock.Clears = clear.Clean;
  clock.ClearKhz = clear.Micros > 0 ? KhzFor(hd44780::kClearOrHomeTime, clear.Micros) : 0;
  clock.Khz = clock.ClearKhz;
  if (write.Any && write.Micros > 0) {
    clock.WriteMicros = write.Micros;
    clock.Writes = write.Clean;
    clock.WriteKhz = KhzFor(hd44780::kExecutionTime, write.Micros);
    clock.WriteResolved = write.Uncertainty <= kResolvedShare * write.Micros;
  }
  // Without instructions fine enough to compare, the datasheet's time
  // stands in for them.
  const double instruction =
      clock.WriteResolved ? write.Micros : NominalMicros(hd44780::kExecutionTime);
  const auto isLong = [&](const Bounds& b) {
    return b.Any && b.Micros + b.Uncertainty >= kShortestClearRatio * instruction;
  };
  if (!isLong(clear)) {
    // No clear arrived: return home stands in for it, or the instructions
    // alone give the figure, if they can.
    clock.Problem = ClockProblem::ClearLikeAWrite;
    if (isLong(home)) {
      clock.HomeMicros = home.Micros;
      clock.Source = ClockSource::Home;
      clock.Khz = KhzFor(hd44780::kClearOrHomeTime, home.Micros);
      clear = home;
    } else if (clock.WriteResolved) {
      clock.Agree = false;
      clock.Source = ClockSource::Write;
      clock.Khz = clock.WriteKhz;
    } else {
      clock.Agree = false;
      clock.Outcome = CheckOutcome::NotMeasurable;
      return clock;
    }
  }
  if (clock.Source != ClockSource::Write && clock.WriteResolved) {
    // What the instructions allow, with the width of their reads.
    const double exact = kNominalClockKhz * NominalMicros(hd44780::kExecutionTime);
    const double fastest = exact / std::max(write.Micros - write.Uncertainty, 1e-3);
    const double slowest = exact / (write.Micros + write.Uncertainty);
    clock.Agree = fastest >= kAgreeBelow * clock.Khz && slowest <= kAgreeAbove * clock.Khz;
    if (!clock.Agree && clock.WriteKhz > clock.Khz) {
      clock.Source = ClockSource::Write;
      clock.Khz = clock.WriteKhz;
    }
  }
  clock.Rating = RateClock(clock.Khz);
  clock.Outcome = clock.Rating == ClockRating::InRange ? CheckOutcome::Ok : CheckOutcome::Failed;
  return clock;
}

}  // namespace lcdbench
