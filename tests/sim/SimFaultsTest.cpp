// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of the simulated module: the fault list as typed, and each fault
// acting at the pins through the parallel-port bus.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "bus/lpt/DisplayBus.h"
#include "sim/SimFaults.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

using Problem = SimFaultError::Problem;

// A text that fails to parse is recorded as a failed expectation, and the caller gets a fault-free
// set, so a typing slip in a test shows up without ending the run on an empty optional.
SimFaults Parse(const std::string& text) {
  SimFaultError error;
  const std::optional<SimFaults> faults = ParseSimFaults(text, error);
  EXPECT_TRUE(faults.has_value()) << text;
  return faults.value_or(SimFaults{});
}

TEST(ParseSimFaults, EveryFormTogether) {
  // Spaces around an entry are accepted. The stuck lines become bit masks by line number: d5=0
  // sets bit 5 of StuckLow (0x20), d0=1 sets bit 0 of StuckHigh (0x01).
  const SimFaults faults = Parse("d5=0, d0=1,d3=d4 ,d7=d2,e2=none,e1=none,rw=none,clock=150khz");
  EXPECT_EQ(faults.StuckLow, 0x20);
  EXPECT_EQ(faults.StuckHigh, 0x01);
  ASSERT_EQ(faults.Shorts.size(), 2u);
  EXPECT_EQ(faults.Shorts[0], std::make_pair(3, 4));
  EXPECT_EQ(faults.Shorts[1], std::make_pair(2, 7));  // lower line first
  EXPECT_TRUE(faults.EnableMissing[0]);
  EXPECT_TRUE(faults.EnableMissing[1]);
  EXPECT_TRUE(faults.ReadWriteMissing);
  EXPECT_EQ(faults.ClockKhz, 150);
  // The written form has its own order: stuck lines by rising number whatever their level, then
  // the shorts, the enables, rw and clock. The shorts are not sorted: d3=d4 stays ahead of d2=d7,
  // as typed.
  EXPECT_EQ(FormatSimFaults(faults), "d0=1,d5=0,d3=d4,d2=d7,e1=none,e2=none,rw=none,clock=150khz");
  EXPECT_EQ(Parse(FormatSimFaults(faults)), faults);
  EXPECT_TRUE(faults.Any());
  EXPECT_FALSE(SimFaults{}.Any());
  EXPECT_EQ(FormatSimFaults(SimFaults{}), "");
}

// The entry comes back whole, name and value, just as typed. Names are case-sensitive, so D5 is
// unknown. When two entries contradict each other, the later one is reported. A clock without a
// number or without its unit is a unit problem, while 1e2khz has the unit but not a plain number
// and counts as out of range.
TEST(ParseSimFaults, BadTextNamesTheEntryAndTheProblem) {
  const struct {
    const char* text;
    Problem problem;
    const char* entry;
  } cases[] = {
      {"", Problem::EmptyList, ""},
      {"d1=0,,d2=1", Problem::EmptyEntry, ""},
      {"d1=0,", Problem::EmptyEntry, ""},
      {"d5", Problem::NoEquals, "d5"},
      {"d8=0", Problem::UnknownName, "d8=0"},
      {"D5=0", Problem::UnknownName, "D5=0"},
      {"d5=2", Problem::BadLineValue, "d5=2"},
      {"d5=d9", Problem::BadLineValue, "d5=d9"},
      {"d5=d5", Problem::SameLine, "d5=d5"},
      {"d5=0,d5=1", Problem::StuckBothWays, "d5=1"},
      {"e2=off", Problem::OnlyNone, "e2=off"},
      {"rw=", Problem::OnlyNone, "rw="},
      {"clock=150", Problem::ClockUnit, "clock=150"},
      {"clock=khz", Problem::ClockUnit, "clock=khz"},
      {"clock=9khz", Problem::ClockRange, "clock=9khz"},
      {"clock=2001khz", Problem::ClockRange, "clock=2001khz"},
      {"clock=1e2khz", Problem::ClockRange, "clock=1e2khz"},
      {"e3=none", Problem::UnknownName, "e3=none"},
  };
  for (const auto& c : cases) {
    // A fresh error for each row keeps the result of the previous row from satisfying the checks.
    SimFaultError error;
    EXPECT_FALSE(ParseSimFaults(c.text, error).has_value()) << c.text;
    EXPECT_EQ(error.What, c.problem) << c.text;
    EXPECT_EQ(error.Entry, c.entry) << c.text;
  }
}

