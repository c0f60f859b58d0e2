// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated port's register file and the wiring of the two controllers
// to its control lines.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "bus/lpt/DisplayBus.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// The customary first parallel port: data at the base, control two above it, and the extended
// control register at 0x402 above it.
constexpr std::uint16_t kBase = 0x378;
constexpr std::uint16_t kControl = kBase + 2;
constexpr std::uint16_t kEcr = kBase + 0x402;

class SimulatedModuleTest : public testing::Test {
 protected:
  // With no step per clock reading, time moves only where a test advances it, so busy times can be
  // checked to the microsecond.
  SimulatedModuleTest() { clock.Step = 0ns; }

  // One strobe of `value` through the control values the bus uses; time
  // then moves on so that the controller has finished.
  void Strobe(std::uint8_t value, std::uint8_t idle, std::uint8_t enable) {
    module.PortWriteByte(kBase, value);
    module.PortWriteByte(kControl, idle);
    module.PortWriteByte(kControl, enable);
    module.PortWriteByte(kControl, idle);
    // Longer than the 1.52 ms of a clear, the slowest instruction used here.
    clock.Advance(2ms);
  }

  FakeClock clock;
  SimulatedModule module{clock};
};

TEST_F(SimulatedModuleTest, RegisterFile) {
  EXPECT_TRUE(module.PortDriverStarted());
  // The top three bits hold the port mode, and 000 is the standard mode.
  EXPECT_EQ(module.PortReadByte(kEcr) & 0xE0, 0x00);
  module.PortWriteByte(kEcr, 0x35);
  EXPECT_EQ(module.PortReadByte(kEcr), 0x35);
  module.PortWriteByte(kBase, 0x5A);
  EXPECT_EQ(module.PortReadByte(kBase), 0x5A);
  module.PortWriteByte(kControl, 0x2F);
  EXPECT_EQ(module.PortReadByte(kControl) & 0x2F, 0x2F);
  // The other registers of this port and the bases of other ports drop writes and read as 0xFF,
  // like an address where nothing answers.
  for (std::uint16_t port : {kBase + 1, kBase + 3, kBase + 0x400, 0x278, 0x3BC}) {
    module.PortWriteByte(static_cast<std::uint16_t>(port), 0x00);
    EXPECT_EQ(module.PortReadByte(static_cast<std::uint16_t>(port)), 0xFF) << port;
  }
  // The port is now in byte mode with its data lines as input, but control 0x2F raises neither E,
  // so the latch is still what reads back. The stray writes above have not touched it.
  EXPECT_EQ(module.PortReadByte(kBase), 0x5A);
}

TEST_F(SimulatedModuleTest, MovesWithItsBaseAddress) {
  module.UseBase(0x278);
  EXPECT_EQ(module.BaseAddress(), 0x278);
  Strobe(0x85, 0x0B, 0x0A);  // the old address: nothing happens
  EXPECT_EQ(module.Controller(0).AddressCounter(), 0);
  // Strobe always uses the fixed base 0x378, so the strobe at the new base is written out. The
  // last write lowers E, and 0x86 then sets address 6.
  module.PortWriteByte(0x278, 0x86);
  module.PortWriteByte(0x27A, 0x0B);
  module.PortWriteByte(0x27A, 0x0A);
  module.PortWriteByte(0x27A, 0x0B);
  EXPECT_EQ(module.Controller(0).AddressCounter(), 6);
  EXPECT_EQ(module.PortReadByte(0x278), 0x86);
}

TEST_F(SimulatedModuleTest, FollowsTheBaseThePortIsToldToUse) {
  // Called through the interface, as code that knows only a PortIo would do it.
  PortIo& port = module;
  port.UseBase(0x3BC);
  EXPECT_EQ(module.BaseAddress(), 0x3BC);
}

