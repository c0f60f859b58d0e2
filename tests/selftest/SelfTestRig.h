// SPDX-License-Identifier: GPL-3.0-or-later
// The self-test over each of the four simulated links, as --port sim,
// sim:i2c, sim:gpio4 and sim:gpio8 make them, with a fake clock: the
// parallel port in bidirectional mode, the PCF8574 backpack (4-bit), GPIO
// lines with four and with eight data lines. Faults are set at the module's
// pins.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bus/LinkSettings.h"
#include "bus/gpio/GpioLines.h"
#include "bus/i2c/Pcf8574Lines.h"
#include "bus/lines/LineLink.h"
#include "bus/lpt/DisplayBus.h"
#include "display/DisplayProfile.h"
#include "display/ModuleLayouts.h"
#include "selftest/SelfTestRun.h"
#include "sim/SimFaults.h"
#include "sim/SimulatedGpioChip.h"
#include "sim/SimulatedModule.h"
#include "sim/SimulatedPcf8574.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {

enum class RigLink { ParallelPort, I2c, Gpio4, Gpio8 };

inline const char* RigLinkName(RigLink link) {
  switch (link) {
    case RigLink::ParallelPort:
      return "Lpt";
    case RigLink::I2c:
      return "I2c";
    case RigLink::Gpio4:
      return "Gpio4";
    case RigLink::Gpio8:
      return "Gpio8";
  }
  return "";
}

inline constexpr RigLink kAllRigLinks[] = {RigLink::ParallelPort, RigLink::I2c, RigLink::Gpio4,
                                           RigLink::Gpio8};

inline bool EightBitRig(RigLink link) {
  return link == RigLink::ParallelPort || link == RigLink::Gpio8;
}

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
inline DisplayProfile OneControllerRigProfile() {
  DisplayProfile profile = BuiltInProfile();
  profile.DisplayType = "20x4";
  ApplyModuleLayout(ModuleLayout::L20x4, profile);
  return profile;
}

class SelfTestRig {
 public:
  explicit SelfTestRig(RigLink kind = RigLink::ParallelPort) : kind_(kind) {
    for (int i = 0; i < 64; ++i) {
      userChars[i] = static_cast<std::uint8_t>((i * 7) % 32);
    }
    switch (kind) {
      case RigLink::ParallelPort:
        bus_ = std::make_unique<DisplayBus>(module, clock);
        bus_->SetLoopsPerMs(1000);
        bus_->Apply({.LptBidir = true});
        return;
      case RigLink::I2c: {
        const I2cLinkSettings settings = SimulatedI2cLink().I2c;
        expander_ = std::make_unique<SimulatedPcf8574>(module, settings.Wiring.Map,
                                                       settings.Wiring.SecondEnable);
        auto lines = std::make_unique<Pcf8574Lines>(*expander_, settings.Wiring);
        EXPECT_TRUE(lines->Open(SimulatedPcf8574::kAdapter, SimulatedPcf8574::kDefaultAddress));
        lines_ = std::move(lines);
        break;
      }
      case RigLink::Gpio4:
      case RigLink::Gpio8: {
        const GpioLinkSettings settings = SimulatedGpioLink(kind == RigLink::Gpio8).Gpio;
        chip_ = std::make_unique<SimulatedGpioChip>(module, settings);
        auto lines = std::make_unique<GpioLines>(*chip_, settings);
        EXPECT_TRUE(lines->Open());
        lines_ = std::move(lines);
        break;
      }
    }
    lineLink_ = std::make_unique<LineLink>(*lines_, clock, true);
  }

  RigLink Kind() const { return kind_; }
  DisplayLink& Link() { return bus_ ? static_cast<DisplayLink&>(*bus_) : *lineLink_; }
  DisplayBus* Bus() { return bus_.get(); }
  int DataLines() const { return EightBitRig(kind_) ? 8 : 4; }

  // Faults at the module's pins, as --sim-fault spells them ("" for none);
  // false when the text does not parse.
  bool SetFaults(const char* text) {
    if (*text == '\0') {
      module.SetFaults(SimFaults{});
      return true;
    }
    SimFaultError error;
    const std::optional<SimFaults> faults = ParseSimFaults(text, error);
    if (faults) {
      module.SetFaults(*faults);
    }
    return faults.has_value();
  }

  SelfTestSetup Setup() {
    return SelfTestSetup{Link(), clock, {Link(), profile, choices, userChars}, lines, DataLines()};
  }
  SelfTestResult Run(SelfTestObserver& observer) { return RunSelfTest(Setup(), observer); }
  SelfTestResult Run() {
    RecordingObserver observer;
    return Run(observer);
  }

  FakeClock clock;
  SimulatedModule module{clock};
  DisplayProfile profile = BuiltInProfile();
  DisplayChoices choices;
  UserCharSet userChars{};
  std::vector<std::string> lines{"Zeile eins", "#0#1 zwei", "drei", "vier"};

 private:
  RigLink kind_;
  std::unique_ptr<DisplayBus> bus_;
  std::unique_ptr<SimulatedPcf8574> expander_;
  std::unique_ptr<SimulatedGpioChip> chip_;
  std::unique_ptr<ModuleLines> lines_;
  std::unique_ptr<LineLink> lineLink_;
};

}  // namespace lcdbench
