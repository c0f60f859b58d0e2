// SPDX-License-Identifier: GPL-3.0-or-later
// Every link against the simulated module with its bus times checked, on the
// fastest possible PC (a port access or GPIO call costs nothing, the clock
// moves only as it is read): initialisation, text, user characters and the
// self-test break no datasheet time and lose no byte, and the self-test
// finds the module's clock whatever the link's own time per poll.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "bus/gpio/GpioLines.h"
#include "bus/i2c/Pcf8574Lines.h"
#include "bus/lines/LineLink.h"
#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/TimedPortIo.h"
#include "display/CountingLink.h"
#include "display/DisplayOperations.h"
#include "selftest/SelfTestRun.h"
#include "sim/SimulatedGpioChip.h"
#include "sim/SimulatedModule.h"
#include "sim/SimulatedPcf8574.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/sim/LinkScene.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

enum class Wiring { ParallelPort, I2c100kHz, I2c400kHz, Gpio4, Gpio8 };

// One link to a module whose bus times are checked from the start.
struct TimedRig {
  FakeClock clock;
  SimulatedModule module{clock};
  std::unique_ptr<TimedPortIo> port;
  std::unique_ptr<DisplayBus> bus;
  std::unique_ptr<SimulatedPcf8574> expander;
  std::unique_ptr<SimulatedGpioChip> chip;
  std::unique_ptr<ModuleLines> lines;
  std::unique_ptr<LineLink> lineLink;
  DisplayLink* link = nullptr;
  int dataLines = 8;

  explicit TimedRig(Wiring wiring) {
    // As fast as the clock can be read; on I2C the wire sets the pace.
    clock.Step = wiring == Wiring::I2c100kHz || wiring == Wiring::I2c400kHz ? 100ns : 5ns;
    switch (wiring) {
      case Wiring::ParallelPort:
        port = std::make_unique<TimedPortIo>(module, clock, module.BaseAddress());
        bus = std::make_unique<DisplayBus>(*port, clock);
        bus->SetLoopsPerMs(1000);
        bus->Apply({.LptBidir = true});
        link = bus.get();
        break;
      case Wiring::I2c100kHz:
      case Wiring::I2c400kHz: {
        const LinkSettings settings = SimulatedI2cLink();
        expander = std::make_unique<SimulatedPcf8574>(module, settings.I2c.Wiring.Map,
                                                      settings.I2c.Wiring.SecondEnable);
        expander->ModelBusTime(clock, wiring == Wiring::I2c100kHz ? 100 : 400);
        auto i2c = std::make_unique<Pcf8574Lines>(*expander, settings.I2c.Wiring, clock);
        EXPECT_TRUE(i2c->Open(SimulatedPcf8574::kAdapter, SimulatedPcf8574::kDefaultAddress));
        lines = std::move(i2c);
        dataLines = 4;
        break;
      }
      case Wiring::Gpio4:
      case Wiring::Gpio8: {
        const GpioLinkSettings settings = SimulatedGpioLink(wiring == Wiring::Gpio8).Gpio;
        chip = std::make_unique<SimulatedGpioChip>(module, settings);
        auto gpio = std::make_unique<GpioLines>(*chip, settings, clock);
        EXPECT_TRUE(gpio->Open());
        lines = std::move(gpio);
        dataLines = wiring == Wiring::Gpio8 ? 8 : 4;
        break;
      }
    }
    if (lines != nullptr) {
      lineLink = std::make_unique<LineLink>(*lines, clock, true);
      link = lineLink.get();
    }
    // What powering up and opening did is no command's.
    module.CheckBusTiming();
  }
};

class Quiet final : public SelfTestObserver {
 public:
  bool Progress(int, int) override { return true; }
};

struct TimingCase {
  const char* name;
  Wiring wiring;
};

class LinkTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(LinkTiming, DisplayWorkBreaksNoBusTimeAndLosesNoByte) {
  TimedRig rig(GetParam().wiring);
  const Scene scene;
  scene.Run(*rig.link);
  const TimingViolations& v = rig.module.Violations();
  EXPECT_EQ(v.Total(), 0) << "tcycE " << v.EnableCycle << ", PWEH " << v.EnablePulse << ", tAS "
                          << v.AddressSetup << ", tAH " << v.AddressHold << ", tDSW " << v.DataSetup
                          << ", tH " << v.DataHold << ", tDDR " << v.ReadDelay;
  for (int c : {0, 1}) {
    EXPECT_EQ(rig.module.Controller(c).LostBytes(), 0) << "controller " << c;
  }
}