TEST(SimFaultsAtPins, StuckLinesHoldAndShortedLinesPullTheirWholeNetLow) {
  const struct {
    const char* faults;
    std::uint8_t driven;
    std::uint8_t atPins;
  } cases[] = {
      {"d5=0", 0xFF, 0xDF},
      {"d5=0", 0x00, 0x00},
      {"d0=1", 0x00, 0x01},
      {"d3=d4", 0x08, 0x00},
      {"d3=d4", 0x10, 0x00},
      {"d3=d4", 0x18, 0x18},
      {"d3=d4,d4=1", 0x00, 0x18},  // the stuck line drives its partner
      // Three lines joined are one net, in whatever order the pairs come.
      {"d3=d4,d4=d5", 0x18, 0x00},
      {"d4=d5,d3=d4", 0x18, 0x00},
      {"d3=d5,d4=d5", 0x30, 0x00},
      {"d3=d4,d5=d6,d4=d5", 0x38, 0x00},
      {"d3=d4,d5=d6,d4=d5", 0x78, 0x78},
      {"d3=d4,d4=d5,d5=1", 0x00, 0x38},
      {"d3=d4,d4=d5,d5=0", 0xFF, 0xC7},
  };
  for (const auto& c : cases) {
    // The cast makes the driven byte print as a number instead of a character.
    EXPECT_EQ(Parse(c.faults).AtPins(c.driven), c.atPins) << c.faults << " " << int{c.driven};
  }
}

class FaultyModule : public testing::Test {
 protected:
  FaultyModule() {
    bus.SetLoopsPerMs(1000);
    // The bidirectional mode is needed for the tests that read status or data back.
    bus.Apply({.LptBidir = true});
  }
  void Start(const std::string& faults) {
    // The faults go in before the interface is initialised, so the initialisation bytes pass
    // through the faulty pins as well.
    module.SetFaults(Parse(faults));
    bus.InitialiseInterface(0x38);
  }

  // Members are built in this order: the module takes the clock, and the bus takes both.
  FakeClock clock;
  SimulatedModule module{clock};
  DisplayBus bus{module, clock};
};

TEST_F(FaultyModule, StuckLineActsOnWritesAndReads) {
  Start("d1=1");
  bus.SendCommand(0x80, 0);  // the set-address instruction goes through the pin too
  bus.SendData(0x40, 0);
  EXPECT_EQ(module.Controller(0).Ddram()[2], 0x42);
  module.SetFaults(Parse("d6=0"));
  // Bit 6 of 0x82 is already 0, so the new fault leaves this command intact. Only the read
  // changes: the stored 0x42 loses 0x40 and comes back as 0x02.
  bus.SendCommand(0x82, 0);
  EXPECT_EQ(bus.ReadData(0), 0x02);  // and read through it
}

TEST_F(FaultyModule, MissingEnableLeavesItsControllerUntouchedAndFloating) {
  Start("e2=none");
  bus.SendCommand(0x80 + 5, 1);
  bus.SendData('x', 1);
  bus.SendCommand(0x80 + 5, 0);
  bus.SendData('y', 0);
  EXPECT_EQ(module.Controller(1).Ddram()[5], ' ');
  EXPECT_EQ(module.Controller(0).Ddram()[5], 'y');
  EXPECT_EQ(bus.ReadStatus(1), 0xFF);
  // The mask drops the busy flag, which may still be set after the write. The counter is 6 because
  // writing 'y' at 5 moved it on by one.
  EXPECT_EQ(bus.ReadStatus(0) & 0x7F, 6);
}

TEST_F(FaultyModule, MissingReadWriteTurnsEveryReadIntoAWriteOfFloatingLines) {
  Start("rw=none");
  bus.PutCommand(0x80 + 3, 0);
  clock.Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(bus.ReadStatus(0), 0xFF);
  // The status read strobed 0xFF into the instruction register: a set
  // address. A data read then stores 0xFF where the counter points.
  EXPECT_TRUE(module.Controller(0).TwoLineMode());
  clock.Advance(std::chrono::milliseconds(1));
  const std::uint8_t counter = module.Controller(0).AddressCounter();
  EXPECT_NE(counter, 3);
  // Plain writes still work with this fault, so the address can be set to 3 again. The fault must
  // be gone before the status read below, or that read would overwrite the address once more.
  bus.PutCommand(0x80 + 3, 0);
  clock.Advance(std::chrono::milliseconds(1));
  module.SetFaults(SimFaults{});
  EXPECT_EQ(bus.ReadStatus(0), 3);  // healthy again: nothing was lost on the way
}

TEST_F(FaultyModule, SlowClockStretchesTheExecutionTimes) {
  Start("clock=135khz");
  // Lets the initialisation finish at the slow clock, so that the clear is not sent to a busy
  // controller.
  clock.Advance(std::chrono::milliseconds(1));
  bus.PutCommand(0x01, 0);
  const auto start = clock.Current;
  // The body is empty: the loop ends only because the fake clock moves on during the status reads.
  while ((bus.ReadStatus(0) & 0x80) != 0) {
  }
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(clock.Current - start);
  // The nominal oscillator runs at 270 kHz, so 135 kHz doubles the time of a clear: 1520 us
  // becomes 3040 us. The tolerance leaves room for the time between two polls.
  EXPECT_NEAR(took.count(), 3040, 40);  // twice 1.52 ms
}

}  // namespace
}  // namespace lcdbench
