// SPDX-License-Identifier: GPL-3.0-or-later
// "Pin-Belegung erkennen" against simulated backpacks of every known map,
// starting from every map as the guess; and a bus where nothing reads back.
#include <gtest/gtest.h>

#include <string>

#include "bus/i2c/Pcf8574Lines.h"
#include "bus/i2c/Pcf8574PinMapDetection.h"
#include "bus/lines/LineLink.h"
#include "sim/SimulatedModule.h"
#include "sim/SimulatedPcf8574.h"
#include "tests/bus/i2c/FakeI2cSystem.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

TEST(PinMapDetection, FindsEachKnownMapFromEveryGuess) {
  for (const Pcf8574PinMap& soldered : KnownPcf8574PinMaps()) {
    for (const Pcf8574PinMap& guess : KnownPcf8574PinMaps()) {
      FakeClock clock;
      SimulatedModule module(clock);
      SimulatedPcf8574 expander(module, soldered);
      Pcf8574Wiring wiring;
      wiring.Map = guess;
      Pcf8574Lines lines(expander, wiring, clock);
      ASSERT_TRUE(lines.Open(SimulatedPcf8574::kAdapter, SimulatedPcf8574::kDefaultAddress));
      LineLink link(lines, clock, true);

      const std::optional<Pcf8574PinMap> found = DetectPcf8574PinMap(lines, link, 0x38);
      ASSERT_TRUE(found) << soldered.Name << " guessed as " << guess.Name;
      EXPECT_EQ(found->Name, soldered.Name) << "guessed as " << guess.Name;
      EXPECT_EQ(lines.Wiring().Map.Name, soldered.Name);
      // The module works with it: a byte written lands where it should.
      link.SendCommand(0x80 + 0x10, 0);
      link.SendData('K', 0);
      const Hd44780& controller = module.Controller(0);
      EXPECT_EQ(controller.Ddram()[controller.DdramIndex(0x10)], 'K') << soldered.Name;
      EXPECT_FALSE(controller.EightBitInterface());
    }
  }
}

TEST(PinMapDetection, NothingReadingBackKeepsTheWiring) {
  FakeI2cBus bus;
  bus.DefaultRead = 0xFF;  // no module: every pin stays pulled up
  FakeI2cSystem system(bus);
  FakeClock clock;
  Pcf8574Wiring wiring;
  wiring.Map = *FindPcf8574PinMap("rs4-e6");
  wiring.SecondEnable = 7;
  Pcf8574Lines lines(system, wiring, clock);
  ASSERT_TRUE(lines.Open("/dev/i2c-1", 0x27));
  LineLink link(lines, clock, true);
  EXPECT_FALSE(DetectPcf8574PinMap(lines, link, 0x38));
  EXPECT_EQ(lines.Wiring().Map.Name, "rs4-e6");
  EXPECT_EQ(lines.Wiring().SecondEnable, 7);
}

}  // namespace
}  // namespace lcdbench
