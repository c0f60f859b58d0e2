// SPDX-License-Identifier: GPL-3.0-or-later
// The oscillator range the HD44780U datasheet gives (electrical
// characteristics, VCC = 5 V, Rf = 91 kOhm): 190 kHz min, 270 kHz typ,
// 350 kHz max. Execution times scale inversely with the frequency.
#pragma once

#include "bus/Clock.h"
#include "bus/Hd44780Instructions.h"
#include "selftest/SelfTestResult.h"

namespace lcdbench {

inline constexpr int kSlowestClockKhz = 190;
inline constexpr int kFastestClockKhz = 350;
// The slowest oscillator the self-test's own waits allow for (the simulated
// module's slowest): its checks still give a figure there.
inline constexpr int kSlowestTestedClockKhz = 10;

// A figure in whole kHz, as the report shows it.
inline bool InOscillatorRange(int khz) {
  return khz >= kSlowestClockKhz && khz <= kFastestClockKhz;
}

// Far too slow: every execution time more than three times the slowest
// part's.
inline ClockRating RateClock(int khz) {
  if (khz > kFastestClockKhz) {
    return ClockRating::TooFast;
  }
  if (khz >= kSlowestClockKhz) {
    return ClockRating::InRange;
  }
  return 3 * khz < kSlowestClockKhz ? ClockRating::FarTooSlow : ClockRating::TooSlow;
}

// An execution time given at 270 kHz, on the slowest part, with a tenth more.
inline Clock::Duration SlowestTime(Clock::Duration nominal) {
  return nominal * hd44780::kNominalClockKhz * 11 / (kSlowestClockKhz * 10);
}

// An execution time given at 270 kHz at `khz`.
inline Clock::Duration TimeAt(Clock::Duration nominal, int khz) {
  return nominal * hd44780::kNominalClockKhz / khz;
}

}  // namespace lcdbench
