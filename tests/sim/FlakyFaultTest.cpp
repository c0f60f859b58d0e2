// SPDX-License-Identifier: GPL-3.0-or-later
// The loose contact of the simulated module (flaky=<rate>, seed=<n>): the
// list as typed, strobes lost at about the rate asked, the same strobes for
// the same seed, and a lost strobe acting as a missing enable for once.
#include <gtest/gtest.h>

#include <string>

#include "bus/lpt/DisplayBus.h"
#include "sim/SimFaults.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

using Problem = SimFaultError::Problem;

// Parses a list that the test expects to be valid. A refusal is recorded as a failure with the
// text, and the empty fault set returned instead lets the test run on without touching an empty
// optional.
SimFaults Parse(const std::string& text) {
  SimFaultError error;
  const std::optional<SimFaults> faults = ParseSimFaults(text, error);
  EXPECT_TRUE(faults.has_value()) << text;
  return faults.value_or(SimFaults{});
}

TEST(FlakyFaultList, RateAndSeedAsTypedAndBack) {
  const SimFaults faults = Parse("flaky=1e-4, seed=7,d5=0");
  EXPECT_DOUBLE_EQ(faults.FlakyRate, 1e-4);
  ASSERT_TRUE(faults.Seed);
  EXPECT_EQ(*faults.Seed, 7u);
  // The output has a fixed form: the blank is gone, d5 comes first although it was typed last, and
  // the rate has a two-digit exponent. Parsing it again must give an equal value.
  EXPECT_EQ(FormatSimFaults(faults), "d5=0,flaky=1e-04,seed=7");
  EXPECT_EQ(Parse(FormatSimFaults(faults)), faults);
  // A rate of 1 is the inclusive upper limit, while 0 is refused in the next test.
  EXPECT_TRUE(Parse("flaky=1").FlakyRate == 1.0);
  // A seed counts as a setting even without a rate, and even when it is 0.
  EXPECT_TRUE(Parse("seed=0").Any());
}

// The comma separates entries, so a decimal comma as in 0,001 leaves a rate of 0, which is out of
// range. Names are case-sensitive: "Flaky" is unknown, not a bad rate.
TEST(FlakyFaultList, BadRateOrSeedIsNamed) {
  const struct {
    const char* text;
    Problem problem;
  } cases[] = {
      {"flaky=0", Problem::FlakyRate},      {"flaky=1.5", Problem::FlakyRate},
      {"flaky=-1e-3", Problem::FlakyRate},  {"flaky=", Problem::FlakyRate},
      {"flaky=1e-3x", Problem::FlakyRate},  {"flaky=0,001", Problem::FlakyRate},
      {"flaky=nan", Problem::FlakyRate},    {"seed=-1", Problem::SeedValue},
      {"seed=", Problem::SeedValue},        {"seed=7.5", Problem::SeedValue},
      {"Flaky=1e-3", Problem::UnknownName},
  };
  for (const auto& c : cases) {
    SimFaultError error;
    EXPECT_FALSE(ParseSimFaults(c.text, error).has_value()) << c.text;
    EXPECT_EQ(error.What, c.problem) << c.text;
  }
}

class FlakyModule : public testing::Test {
 protected:
  FlakyModule() {
    bus.SetLoopsPerMs(1000);
    bus.Apply({.LptBidir = true});
  }
  // Writes `count` bytes over the first line of controller 0, the address
  // set before each, and returns how many cells read back wrong.
  int WrongCells(int count) {
    // Each cell takes at least four strobes: set address, write, set address, read. Losing one of
    // them can spoil the result.
    int wrong = 0;
    for (int i = 0; i < count; ++i) {
      const auto address = static_cast<std::uint8_t>(i % 40);
      // 40 cells and 26 letters do not divide evenly: on the next pass a cell gets a letter 14
      // places further on, so a lost write leaves a visibly different one.
      const auto value = static_cast<std::uint8_t>('A' + i % 26);
      bus.SendCommand(0x80 | address, 0);
      bus.SendData(value, 0);
      // The write moved the address counter on, so the address is set again to read back the same
      // cell.
      bus.SendCommand(0x80 | address, 0);
      wrong += bus.ReadData(0) != value ? 1 : 0;
    }
    return wrong;
  }

  FakeClock clock;
  SimulatedModule module{clock};
  DisplayBus bus{module, clock};
};

TEST_F(FlakyModule, StrobesAreLostAtAboutTheRate) {
  module.SetFaults(Parse("flaky=0.01,seed=3"));
  constexpr int kStrobes = 100000;
  for (int i = 0; i < kStrobes; ++i) {
    bus.ReadStatus(0);  // one strobe of E1 each
  }
  // 1 % of 100000 strobes is 1000, and the tolerance is a fifth of that, so 800 to 1200 pass.
  EXPECT_NEAR(module.LostStrobes(0), kStrobes / 100, kStrobes / 100 / 5);
  EXPECT_EQ(module.LostStrobes(1), 0);

  bus.InitialiseInterface(0x38);
  const int wrong = WrongCells(4000);
  // The bounds are wide, 40 and 800 of 4000 cells, because one cell depends on several strobes and
  // not each loss changes what is read.
  EXPECT_GT(wrong, 4000 / 100);
  EXPECT_LT(wrong, 4000 / 5);
}

TEST_F(FlakyModule, TheSameSeedLosesTheSameStrobes) {
  int wrong[2] = {};
  long lost[2] = {};
  for (int run = 0; run < 2; ++run) {
    // Clock, module and bus are new for each run, so the second starts from the same state as the
    // first and can only differ through the random sequence.
    FakeClock runClock;
    SimulatedModule runModule{runClock};
    DisplayBus runBus{runModule, runClock};
    runBus.SetLoopsPerMs(1000);
    runBus.Apply({.LptBidir = true});
    runModule.SetFaults(Parse("flaky=0.02,seed=11"));
    runBus.InitialiseInterface(0x38);
    for (int i = 0; i < 500; ++i) {
      runBus.SendCommand(0x80 | (i % 40), 0);
      runBus.SendData('x', 0);
      runBus.SendCommand(0x80 | (i % 40), 0);
      wrong[run] += runBus.ReadData(0) != 'x' ? 1 : 0;
    }
    lost[run] = runModule.LostStrobes(0);
  }
  // Two runs that lose nothing would also agree, so some loss is required first.
  EXPECT_GT(lost[0], 0);
  EXPECT_EQ(lost[0], lost[1]);
  EXPECT_EQ(wrong[0], wrong[1]);
}

TEST_F(FlakyModule, EveryStrobeLostActsAsAMissingEnable) {
  module.SetFaults(Parse("flaky=1,seed=1"));
  bus.PutCommand(0x80 + 5, 0);
  clock.Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(module.Controller(0).AddressCounter(), 0);
  // Bit 7 of 0xFF reads as busy, so a wait on the busy flag would not end here; the test moves the
  // clock by hand instead.
  EXPECT_EQ(bus.ReadStatus(0), 0xFF);  // nothing drives the lines
  module.SetFaults(SimFaults{});
  bus.PutCommand(0x80 + 5, 0);
  clock.Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(bus.ReadStatus(0), 5);
}

// The control run: without faults WrongCells must count nothing, or the counts in the tests above
// would prove nothing about lost strobes.
TEST_F(FlakyModule, WithoutTheFaultNothingIsLost) {
  bus.InitialiseInterface(0x38);
  EXPECT_EQ(WrongCells(2000), 0);
  EXPECT_EQ(module.LostStrobes(0), 0);
}

}  // namespace
}  // namespace lcdbench
