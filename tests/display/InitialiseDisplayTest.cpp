// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "tests/display/DisplayHarness.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// Everything InitialiseDisplay strobes on the built-in profile with the
// cursor at row 3, column 2, display on and a line cursor.
std::vector<BusEvent> ExpectedStrobes(const UserCharSet& userChars) {
  std::vector<BusEvent> expected = {
      Instr(0x38, 0), Instr(0x38, 1), Instr(0x38, 0), Instr(0x38, 1), Instr(0x38, 0),
      Instr(0x38, 1), Instr(0x01, 0), Instr(0x01, 1), Instr(0x02, 0), Instr(0x02, 1),
      Instr(0x06, 0), Instr(0x06, 1), Instr(0x0C, 0), Instr(0x0E, 1),  // display control
      Instr(0x0C, 0), Instr(0x0E, 1), Instr(0x81, 1),                  // cursor position
      Instr(0x40, 0), Instr(0x40, 1),
  };
  for (std::uint8_t row : userChars) {
    expected.push_back(Data(row, 0));
    expected.push_back(Data(row, 1));
  }
  // The upload left the address counters in CGRAM: the cursor's address again.
  expected.push_back(Instr(0x81, 1));
  return expected;
}

class InitialiseDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    harness.choices = {2, 3, true, true, false};
    for (int i = 0; i < 64; ++i) {
      harness.userChars[i] = static_cast<std::uint8_t>(i * 3);
    }
  }
  DisplayHarness harness;
};

TEST_F(InitialiseDisplayTest, SendsTheWholeSequenceInOrder) {
  InitialiseDisplay(harness.Context());
  EXPECT_EQ(harness.Events(), ExpectedStrobes(harness.userChars));
}

TEST_F(InitialiseDisplayTest, UsesTheProfilesFunctionSetOnBothControllers) {
  harness.profile.DispInit = 0x30;
  harness.profile.CharCtrl = {};  // a single-controller module
  InitialiseDisplay(harness.Context());
  const std::vector<BusEvent> events = harness.Events();
  ASSERT_GE(events.size(), 12u);
  const std::vector<BusEvent> start(events.begin(), events.begin() + 12);
  const std::vector<BusEvent> expected = {Instr(0x30, 0), Instr(0x30, 1), Instr(0x30, 0),
                                          Instr(0x30, 1), Instr(0x30, 0), Instr(0x30, 1),
                                          Instr(0x01, 0), Instr(0x01, 1), Instr(0x02, 0),
                                          Instr(0x02, 1), Instr(0x06, 0), Instr(0x06, 1)};
  EXPECT_EQ(start, expected);
}

// Non-bidirectional with a calibrated delay: the fake clock shows the waits.
// The function-set pairs follow each other with no clock read between them
// except the 5 ms and 1 ms pauses; every later byte comes 3 ms after the one
// before.
TEST_F(InitialiseDisplayTest, FixedWaitsOnlyAfterTheFunctionSets) {
  harness.clock.Step = 1us;
  harness.bus.CalibrateDelay();
  ASSERT_GT(harness.bus.LoopsPerMs(), 0);
  const auto calibrated = harness.clock.Current;
  InitialiseDisplay(harness.Context());
  const std::vector<BusEvent> events = harness.Events();
  ASSERT_EQ(events, ExpectedStrobes(harness.userChars));
  EXPECT_EQ(events.front().at, calibrated) << "a wait before the first function set";

  const std::vector<std::chrono::milliseconds> pauseBefore = {0ms, 0ms, 5ms, 0ms, 1ms, 0ms};
  for (std::size_t i = 1; i < events.size(); ++i) {
    const auto gap = events[i].at - events[i - 1].at;
    const std::chrono::milliseconds wanted = i < pauseBefore.size() ? pauseBefore[i] : 3ms;
    if (wanted == 0ms) {
      EXPECT_EQ(gap, 0ns) << "before event " << i << ": " << events[i];
    } else {
      EXPECT_GE(gap, wanted) << "before event " << i << ": " << events[i];
      EXPECT_LT(gap, wanted + 100us) << "before event " << i << ": " << events[i];
    }
  }
}

// Bidirectional: the busy flag is read before every byte after the
// function sets, on the controller the byte goes to, and never before them.
TEST_F(InitialiseDisplayTest, BidirectionalWaitsForEachControllerAfterTheFunctionSets) {
  harness.bus.Apply({.LptAddress = harness.bus.LptAddress(), .LptBidir = true});
  InitialiseDisplay(harness.Context());
  std::vector<BusEvent> expected;
  const std::vector<BusEvent> strobes = ExpectedStrobes(harness.userChars);
  for (std::size_t i = 0; i < strobes.size(); ++i) {
    if (i >= 6) {
      expected.push_back(Ready(strobes[i].ctrl));
    }
    expected.push_back(strobes[i]);
  }
  EXPECT_EQ(harness.Events(), expected);
}

}  // namespace
}  // namespace lcdbench
