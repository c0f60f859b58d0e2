// SPDX-License-Identifier: GPL-3.0-or-later
// PutData strobes a data byte without the ready wait that SendData makes:
// a byte put while the controller is busy is lost, as the timing reserve
// needs it to be.
#include <gtest/gtest.h>

#include "bus/lpt/DisplayBus.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

TEST(PutData, GoesOutAtOnceWhereSendDataWaits) {
  FakeClock clock;
  SimulatedModule module{clock};
  DisplayBus bus{module, clock};
  bus.SetLoopsPerMs(1000);
  bus.Apply({.LptBidir = true});
  bus.InitialiseInterface(0x38);
  bus.SendCommand(0x01, 0);
  bus.PutData('x', 0);  // the clear still runs
  EXPECT_EQ(module.Controller(0).LostBytes(), 1);
  bus.SendCommand(0x01, 1);
  bus.SendData('y', 1);
  EXPECT_EQ(module.Controller(1).LostBytes(), 0);
  EXPECT_EQ(module.Controller(1).Ddram()[0], 'y');
  bus.SendCommand(0x80, 0);
  bus.PutData('z', 9);  // no controller 9: nothing goes out
  bus.SendData('w', 0);
  EXPECT_EQ(module.Controller(0).Ddram()[0], 'w');
}

}  // namespace
}  // namespace lcdbench
