// SPDX-License-Identifier: GPL-3.0-or-later
// The "Positionen" pattern of a profile that is being edited, shown on a
// simulated module of its own: what a module wired as the tables say would
// show, before anything reaches the module in use.
#pragma once

#include "bus/Clock.h"
#include "bus/lpt/DisplayBus.h"
#include "display/DisplayProfile.h"
#include "sim/SimulatedModule.h"

namespace lcdbench {

class PatternPreview {
 public:
  PatternPreview();
  PatternPreview(const PatternPreview&) = delete;
  PatternPreview& operator=(const PatternPreview&) = delete;

  // Initialises the module for `profile` and shows the pattern through the
  // profile's tables.
  void Show(const DisplayProfile& profile);

  const SimulatedModule& Module() const { return module_; }

 private:
  // Time moves on with every look at the clock, so that the controllers'
  // execution times and the bus's waits pass without real time passing.
  class StepClock final : public Clock {
   public:
    Duration Now() override { return now_ += std::chrono::microseconds(10); }
    void Advance(Duration by) { now_ += by; }

   private:
    Duration now_{};
  };

  StepClock clock_;
  SimulatedModule module_;
  DisplayBus bus_;
};

}  // namespace lcdbench