TEST_P(LinkTiming, SelfTestPassesWithEveryTimeKept) {
  TimedRig rig(GetParam().wiring);
  const Scene scene;
  Quiet quiet;
  const SelfTestSetup setup{*rig.link,
                            rig.clock,
                            {*rig.link, scene.profile, scene.choices, scene.userChars},
                            scene.lines,
                            rig.dataLines};
  const SelfTestResult result = RunSelfTest(setup, quiet);
  EXPECT_TRUE(result.ModuleOk());
  for (const ControllerResult& c : result.Controllers) {
    // The link's own time per poll is no controller time.
    EXPECT_NEAR(c.Clock.Khz, 270, 270 * 0.05);
    EXPECT_EQ(c.Counter.Outcome, CheckOutcome::Ok) << "tADD waited for";
  }
  EXPECT_EQ(rig.module.Violations().Total(), 0);
  for (int c : {0, 1}) {
    EXPECT_EQ(rig.module.Controller(c).LostBytes(), 0) << "controller " << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Links, LinkTiming,
                         testing::Values(TimingCase{"ParallelPort", Wiring::ParallelPort},
                                         TimingCase{"I2c100kHz", Wiring::I2c100kHz},
                                         TimingCase{"I2c400kHz", Wiring::I2c400kHz},
                                         TimingCase{"Gpio4Bit", Wiring::Gpio4},
                                         TimingCase{"Gpio8Bit", Wiring::Gpio8}),
                         [](const testing::TestParamInfo<TimingCase>& info) {
                           return std::string(info.param.name);
                         });

// Over I2C at 100 kHz each display byte is an address and four expander
// bytes on the wire (47 bit times, 470 us); the controller's execution time
// passes meanwhile, so no wait is added to it.
TEST(I2cBusTime, ATextCostsTheWireTimeOfItsBytesAndNoWaitBesides) {
  for (bool readBack : {false, true}) {
    FakeClock clock;
    clock.Step = 100ns;
    SimulatedModule module(clock);
    const LinkSettings settings = SimulatedI2cLink();
    SimulatedPcf8574 expander(module, settings.I2c.Wiring.Map, settings.I2c.Wiring.SecondEnable);
    expander.ModelBusTime(clock, 100);
    Pcf8574Lines lines(expander, settings.I2c.Wiring, clock);
    ASSERT_TRUE(lines.Open(SimulatedPcf8574::kAdapter, SimulatedPcf8574::kDefaultAddress));
    LineLink link(lines, clock, readBack);
    const Scene scene;
    InitialiseDisplay({link, scene.profile, scene.choices, scene.userChars});
    CountingLink counting(link);
    const Clock::Duration start = clock.Current;
    SendText({counting, scene.profile, scene.choices, scene.userChars}, scene.lines);
    const Clock::Duration perByte = (clock.Current - start) / counting.Count().Bytes();
    // 470 us, a byte of its own where RS changes, and the link's clock reads.
    EXPECT_LT(perByte, 490us) << (readBack ? "read-back" : "fixed waits");
    EXPECT_GE(perByte, 470us);
    EXPECT_EQ(module.Controller(0).LostBytes() + module.Controller(1).LostBytes(), 0);
  }
}

// Where the bus is faster than the controller (a 1 MHz bus: 28 us before a
// byte's first strobe, against 41 us for a write), the wait that is left
// is kept, and no byte is lost.
TEST(I2cBusTime, AFastBusStillWaitsWhatItsBitsDoNotCover) {
  FakeClock clock;
  clock.Step = 100ns;
  SimulatedModule module(clock);
  const LinkSettings settings = SimulatedI2cLink();
  SimulatedPcf8574 expander(module, settings.I2c.Wiring.Map, settings.I2c.Wiring.SecondEnable);
  expander.ModelBusTime(clock, 1000);
  Pcf8574Lines lines(expander, settings.I2c.Wiring, clock);
  ASSERT_TRUE(lines.Open(SimulatedPcf8574::kAdapter, SimulatedPcf8574::kDefaultAddress));
  LineLink link(lines, clock, false);
  const Scene scene;
  scene.Run(link);
  EXPECT_EQ(module.Controller(0).LostBytes() + module.Controller(1).LostBytes(), 0);
}

}  // namespace
}  // namespace lcdbench
