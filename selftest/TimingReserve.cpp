// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/TimingReserve.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "bus/Hd44780Instructions.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;
using namespace hd44780;

// The first wait tried: the fixed wait of the parallel port without
// read-back, which every module must manage.
constexpr Clock::Duration kFirstWait = 3ms;
// Longer than a clear at 10 kHz; a module losing bytes beyond it is broken.
constexpr Clock::Duration kLongestWait = 200ms;
constexpr Clock::Duration kSettleLimit = 100ms;
// Narrowed to a hundredth of the figure, but no finer than the clock.
constexpr double kResolution = 0.01;
constexpr Clock::Duration kFinest = 250ns;

// Bytes per try: a wait that is too short loses at least one of them
// unless the PC held up every single gap.
constexpr int kWritesPerTry = 8;
constexpr int kClearsPerTry = 3;
constexpr Clock::Duration kLongTry = 15ms;

class Reserve {
 public:
  Reserve(DisplayLink& link, Clock& clock, std::uint8_t ctrl)
      : link_(link), clock_(clock), c_(ctrl) {}

  // Whether every byte arrives with `wait` between strobes; `gap` is the
  // shortest gap the clock saw.
  bool TryWrites(Clock::Duration wait, Clock::Duration& gap) {
    ++tries_;
    Address(kSetDdramAddress);
    std::uint8_t values[kWritesPerTry];
    Clock::Duration previous{};
    gap = Clock::Duration::max();
    for (int i = 0; i < kWritesPerTry; ++i) {
      // Another value in every cell than the try before, and no two
      // neighbours alike, so that a lost byte shows wherever it was.
      values[i] = static_cast<std::uint8_t>('A' + (tries_ + i) % 26);
      const Clock::Duration start = clock_.Now();
      if (i > 0) {
        gap = std::min(gap, start - previous);
      }
      previous = start;
      link_.PutData(values[i], c_);
      SpinUntil(start + wait);
    }
    Settle();
    Address(kSetDdramAddress);
    bool all = true;
    for (int i = 0; i < kWritesPerTry; ++i) {
      all = link_.ReadData(c_) == values[i] && all;
      Settle();
    }
    return all;
  }

  bool TryClears(Clock::Duration wait, Clock::Duration& gap) {
    gap = Clock::Duration::max();
    // A long wait once: a try must not hold a window much past 50 ms.
    const int clears = wait > kLongTry ? 1 : kClearsPerTry;
    for (int k = 0; k < clears; ++k) {
      ++tries_;
      Settle();
      const auto marker = static_cast<std::uint8_t>('A' + tries_ % 26);
      const Clock::Duration start = clock_.Now();
      link_.PutCommand(kClearDisplay, c_);
      SpinUntil(start + wait);
      gap = std::min(gap, clock_.Now() - start);
      link_.PutData(marker, c_);
      Settle();
      Address(kSetDdramAddress);
      if (link_.ReadData(c_) != marker) {
        Settle();
        return false;
      }
      Settle();
    }
    return true;
  }

 private:
  void SpinUntil(Clock::Duration end) {
    while (clock_.Now() < end) {
    }
  }
  void Settle() {
    const Clock::Duration start = clock_.Now();
    while ((link_.ReadStatus(c_) & kBusyFlag) != 0 && clock_.Now() - start < kSettleLimit) {
    }
  }
  void Address(std::uint8_t instruction) {
    Settle();
    link_.PutCommand(instruction, c_);
    Settle();
  }

  DisplayLink& link_;
  Clock& clock_;
  std::uint8_t c_;
  int tries_ = 0;
};

double Micros(Clock::Duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

using Try = std::function<bool(Clock::Duration wait, Clock::Duration& gap)>;

// The shortest wait at which `attempt` passes; nothing when `goOn` stops.
std::optional<ReserveFigure> Search(const Try& attempt, const std::function<bool()>& goOn) {
  ReserveFigure figure;
  Clock::Duration gap{};
  Clock::Duration good = kFirstWait;
  Clock::Duration goodGap{};
  // A wait that works: the first, or doubled until one does.
  while (!attempt(good, goodGap)) {
    if (!goOn()) {
      return std::nullopt;
    }
    good *= 2;
    if (good > kLongestWait) {
      return figure;
    }
  }
  // Halved while it works.
  Clock::Duration bad{-1};
  while (bad < Clock::Duration{}) {
    if (!goOn()) {
      return std::nullopt;
    }
    const Clock::Duration half = good / 2;
    if (half < kFinest) {
      if (attempt(Clock::Duration{}, gap)) {
        figure.AtLinkLimit = true;
        good = Clock::Duration{};
        goodGap = gap;
      }
      bad = Clock::Duration{};
      break;
    }
    if (attempt(half, gap)) {
      good = half;
      goodGap = gap;
    } else {
      bad = half;
    }
  }
  // Narrowed between the last that failed and the first that worked.
  while (!figure.AtLinkLimit &&
         good - bad >
             std::max<Clock::Duration>(
                 kFinest, std::chrono::duration_cast<Clock::Duration>(good * kResolution))) {
    if (!goOn()) {
      return std::nullopt;
    }
    const Clock::Duration middle = bad + (good - bad) / 2;
    if (attempt(middle, gap)) {
      good = middle;
      goodGap = gap;
    } else {
      bad = middle;
    }
  }
  figure.Found = true;
  figure.Micros = Micros(goodGap);
  return figure;
}

}  // namespace

TimingReserve MeasureTimingReserve(DisplayLink& link, Clock& clock, std::uint8_t ctrl,
                                   const std::function<bool()>& goOn) {
  Reserve reserve(link, clock, ctrl);
  TimingReserve result;
  const std::optional<ReserveFigure> write = Search(
      [&](Clock::Duration wait, Clock::Duration& gap) { return reserve.TryWrites(wait, gap); },
      goOn);
  if (!write) {
    return result;
  }
  const std::optional<ReserveFigure> clear = Search(
      [&](Clock::Duration wait, Clock::Duration& gap) { return reserve.TryClears(wait, gap); },
      goOn);
  if (!clear) {
    return result;
  }
  result.Measured = true;
  result.Write = *write;
  result.Clear = *clear;
  return result;
}

}  // namespace lcdbench
