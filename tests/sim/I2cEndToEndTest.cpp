// SPDX-License-Identifier: GPL-3.0-or-later
// The display operations over the I2C backpack link into the simulated
// module, through the simulated PCF8574 at the system-call level: what the
// controllers hold afterwards equals what the parallel port leaves there,
// for every known pin map and both ways of waiting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bus/i2c/Pcf8574Lines.h"
#include "bus/lines/LineLink.h"
#include "bus/lpt/DisplayBus.h"
#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"
#include "sim/SimulatedModule.h"
#include "sim/SimulatedPcf8574.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/sim/LinkScene.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

struct I2cRig {
  FakeClock clock;
  SimulatedModule module{clock};
  SimulatedPcf8574 expander;
  Pcf8574Lines lines;
  LineLink link;
  I2cRig(const Pcf8574PinMap& map, int secondEnable, bool readBack)
      : expander(module, map, secondEnable),
        lines(expander, WiringFor(map, secondEnable), clock),
        link(lines, clock, readBack) {
    EXPECT_TRUE(lines.Open(SimulatedPcf8574::kAdapter, SimulatedPcf8574::kDefaultAddress));
  }
  static Pcf8574Wiring WiringFor(const Pcf8574PinMap& map, int secondEnable) {
    Pcf8574Wiring wiring;
    wiring.Map = map;
    wiring.SecondEnable = secondEnable;
    return wiring;
  }
};

struct MapCase {
  const char* name;
  const char* map;
  int secondEnable;  // the backlight pin of each map
  bool readBack;
};

class I2cEndToEnd : public testing::TestWithParam<MapCase> {};

TEST_P(I2cEndToEnd, LeavesTheControllersAsTheParallelPortDoes) {
  const MapCase& tc = GetParam();
  const Scene scene;
  const ParallelRig parallel(scene);
  I2cRig i2c(*FindPcf8574PinMap(tc.map), tc.secondEnable, tc.readBack);
  scene.Run(i2c.link);
  for (int c = 0; c < 2; ++c) {
    ExpectSameState(parallel.module.Controller(c), i2c.module.Controller(c), c);
  }
  // The scene put text and cursor on both controllers.
  EXPECT_EQ(i2c.module.Controller(0).Ddram()[0], 0x03);
  EXPECT_TRUE(i2c.module.Controller(1).CursorOn());
  // Read-back on: the busy flag was read (after clear and home at least).
  EXPECT_EQ(i2c.expander.ReadTransactions() > 0, tc.readBack);
}

