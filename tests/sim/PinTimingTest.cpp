// SPDX-License-Identifier: GPL-3.0-or-later
// The bus-timing check at the simulated module's pins: each datasheet time
// kept and broken by a sequence of edges, and the module counting what a
// port write sequence does at its pins.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "bus/ParallelPortWiring.h"
#include "sim/PinTimingMonitor.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;
using Ns = std::chrono::nanoseconds;

// A clean write cycle on controller 0 with every time as given, starting at
// 1 us: RS/R/W, then data, then E up and down, then RS/R/W and data again.
struct Cycle {
  Ns addressToRise{40};  // tAS
  Ns dataToFall{80};     // tDSW (data changed this long before E falls)
  Ns pulse{230};         // PWEH
  Ns holdAddress{10};    // tAH
  Ns holdData{10};       // tH
};

TimingViolations RunCycle(const Cycle& c, bool twice = false, Ns cycle = 500ns) {
  PinTimingMonitor monitor;
  Ns t = 1us;
  for (int round = 0; round < (twice ? 2 : 1); ++round) {
    const Ns rise = t + c.addressToRise;
    monitor.AddressChanged(t);
    monitor.DataChanged(rise + c.pulse - c.dataToFall);
    monitor.EnableRose(0, rise);
    monitor.EnableFell(0, rise + c.pulse, true);
    monitor.AddressChanged(rise + c.pulse + c.holdAddress);
    monitor.DataChanged(rise + c.pulse + c.holdData);
    // The next cycle's E rises `cycle` after this one's.
    t = rise + cycle - c.addressToRise;
  }
  return monitor.Violations();
}

struct ViolationCase {
  std::string name;
  Cycle cycle;
  std::function<long(const TimingViolations&)> counter;
};

class PinTimingCase : public testing::TestWithParam<ViolationCase> {};

TEST_P(PinTimingCase, OneNanosecondShortIsCountedOnce) {
  const TimingViolations counted = RunCycle(GetParam().cycle);
  EXPECT_EQ(GetParam().counter(counted), 1) << GetParam().name;
  EXPECT_EQ(counted.Total(), 1) << GetParam().name;
}

Cycle With(const std::function<void(Cycle&)>& change) {
  Cycle c;
  change(c);
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Datasheet5V, PinTimingCase,
    testing::Values(ViolationCase{"AddressSetup", With([](Cycle& c) { c.addressToRise = 39ns; }),
                                  [](const TimingViolations& v) { return v.AddressSetup; }},
                    ViolationCase{"EnablePulse", With([](Cycle& c) { c.pulse = 229ns; }),
                                  [](const TimingViolations& v) { return v.EnablePulse; }},
                    ViolationCase{"DataSetup", With([](Cycle& c) { c.dataToFall = 79ns; }),
                                  [](const TimingViolations& v) { return v.DataSetup; }},
                    ViolationCase{"AddressHold", With([](Cycle& c) { c.holdAddress = 9ns; }),
                                  [](const TimingViolations& v) { return v.AddressHold; }},
                    ViolationCase{"DataHold", With([](Cycle& c) { c.holdData = 9ns; }),
                                  [](const TimingViolations& v) { return v.DataHold; }}),
    [](const auto& info) { return info.param.name; });

TEST(PinTiming, CycleKeptToTheNanosecondCountsNothing) {
  EXPECT_EQ(RunCycle(Cycle{}, true).Total(), 0);
}

TEST(PinTiming, EnableRisingAgainTooSoonIsACycleViolation) {
  EXPECT_EQ(RunCycle(Cycle{}, true, 499ns).EnableCycle, 1);
  EXPECT_EQ(RunCycle(Cycle{}, true, 500ns).EnableCycle, 0);
}

TEST(PinTiming, AddressChangedWhileEnabledIsAHoldViolation) {
  PinTimingMonitor monitor;
  monitor.EnableRose(1, 1us);
  monitor.AddressChanged(1us + 100ns);
  EXPECT_EQ(monitor.Violations().AddressHold, 1);
}

TEST(PinTiming, ReadBeforeTheOutputIsValidIsCounted) {
  PinTimingMonitor monitor;
  monitor.EnableRose(0, 1us);
  monitor.DataSampled(0, 1us + 159ns);
  EXPECT_EQ(monitor.Violations().ReadDelay, 1);
  monitor.DataSampled(0, 1us + 160ns);
  EXPECT_EQ(monitor.Violations().ReadDelay, 1);
  // The 3 V part needs longer: 360 ns.
  PinTimingMonitor slow(hd44780::kBusTiming3V);
  slow.EnableRose(0, 1us);
  slow.DataSampled(0, 1us + 300ns);
  EXPECT_EQ(slow.Violations().ReadDelay, 1);
}

// The module at its port: writes made with no time between them (the
// fastest possible PC) break every time of a strobe; the same writes spaced
// by the clock break none.
TEST(PinTimingAtTheModule, StrobeWithoutPausesBreaksTheTimesAndSpacedOneKeepsThem) {
  FakeClock clock;
  clock.Step = 0ns;
  SimulatedModule module(clock);
  module.CheckBusTiming();
  const auto put = [&](Ns pause) {
    module.PortWriteByte(0x378, 0x85);
    clock.Advance(pause);
    module.PortWriteByte(0x37A, lpt::kInstructionIdle);
    clock.Advance(pause);
    module.PortWriteByte(0x37A, lpt::kInstructionEnable0);
    clock.Advance(pause);
    module.PortWriteByte(0x37A, lpt::kInstructionIdle);
    clock.Advance(pause);
  };
  module.PortWriteByte(0x37A, lpt::kDataIdle);  // RS moves
  put(0ns);
  const TimingViolations tight = module.Violations();
  EXPECT_EQ(tight.AddressSetup, 1);
  EXPECT_EQ(tight.EnablePulse, 1);
  EXPECT_EQ(tight.DataSetup, 1);
  EXPECT_EQ(module.Controller(0).AddressCounter(), 5) << "still executed: counted, not lost";

  clock.Advance(1ms);
  module.CheckBusTiming();
  put(1us);
  EXPECT_EQ(module.Violations().Total(), 0);
}

TEST(PinTimingAtTheModule, UncheckedUntilAsked) {
  FakeClock clock;
  clock.Step = 0ns;
  SimulatedModule module(clock);
  module.PortWriteByte(0x37A, lpt::kInstructionEnable0);
  module.PortWriteByte(0x37A, lpt::kInstructionIdle);
  EXPECT_EQ(module.Violations().Total(), 0);
}

}  // namespace
}  // namespace lcdbench
