// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the controllers back over the parallel port: the status and data
// reads against the simulated module, and when read-back is possible at all.
#include <gtest/gtest.h>

#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/NullPortIo.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

class ReadBack : public testing::Test {
 protected:
  ReadBack() {
    bus.SetLoopsPerMs(1000);
    bus.Apply({.LptBidir = true});
    bus.InitialiseInterface(0x38);
  }

  FakeClock clock;
  SimulatedModule module{clock};
  DisplayBus bus{module, clock};
};

TEST_F(ReadBack, DataWrittenToEachControllerReadsBackFromThatOneOnly) {
  for (std::uint8_t c = 0; c < 2; ++c) {
    bus.SendCommand(0x80 + 0x45, c);  // DDRAM address 0x45
    bus.SendData(static_cast<std::uint8_t>(0xA0 + c), c);
    bus.SendData(static_cast<std::uint8_t>(0x50 + c), c);
  }
  for (std::uint8_t c = 0; c < 2; ++c) {
    bus.SendCommand(0x80 + 0x45, c);
    EXPECT_EQ(bus.ReadData(c), 0xA0 + c) << "controller " << c;
    EXPECT_EQ(bus.ReadData(c), 0x50 + c) << "controller " << c;
  }
}

TEST_F(ReadBack, StatusCarriesTheAddressCounterOnceReady) {
  bus.SendCommand(0x80 + 0x12, 1);
  bus.WaitReady(1);
  clock.Advance(std::chrono::microseconds(6));  // tADD
  EXPECT_EQ(bus.ReadStatus(1), 0x12);
  bus.SendData('x', 1);
  // Right after the write the controller is still busy.
  EXPECT_EQ(bus.ReadStatus(1) & 0x80, 0x80);
  bus.WaitReady(1);
  // tADD: the counter moves only 1.5 clock cycles after the flag cleared.
  EXPECT_EQ(bus.ReadStatus(1), 0x12);
  clock.Advance(std::chrono::microseconds(6));
  EXPECT_EQ(bus.ReadStatus(1), 0x13);
}

TEST_F(ReadBack, ReadsLeaveTheControlLinesWriting) {
  bus.SendCommand(0x80, 0);
  bus.ReadData(0);
  EXPECT_EQ(module.ControlRegister(), 0x0B);
  bus.ReadStatus(0);
  EXPECT_EQ(module.ControlRegister(), 0x0B);
}

TEST(ReadBackPossible, NeedsTheBidirectionalModeAndPortAccess) {
  FakeClock clock;
  SimulatedModule module{clock};
  NullPortIo none;
  DisplayBus bus{module, clock};
  EXPECT_FALSE(bus.CanReadBack());
  bus.Apply({.LptBidir = true});
  EXPECT_TRUE(bus.CanReadBack());
  bus.SetPort(none);
  EXPECT_FALSE(bus.CanReadBack());
}

}  // namespace
}  // namespace lcdbench
