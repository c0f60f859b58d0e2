// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/display/DisplayHarness.h"

namespace lcdbench {
namespace {

using namespace std::string_literals;

// Runs SendText against a harness that records bus traffic, and compares the set-address
// instructions and data bytes with the exact sequence wanted. A test first adjusts the harness's
// profile, choices or bus, then calls Send, which returns the recorded events. A test that sends
// twice clears the harness in between, so that the second result stands alone.
class SendTextTest : public testing::Test {
 protected:
  std::vector<BusEvent> Send(const std::vector<std::string>& lines) {
    SendText(harness.Context(), lines);
    return harness.Events();
  }
  DisplayHarness harness;
};

TEST_F(SendTextTest, FourLinesOnTheBuiltInProfile) {
  // An instruction is 0x80 plus the address, so 0xC0 is address 0x40. "#0A" fills two columns,
  // code 0 and 'A', which leaves 25 of the 27 for blanks; the byte 0xFC goes out translated, as
  // 0xF5.
  const std::vector<BusEvent> expected = Join({
      {Instr(0x80, 0), Data(0x00, 0), Data(0x41, 0)},
      Blanks(25, 0),
      {Instr(0xC0, 0), Data('B', 0)},
      Blanks(26, 0),
      {Instr(0x80, 1)},
      Blanks(27, 1),
      {Instr(0xC0, 1), Data(0xF5, 1)},
      Blanks(26, 1),
      {Instr(0x80, 0)},  // the cursor, row 1 column 1
  });
  EXPECT_EQ(Send({"#0A", "B", "", "\xFC"}), expected);
}

// A row without a line still gets its address and 27 blanks, so text from an earlier send can't
// stay visible there.
TEST_F(SendTextTest, MissingLinesAreBlank) {
  const std::vector<BusEvent> expected = Join({
      {Instr(0x80, 0), Data('X', 0)},
      Blanks(26, 0),
      {Instr(0xC0, 0)},
      Blanks(27, 0),
      {Instr(0x80, 1)},
      Blanks(27, 1),
      {Instr(0xC0, 1)},
      Blanks(27, 1),
      {Instr(0x80, 0)},
  });
  EXPECT_EQ(Send({"X"}), expected);
}

TEST_F(SendTextTest, LongLinesAreCutAndExtraLinesIgnored) {
  const std::string forty = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";
  // The long line stands in rows 1 and 2 to show that its tail doesn't spill: row 2 starts again
  // at '0'. The short lines are padded to 27, 9 + 18 and 8 + 19.
  const std::vector<BusEvent> expected = Join({
      {Instr(0x80, 0)},
      DataText(forty.substr(0, 27), 0),
      {Instr(0xC0, 0)},
      DataText(forty.substr(0, 27), 0),
      {Instr(0x80, 1)},
      DataText("row three", 1),
      Blanks(18, 1),
      {Instr(0xC0, 1)},
      DataText("row four", 1),
      Blanks(19, 1),
      {Instr(0x80, 0)},
  });
  EXPECT_EQ(Send({forty, forty, "row three", "row four", "row five", "row six"}), expected);
}

// The order matters: cutting the typed text to 27 first would keep "#1" and the 25 x, only 26
// columns once expanded, and the last column would be blank instead of 0x02.
TEST_F(SendTextTest, PlaceholdersTakeOneColumnBeforeTheLineIsCut) {
  // 28 typed characters, 27 once expanded: nothing is cut.
  const std::string typed = "#1" + std::string(25, 'x') + "#2";
  std::vector<BusEvent> row =
      Join({{Instr(0x80, 0), Data(0x01, 0)}, DataText(std::string(25, 'x'), 0), {Data(0x02, 0)}});
  std::vector<BusEvent> sent = Send({typed});
  // Only row 1 is compared; the other rows and the cursor address are dropped.
  sent.resize(row.size());
  EXPECT_EQ(sent, row);
}

TEST_F(SendTextTest, ManyPlaceholdersFillTheLine) {
  std::string typed;
  for (int i = 0; i < 30; ++i) {
    typed += "#" + std::to_string(i % 8);
  }
  std::vector<BusEvent> row = {Instr(0x80, 0)};
  for (int i = 0; i < 27; ++i) {
    row.push_back(Data(static_cast<std::uint8_t>(i % 8), 0));
  }
  // The address of row 2 directly after the 27th code shows that the last three of the 30
  // placeholders were cut off.
  row.push_back(Instr(0xC0, 0));
  std::vector<BusEvent> sent = Send({typed});
  sent.resize(row.size());
  EXPECT_EQ(sent, row);
}

TEST_F(SendTextTest, LowerCaseUmlautsTranslatedUpperCaseAndUserCharactersNot) {
  // The s suffix keeps the NUL and what follows it; as a plain C string the second literal would
  // end at its first byte.
  const std::string typed = "\xE4\xF6\xFC\xDF\xC4\xD6\xDC"s + "\x00\x01\x02\x03\x04\x05\x06\x07"s;
  const std::vector<BusEvent> row = Join({
      {Instr(0x80, 0), Data(0xE1, 0), Data(0xEF, 0), Data(0xF5, 0), Data(0xE2, 0), Data(0xC4, 0),
       Data(0xD6, 0), Data(0xDC, 0)},
      DataText("\x00\x01\x02\x03\x04\x05\x06\x07"s, 0),
      Blanks(12, 0),
  });
  std::vector<BusEvent> sent = Send({typed});
  sent.resize(row.size());
  EXPECT_EQ(sent, row);
}

TEST_F(SendTextTest, EndsWithTheCursorAddressAndNoDisplayControl) {
  harness.choices.CursorRow = 4;
  harness.choices.CursorColumn = 3;
  const std::vector<BusEvent> sent = Send({});
  // Four row addresses, 4 * 27 = 108 characters and the cursor address, with no room for a display
  // control instruction. Row 4 starts at 0x40 on controller 1, so column 3 is address 64 + 2 = 66.
  ASSERT_EQ(sent.size(), 4u + 108u + 1u);
  EXPECT_EQ(sent.back(), Instr(0x80 + 66, 1));
}

// A profile whose rows jump about: set-address goes out at every controller
// change and every address that is not the previous one plus 1, including
// the step past 255, which does not wrap back onto address 0.
TEST_F(SendTextTest, AddressTrackingFollowsTheTables) {
  DisplayProfile& profile = harness.profile;
  profile.TxtResX = 6;
  profile.TxtResY = 1;
  profile.CharCtrl = {};
  profile.CharAdr = {};
  const std::uint8_t adr[] = {10, 11, 11, 254, 255, 0};
  const std::uint8_t ctrl[] = {0, 0, 0, 1, 1, 1};
  for (int p = 0; p < 6; ++p) {
    profile.CharAdr[p] = adr[p];
    profile.CharCtrl[p] = ctrl[p];
  }
  harness.choices.CursorColumn = 2;
  // Address 11 follows 10 and needs no instruction, but the second 11 is not 12, so 0x8B goes out.
  // For 254 the sum 0x80 + 254 = 0x17E is kept to eight bits, 0x7E. The 0 after 255 is not 256 and
  // gets its own 0x80. The last 0x8B is the cursor: column 2 is position 1, address 11.
  const std::vector<BusEvent> expected = {
      Instr(0x8A, 0), Data('a', 0), Data('b', 0),   Instr(0x8B, 0), Data('c', 0),   Instr(0x7E, 1),
      Data('d', 1),   Data('e', 1), Instr(0x80, 1), Data('f', 1),   Instr(0x8B, 0),
  };
  EXPECT_EQ(Send({"abcdef"}), expected);
}

TEST_F(SendTextTest, StartsAfreshEachTime) {
  Send({"a"});
  harness.Clear();
  // The first send ended on the cursor address, 0 on controller 0, which is also where the second
  // begins. The address must go out again all the same.
  const std::vector<BusEvent> again = Send({"a"});
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(again.front(), Instr(0x80, 0));
}

// Positions of controller 2 get no strobe, but the ready waits before their
// set-address and data still run; bidirectional, the busy flag is then read
// with no enable raised.
TEST_F(SendTextTest, ControllerTwoIsSkippedButStillWaitedFor) {
  // The port address is passed in again so that Apply changes only the direction setting;
  // bidirectional is what makes the Ready events appear.
  harness.bus.Apply({.LptAddress = harness.bus.LptAddress(), .LptBidir = true});
  DisplayProfile& profile = harness.profile;
  profile.TxtResX = 4;
  profile.TxtResY = 1;
  profile.CharAdr = {};
  profile.CharCtrl = {};
  for (int p = 0; p < 4; ++p) {
    profile.CharAdr[p] = static_cast<std::uint8_t>(p);
  }
  // Position 3 is back on controller 0, a controller change, so its address 0x83 is sent although
  // the table addresses run on from 0 to 3.
  profile.CharCtrl[2] = 2;
  const std::vector<BusEvent> expected = {
      Ready(0),         Instr(0x80, 0), Ready(0), Data('a', 0), Ready(0), Data('b', 0),
      Ready(kNoEnable),  // set-address for position 2
      Ready(kNoEnable),  // its data
      Ready(0),         Instr(0x83, 0), Ready(0), Data('d', 0), Ready(0), Instr(0x80, 0),  // cursor
  };
  EXPECT_EQ(Send({"abcd"}), expected);
}

// A 20x8 profile uses all 160 entries: every text character lands where its
// table entry says.
TEST_F(SendTextTest, ProfileOf160PositionsUsesEveryEntry) {
  DisplayProfile& profile = harness.profile;
  profile.TxtResX = 20;
  profile.TxtResY = 8;
  for (int p = 0; p < kTablePositions; ++p) {
    profile.CharCtrl[p] = static_cast<std::uint8_t>(p / 80);
    profile.CharAdr[p] = static_cast<std::uint8_t>(p % 80);
  }
  std::vector<std::string> lines;
  for (int r = 0; r < 8; ++r) {
    std::string line;
    for (int c = 0; c < 20; ++c) {
      // The codes run from 0x20 to 0xBF, 0x20 + p at position p. '#' comes up at position 3 but is
      // followed by '$', not a digit, so no placeholder swallows a column.
      line.push_back(static_cast<char>(0x20 + r * 20 + c));
    }
    lines.push_back(line);
  }
  const std::vector<BusEvent> sent = Send(lines);
  const std::vector<BusEvent> strobes = Strobes(sent);
  int dataCount = 0;
  for (const BusEvent& event : strobes) {
    dataCount += event.kind == BusEvent::Kind::Data ? 1 : 0;
  }
  EXPECT_EQ(dataCount, 160);
  const DisplayMemory memory = ApplyToDisplayMemory(sent);
  // 160 data bytes and 160 separate cells together mean that no position was written over another.
  ASSERT_EQ(memory.size(), 160u);
  for (int p = 0; p < kTablePositions; ++p) {
    const auto cell =
        memory.find({static_cast<std::uint8_t>(p / 80), static_cast<std::uint8_t>(p % 80)});
    ASSERT_NE(cell, memory.end()) << "position " << p;
    EXPECT_EQ(cell->second, TranslateChar(static_cast<std::uint8_t>(0x20 + p))) << "position " << p;
  }
}

}  // namespace
}  // namespace lcdbench
