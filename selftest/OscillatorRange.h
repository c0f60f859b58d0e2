// SPDX-License-Identifier: GPL-3.0-or-later
// The oscillator range the HD44780U datasheet gives (electrical
// characteristics, VCC = 5 V, Rf = 91 kOhm): 190 kHz min, 270 kHz typ,
// 350 kHz max. Execution times scale inversely with the frequency.
#pragma once

#include "bus/Clock.h"
#include "bus/Hd44780Instructions.h"

namespace lcdbench {

inline constexpr int kSlowestClockKhz = 190;
inline constexpr int kFastestClockKhz = 350;

inline bool InOscillatorRange(double khz) {
  return khz >= kSlowestClockKhz && khz <= kFastestClockKhz;
}

// An execution time given at 270 kHz, on the slowest part, with a tenth more.
inline Clock::Duration SlowestTime(Clock::Duration nominal) {
  return nominal * hd44780::kNominalClockKhz * 11 / (kSlowestClockKhz * 10);
}

}  // namespace lcdbench
