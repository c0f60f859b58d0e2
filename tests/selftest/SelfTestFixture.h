// SPDX-License-Identifier: GPL-3.0-or-later
// The self-test against the simulated module on the parallel-port bus, in
// bidirectional mode, with a fake clock: faults are set at the module's pins.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bus/lpt/DisplayBus.h"
#include "display/ModuleLayouts.h"
#include "display/TestPatterns.h"
#include "selftest/SelfTestRun.h"
#include "sim/SimFaults.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {

// Records the progress and cancels after a given step.
class RecordingObserver final : public SelfTestObserver {
 public:
  int CancelAfter = -1;
  std::vector<int> Done;

  bool Progress(int done, int total) override {
    EXPECT_EQ(total, SelfTestSteps());
    Done.push_back(done);
    return CancelAfter < 0 || done < CancelAfter;
  }
};

// The usual 20x4 module on one controller: rows at 0x00, 0x40, 0x14, 0x54.
inline DisplayProfile OneControllerProfile() {
  DisplayProfile profile = BuiltInProfile();
  profile.DisplayType = "20x4";
  ApplyModuleLayout(ModuleLayout::L20x4, profile);
  return profile;
}

struct SelfTestHarness {
  SelfTestHarness() {
    bus.SetLoopsPerMs(1000);
    bus.Apply({.LptBidir = true});
    for (int i = 0; i < 64; ++i) {
      userChars[i] = static_cast<std::uint8_t>((i * 7) % 32);
    }
  }

  SelfTestResult Run(SelfTestObserver& observer) {
    const SelfTestSetup setup{bus, clock, {bus, profile, choices, userChars}, lines};
    return RunSelfTest(setup, observer);
  }
  // Faults at the module's pins, as --sim-fault spells them ("" for none);
  // false when the text does not parse.
  bool SetFaults(const char* text) {
    if (*text == '\0') {
      return true;
    }
    SimFaultError error;
    const std::optional<SimFaults> faults = ParseSimFaults(text, error);
    if (faults) {
      module.SetFaults(*faults);
    }
    return faults.has_value();
  }
  SelfTestResult Run() {
    RecordingObserver observer;
    return Run(observer);
  }

  FakeClock clock;
  SimulatedModule module{clock};
  DisplayBus bus{module, clock};
  DisplayProfile profile = BuiltInProfile();
  DisplayChoices choices;
  UserCharSet userChars{};
  std::vector<std::string> lines{"Zeile eins", "#0#1 zwei", "drei", "vier"};
};

}  // namespace lcdbench
