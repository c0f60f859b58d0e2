// SPDX-License-Identifier: GPL-3.0-or-later
// A clock for the fuzz targets: moves on by Step at every read, and by
// Advance, so that waits on it end without real time passing.
#pragma once

#include "bus/Clock.h"

namespace lcdbench::fuzz {

class StepClock final : public Clock {
 public:
  Duration Current{};
  Duration Step{};

  Duration Now() override {
    const Duration now = Current;
    Current += Step;
    return now;
  }
  void Advance(Duration by) { Current += by; }
};

}  // namespace lcdbench::fuzz
