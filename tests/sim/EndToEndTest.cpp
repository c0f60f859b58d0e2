// SPDX-License-Identifier: GPL-3.0-or-later
// The display operations over the bus against the simulated module: what
// the controllers hold afterwards, and how the ways of waiting behave.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "bus/lpt/DisplayBus.h"
#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"
#include "sim/SimFaults.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

using Ddram = std::array<std::uint8_t, hd44780::kDdramSize>;

// Two-line DDRAM cell of an address: 0x00-0x27 -> 0-39, 0x40-0x67 -> 40-79.
int Cell(int address) {
  return address < 0x40 ? address : 40 + address - 0x40;
}

// A port without an extended control register: writes to it go nowhere, so
// the mode field stays at 000 whatever the bus writes.
class PortWithoutEcr final : public PortIo {
 public:
  explicit PortWithoutEcr(SimulatedModule& module) : module_(&module) {}
  void PortWriteByte(std::uint16_t port, std::uint8_t value) override {
    if (port != module_->BaseAddress() + 0x402) {
      module_->PortWriteByte(port, value);
    }
  }
  std::uint8_t PortReadByte(std::uint16_t port) override { return module_->PortReadByte(port); }
  bool PortDriverStarted() const override { return true; }

 private:
  SimulatedModule* module_;
};

class EndToEnd : public testing::Test {
 protected:
  EndToEnd() {
    // One clock read per delay-loop iteration: 1000 of them make 1 ms.
    bus.SetLoopsPerMs(1000);
    for (int i = 0; i < 64; ++i) {
      userChars[i] = static_cast<std::uint8_t>(0xA0 + i);  // bits 7-5 carried too
    }
    choices.CursorRow = 3;
    choices.CursorColumn = 5;
    choices.DisplayOn = true;
    choices.LineCursor = true;
    choices.BlinkingCursor = false;
  }

  DisplayContext Context() { return {bus, profile, choices, userChars}; }

  // "#1" and umlauts in the text; rows padded with blanks, a long row cut.
  const std::vector<std::string> lines = {"#3#1 Kavrek \xE4\xF6\xFC\xDF", "B#8", "",
                                          "123456789012345678901234567890"};
  // What the controllers must hold after initialisation and SendText.
  std::array<Ddram, 2> ExpectedDdram() const {
    std::array<Ddram, 2> expected;
    expected[0].fill(0x20);
    expected[1].fill(0x20);
    const std::string row1 = std::string("\x03\x01 Kavrek \xE1\xEF\xF5\xE2");
    for (std::size_t i = 0; i < row1.size(); ++i) {
      expected[0][Cell(static_cast<int>(i))] = static_cast<std::uint8_t>(row1[i]);
    }
    expected[0][Cell(0x40)] = 'B';
    expected[0][Cell(0x41)] = '#';
    expected[0][Cell(0x42)] = '8';
    const std::string row4 = "123456789012345678901234567";
    for (std::size_t i = 0; i < row4.size(); ++i) {
      expected[1][Cell(0x40 + static_cast<int>(i))] = static_cast<std::uint8_t>(row4[i]);
    }
    return expected;
  }

  void InitialiseAndSend() {
    InitialiseDisplay(Context());
    SendText(Context(), lines);
  }

  void ExpectDisplayHoldsEverything() {
    const std::array<Ddram, 2> expected = ExpectedDdram();
    for (int c = 0; c < 2; ++c) {
      const Hd44780& controller = module.Controller(c);
      EXPECT_EQ(controller.Ddram(), expected[c]) << "controller " << c;
      EXPECT_EQ(controller.Cgram(), userChars) << "controller " << c;
      EXPECT_EQ(controller.LostBytes(), 0) << "controller " << c;
      EXPECT_TRUE(controller.EightBitInterface());
      EXPECT_TRUE(controller.TwoLineMode());
      EXPECT_TRUE(controller.DisplayOn());
      EXPECT_TRUE(controller.Increment());
      EXPECT_EQ(controller.DisplayShift(), 0);
    }
    // The cursor (row 3) is on the second controller only, at address 4.
    EXPECT_TRUE(module.Controller(1).CursorOn());
    EXPECT_FALSE(module.Controller(1).BlinkOn());
    EXPECT_FALSE(module.Controller(0).CursorOn());
    EXPECT_FALSE(module.Controller(1).AddressInCgram());
    EXPECT_EQ(module.Controller(1).AddressCounter(), 4);
  }