INSTANTIATE_TEST_SUITE_P(Maps, I2cEndToEnd,
                         testing::Values(MapCase{"StandardTimed", "standard", 3, false},
                                         MapCase{"StandardBusyFlag", "standard", 3, true},
                                         MapCase{"E4Rs6Timed", "e4-rs6", 7, false},
                                         MapCase{"E4Rs6BusyFlag", "e4-rs6", 7, true},
                                         MapCase{"Rs4E6Timed", "rs4-e6", 7, false},
                                         MapCase{"Rs4E6BusyFlag", "rs4-e6", 7, true}),
                         [](const testing::TestParamInfo<MapCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(I2cEndToEndSingle, WithoutSecondEnableOnlyTheFirstControllerIsWritten) {
  const Scene scene;
  const ParallelRig parallel(scene);
  I2cRig i2c(KnownPcf8574PinMaps().front(), kNoPin, true);
  scene.Run(i2c.link);
  ExpectSameState(parallel.module.Controller(0), i2c.module.Controller(0), 0);
  // Never addressed: still in the 8-bit mode of power-up, DDRAM blank.
  EXPECT_TRUE(i2c.module.Controller(1).EightBitInterface());
  EXPECT_FALSE(i2c.module.Controller(1).DisplayOn());
}

// Where the controller may stand when the reset begins: just powered up,
// between bytes in 4-bit mode, or halfway through a byte.
enum class Phase { PowerUp, FourBitHighNext, FourBitLowNext };

class NibblePhase : public testing::TestWithParam<Phase> {};

TEST_P(NibblePhase, FourBitResetRecoversFromIt) {
  I2cRig i2c(KnownPcf8574PinMaps().front(), kNoPin, false);
  const Hd44780& controller = i2c.module.Controller(0);
  if (GetParam() != Phase::PowerUp) {
    i2c.link.InitialiseInterface(0x20);  // 4-bit, one line
    i2c.clock.Advance(10ms);
    ASSERT_FALSE(controller.EightBitInterface());
  }
  if (GetParam() == Phase::FourBitLowNext) {
    i2c.lines.WriteNibble(0x90, 0);
    i2c.clock.Advance(10ms);
    ASSERT_TRUE(controller.AwaitingLowNibble());
  }
  i2c.link.InitialiseInterface(0x38);
  EXPECT_FALSE(controller.EightBitInterface());
  EXPECT_TRUE(controller.TwoLineMode());
  EXPECT_FALSE(controller.AwaitingLowNibble());
  // Whole bytes arrive whole from here on.
  i2c.link.SendCommand(0x80 + 0x41, 0);
  i2c.link.SendData('Z', 0);
  i2c.link.SendData('y', 0);
  EXPECT_EQ(controller.Ddram()[controller.DdramIndex(0x41)], 'Z');
  EXPECT_EQ(controller.Ddram()[controller.DdramIndex(0x42)], 'y');
  EXPECT_EQ(controller.LostBytes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Phases, NibblePhase,
                         testing::Values(Phase::PowerUp, Phase::FourBitHighNext,
                                         Phase::FourBitLowNext),
                         [](const testing::TestParamInfo<Phase>& info) {
                           switch (info.param) {
                             case Phase::PowerUp:
                               return std::string("PowerUp");
                             case Phase::FourBitHighNext:
                               return std::string("FourBitHighNext");
                             case Phase::FourBitLowNext:
                               return std::string("FourBitLowNext");
                           }
                           return std::string();
                         });

TEST(I2cReadBack, DataReadsBackThroughTheQuasiBidirectionalPins) {
  I2cRig i2c(KnownPcf8574PinMaps().front(), 3, true);
  for (std::uint8_t c = 0; c < 2; ++c) {
    i2c.link.InitialiseInterface(0x38);
    i2c.link.SendCommand(0x80 + 0x45, c);
    i2c.link.SendData(static_cast<std::uint8_t>(0xA5 + c), c);
    i2c.link.SendData(0x3C, c);
  }
  for (std::uint8_t c = 0; c < 2; ++c) {
    i2c.link.SendCommand(0x80 + 0x45, c);
    EXPECT_EQ(i2c.link.ReadData(c), 0xA5 + c) << "controller " << c;
    EXPECT_EQ(i2c.link.ReadData(c), 0x3C) << "controller " << c;
    i2c.link.WaitReady(c);
    EXPECT_EQ(i2c.link.ReadStatus(c), 0x47) << "controller " << c;
  }
}

TEST(I2cReadBack, PinWrittenLowReadsLowWhateverTheModuleDrives) {
  I2cRig i2c(KnownPcf8574PinMaps().front(), kNoPin, true);
  i2c.link.InitialiseInterface(0x38);
  i2c.link.SendCommand(0x80 + 0x05, 0);
  i2c.link.SendData(0xFF, 0);
  i2c.link.SendCommand(0x80 + 0x05, 0);
  i2c.clock.Advance(1ms);
  // E high, R/W reading, but the data pins written low: they read low.
  const std::uint8_t strobeLow = i2c.lines.PinLevels(true, true, 0x0, 2);
  i2c.expander.Write(7, &strobeLow, 1);
  EXPECT_EQ(i2c.expander.Pins() & 0xF0, 0x00);
  // Written high, the same pins show the module's 0xF nibble.
  const std::uint8_t strobeHigh = i2c.lines.PinLevels(true, true, 0xF, 2);
  i2c.expander.Write(7, &strobeHigh, 1);
  EXPECT_EQ(i2c.expander.Pins() & 0xF0, 0xF0);
}

}  // namespace
}  // namespace lcdbench