// The control values of one strobe, without and with E raised, and the controller and register it
// should reach.
struct StrobeCase {
  std::string name;
  std::uint8_t idle, enable;
  int controller;
  bool instruction;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const StrobeCase& tc, std::ostream* out) {
  *out << tc.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class SimulatedModuleWiring : public SimulatedModuleTest,
                              public testing::WithParamInterface<StrobeCase> {};

TEST_P(SimulatedModuleWiring, StrobeReachesOneControllerAndRegister) {
  const StrobeCase& tc = GetParam();
  // One byte tells the two registers apart: as an instruction, 0xC5 sets address 0x45; as data, it
  // is stored at address 0 and moves the counter to 1. The other controller must keep counter 0
  // and its blank.
  Strobe(0xC5, tc.idle, tc.enable);
  const Hd44780& target = module.Controller(tc.controller);
  const Hd44780& other = module.Controller(1 - tc.controller);
  if (tc.instruction) {
    EXPECT_EQ(target.AddressCounter(), 0x45);
  } else {
    EXPECT_EQ(target.Ddram()[0], 0xC5);
    EXPECT_EQ(target.AddressCounter(), 1);
  }
  EXPECT_EQ(other.AddressCounter(), 0);
  EXPECT_EQ(other.Ddram()[0], 0x20);
}

// Clearing bit 0 raises E of controller 0 (0x0B to 0x0A), and clearing bit 3 raises E of
// controller 1 (0x0B to 0x03). Bit 1 selects the register: set for instructions (0x0B), clear for
// data (0x09).
INSTANTIATE_TEST_SUITE_P(All, SimulatedModuleWiring,
                         testing::Values(StrobeCase{"Instruction0", 0x0B, 0x0A, 0, true},
                                         StrobeCase{"Instruction1", 0x0B, 0x03, 1, true},
                                         StrobeCase{"Data0", 0x09, 0x08, 0, false},
                                         StrobeCase{"Data1", 0x09, 0x01, 1, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SimulatedModuleTest, ByteIsTakenWhenEnableFalls) {
  module.PortWriteByte(kBase, 0x85);
  module.PortWriteByte(kControl, 0x0B);
  module.PortWriteByte(kControl, 0x0A);
  // The data lines change while E is still high: the later value counts.
  module.PortWriteByte(kBase, 0x87);
  // While E is high nothing has been executed yet, so the counter has not moved.
  EXPECT_EQ(module.Controller(0).AddressCounter(), 0);
  module.PortWriteByte(kControl, 0x0B);
  EXPECT_EQ(module.Controller(0).AddressCounter(), 7);
}

// What the data register should show for a given port mode and control value. The controller
// number matters only when fromController is true.
struct ReadCase {
  std::string name;
  std::uint8_t ecr;
  std::uint8_t control;
  bool fromController;
  int controller;
};
void PrintTo(const ReadCase& tc, std::ostream* out) {
  *out << tc.name;
}

class SimulatedModuleRead : public SimulatedModuleTest,
                            public testing::WithParamInterface<ReadCase> {};

TEST_P(SimulatedModuleRead, DataRegisterShowsControllerOnlyInByteModeInput) {
  const ReadCase& tc = GetParam();
  Strobe(0x83, 0x0B, 0x0A);  // controller 0 at address 3
  Strobe(0xC7, 0x0B, 0x03);  // controller 1 at address 0x47
  // The latch holds a value that differs from both addresses, 0x03 and 0x47, so the byte read
  // tells which source answered.
  module.PortWriteByte(kBase, 0x55);
  module.PortWriteByte(kEcr, tc.ecr);
  module.PortWriteByte(kControl, tc.control);
  const std::uint8_t expected = tc.fromController ? (tc.controller == 0 ? 0x03 : 0x47) : 0x55;
  EXPECT_EQ(module.PortReadByte(kBase), expected);
}

// A controller shows only when every condition holds: ECR mode 001 (0x20 and 0x35 alike), control
// bit 5 set for input, bit 2 set for read, and one E raised. 0x2E raises E of controller 0 and
// 0x27 that of controller 1. Each latch case breaks just one condition, for example 0x0E clears
// bit 5 and 0x2A clears bit 2.
INSTANTIATE_TEST_SUITE_P(All, SimulatedModuleRead,
                         testing::Values(ReadCase{"Controller0", 0x20, 0x2E, true, 0},
                                         ReadCase{"Controller1", 0x20, 0x27, true, 1},
                                         ReadCase{"LowBitsOfEcrDoNotMatter", 0x35, 0x2E, true, 0},
                                         ReadCase{"StandardModeReadsLatch", 0x00, 0x2E, false, 0},
                                         ReadCase{"EcpModeReadsLatch", 0x60, 0x2E, false, 0},
                                         ReadCase{"OutputDirectionReadsLatch", 0x20, 0x0E, false,
                                                  0},
                                         ReadCase{"NoEnableReadsLatch", 0x20, 0x2F, false, 0},
                                         ReadCase{"WriteLevelReadsLatch", 0x20, 0x2A, false, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SimulatedModuleTest, BusyFlagShowsOnDataLineSeven) {
  module.PortWriteByte(kEcr, 0x20);
  module.PortWriteByte(kBase, 0x01);
  module.PortWriteByte(kControl, 0x0B);
  module.PortWriteByte(kControl, 0x0A);
  module.PortWriteByte(kControl, 0x0B);  // clear: busy 1.52 ms
  module.PortWriteByte(kControl, 0x2E);
  EXPECT_EQ(module.PortReadByte(kBase), 0x80);
  // E stays high across the wait, so the second read shows that the busy flag follows the clock
  // without a new strobe. The flag is already clear at exactly 1520 us.
  clock.Advance(1520us);
  EXPECT_EQ(module.PortReadByte(kBase), 0x00);
}

TEST_F(SimulatedModuleTest, DataReadStrobeAdvancesTheController) {
  Strobe(0x80, 0x0B, 0x0A);
  Strobe('H', 0x09, 0x08);
  Strobe('I', 0x09, 0x08);
  // Writing two characters left the counter at 2, so it is put back to 0 before reading.
  Strobe(0x80, 0x0B, 0x0A);
  module.PortWriteByte(kEcr, 0x20);
  // Data register, read, data lines input: 0x2D idle, 0x2C with E of 0.
  std::string read;
  for (int i = 0; i < 2; ++i) {
    module.PortWriteByte(kControl, 0x2D);
    module.PortWriteByte(kControl, 0x2C);
    // The byte must be read while E is high. Lowering E afterwards ends the cycle, and the counter
    // moves on to the next character.
    read += static_cast<char>(module.PortReadByte(kBase));
    module.PortWriteByte(kControl, 0x2D);
    clock.Advance(1ms);
  }
  EXPECT_EQ(read, "HI");
  EXPECT_EQ(module.Controller(0).AddressCounter(), 2);
}

// What a window showing the module repaints on: every byte clocked in, every
// data read (the address counter moves), new faults; not the thousands of
// busy-flag polls of a command.
TEST_F(SimulatedModuleTest, CountsTheChangesAWindowCanShowButNotTheBusyPolls) {
  const std::uint64_t start = module.Changes();
  Strobe(0x0C, 0x0B, 0x0A);  // an instruction
  Strobe('H', 0x09, 0x08);   // a character
  // Each strobe takes four port writes but counts as one change, because only the byte clocked in
  // counts.
  EXPECT_EQ(module.Changes(), start + 2);
  module.PortWriteByte(kEcr, 0x20);
  for (int i = 0; i < 100; ++i) {
    module.PortWriteByte(kControl, 0x2F);
    module.PortWriteByte(kControl, 0x2E);
    (void)module.PortReadByte(kBase);
    module.PortWriteByte(kControl, 0x2F);
  }
  EXPECT_EQ(module.Changes(), start + 2) << "busy-flag polls";
  module.PortWriteByte(kControl, 0x2D);
  module.PortWriteByte(kControl, 0x2C);
  (void)module.PortReadByte(kBase);
  module.PortWriteByte(kControl, 0x2D);
  EXPECT_EQ(module.Changes(), start + 3) << "a data read";
  SimFaults faults;
  faults.EnableMissing[1] = true;
  module.SetFaults(faults);
  EXPECT_EQ(module.Changes(), start + 4);
}

TEST_F(SimulatedModuleTest, OutOfRangeControllerIndexGivesFirst) {
  // Only controller 0 is moved to address 5. Controller 1 stays at 0, so a 5 proves which one an
  // invalid index returns.
  Strobe(0x85, 0x0B, 0x0A);
  EXPECT_EQ(module.Controller(7).AddressCounter(), 5);
  EXPECT_EQ(module.Controller(-1).AddressCounter(), 5);
}

TEST_F(SimulatedModuleTest, BusPutCommandReachesTheModule) {
  DisplayBus bus(module, clock);
  bus.PutCommand(0x0F, 1);
  EXPECT_TRUE(module.Controller(1).DisplayOn());
  EXPECT_FALSE(module.Controller(0).DisplayOn());
  // 0x0C means display on, cursor off. Had it reached controller 0, that display would be on; had
  // it reached controller 1, its cursor would be off. The two checks below rule out both.
  bus.PutCommand(0x0C, 2);  // no controller
  EXPECT_FALSE(module.Controller(0).DisplayOn());
  EXPECT_TRUE(module.Controller(1).CursorOn());
}

}  // namespace
}  // namespace lcdbench