  FakeClock clock;
  SimulatedModule module{clock};
  DisplayBus bus{module, clock};
  DisplayProfile profile = BuiltInProfile();
  DisplayChoices choices;
  UserCharSet userChars{};
};

TEST_F(EndToEnd, BusyFlagWaitLosesNoByte) {
  bus.Apply({.LptBidir = true});
  InitialiseAndSend();
  ExpectDisplayHoldsEverything();
}

TEST_F(EndToEnd, FixedWaitsLoseNoByte) {
  bus.Apply({.LptBidir = false});
  InitialiseAndSend();
  ExpectDisplayHoldsEverything();
}

TEST_F(EndToEnd, BusyFlagWaitTakesNoLongerThanTheControllersNeed) {
  bus.Apply({.LptBidir = true});
  InitialiseDisplay(Context());
  clock.Advance(10ms);
  const Clock::Duration start = clock.Current;
  SendText(Context(), lines);
  const auto elapsed = clock.Current - start;
  // 108 characters and 5 addresses; each byte waits for the one before on
  // the same controller (the first byte to controller 1 need not wait).
  EXPECT_GE(elapsed, 111 * 37us);
  // Far from 3 ms a byte: the wait ends soon after the flag clears.
  EXPECT_LT(elapsed, 113 * 50us);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(module.Controller(c).LostBytes(), 0);
  }
}

// The second controller's enable is not connected: its busy flag never
// comes. Text and cursor still reach the first controller, the second costs
// one 5 s limit and is named, not 5 s for each of its bytes.
TEST_F(EndToEnd, AControllerWithoutEnableCostsOneTimeLimitAndIsNamed) {
  SimFaults faults;
  faults.EnableMissing[1] = true;
  module.SetFaults(faults);
  bus.Apply({.LptBidir = true});
  bus.BeginCommand();
  InitialiseDisplay(Context());
  clock.Advance(10ms);
  bus.BeginCommand();
  const auto before = clock.Current;
  SendText(Context(), lines);
  EXPECT_EQ(bus.SilentControllers(), 0b10);
  EXPECT_LT(clock.Current - before, 6s);
  EXPECT_EQ(module.Controller(0).Ddram(), ExpectedDdram()[0]);
  EXPECT_EQ(module.Controller(0).LostBytes(), 0);
}

TEST_F(EndToEnd, BackToBackBytesAreLostAndCounted) {
  bus.Apply({.LptBidir = true});
  InitialiseDisplay(Context());
  clock.Advance(10ms);
  // Without calibration the fixed wait does not wait at all.
  bus.Apply({.LptBidir = false});
  bus.SetLoopsPerMs(0);
  SendText(Context(), lines);
  const long lost = module.Controller(0).LostBytes() + module.Controller(1).LostBytes();
  EXPECT_GT(lost, 50);
  EXPECT_NE(module.Controller(0).Ddram(), ExpectedDdram()[0]);
}

TEST_F(EndToEnd, BusyFlagWaitInStandardModeReadsTheLatch) {
  struct Case {
    bool withEcr;
    long lost;
  };
  for (const Case tc : {Case{true, 0}, Case{false, 1}}) {
    SimulatedModule fresh(clock);
    PortWithoutEcr withoutEcr(fresh);
    bus.SetPort(tc.withEcr ? static_cast<PortIo&>(fresh) : withoutEcr);
    bus.Apply({.LptBidir = true});
    bus.PutCommand(0x38, 0);
    // The latch holds 0x38, bit 7 clear: in standard mode the wait reads
    // it as ready while the controller is still busy.
    bus.SendCommand(0x0C, 0);
    EXPECT_EQ(fresh.Controller(0).LostBytes(), tc.lost) << tc.withEcr;
    EXPECT_EQ(fresh.Controller(0).DisplayOn(), tc.lost == 0) << tc.withEcr;
  }
}

TEST_F(EndToEnd, BusyFlagWaitInStandardModeSpinsOnALatchWithBitSeven) {
  PortWithoutEcr port(module);
  bus.SetPort(port);
  bus.Apply({.LptBidir = true});
  clock.Step = 100us;
  bus.PutCommand(0xC0, 0);
  const Clock::Duration start = clock.Current;
  // The controller is long ready, but the port reads back 0xC0: busy.
  bus.SendData('A', 0);
  EXPECT_GE(clock.Current - start, 5s);
  EXPECT_EQ(module.Controller(0).Ddram()[module.Controller(0).DdramIndex(0x40)], 'A');
}

}  // namespace
}  // namespace lcdbench
