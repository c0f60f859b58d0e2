// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "tests/display/DisplayHarness.h"

namespace lcdbench {
namespace {

// Checks which instruction bytes reach each controller when the cursor choices change, and how the
// user characters are uploaded. Each ControlCase supplies a cursor position and switches; the
// fixture copies them into the harness before the body runs, and two tests share the same table.
// One sends only the display control pair, the other expects the same pair followed by the
// cursor's address, if there is one. The limits defined here feed the cases that would overflow
// 32-bit position arithmetic.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct ControlCase {
  std::int32_t row;
  std::int32_t column;
  bool displayOn;
  bool lineCursor;
  bool blinking;
  // Display control bytes start from 0x08 and add 0x04 for display on, 0x02 for the line cursor
  // and 0x01 for blinking. Only the controller that owns the cursor position gets the last two:
  // row 3 with display on and a line cursor gives 0x0C here and 0x0E in ctl1.
  std::uint8_t ctl0;
  std::uint8_t ctl1;
  // The set-address instruction SetCursorPosition sends after them, if any.
  std::optional<BusEvent> address;
};

void PrintTo(const ControlCase& c, std::ostream* out) {
  *out << "row " << c.row << " column " << c.column << (c.displayOn ? " on" : " off")
       << (c.lineCursor ? " line" : "") << (c.blinking ? " blink" : "");
}

class DisplayControlTest : public testing::TestWithParam<ControlCase> {
 protected:
  void SetUp() override {
    const ControlCase& c = GetParam();
    // The choices take the column before the row, the reverse of ControlCase. Swapping them would
    // still compile, as both are 32-bit integers.
    harness.choices = {c.column, c.row, c.displayOn, c.lineCursor, c.blinking};
  }
  DisplayHarness harness;
};

TEST_P(DisplayControlTest, UpdateDisplayControlGivesTheCursorToItsController) {
  UpdateDisplayControl(harness.Context());
  const std::vector<BusEvent> expected = {Instr(GetParam().ctl0, 0), Instr(GetParam().ctl1, 1)};
  EXPECT_EQ(harness.Events(), expected);
}

TEST_P(DisplayControlTest, SetCursorPositionSendsDisplayControlThenTheAddress) {
  SetCursorPosition(harness.Context());
  std::vector<BusEvent> expected = {Instr(GetParam().ctl0, 0), Instr(GetParam().ctl1, 1)};
  // An empty address means the list ends after the display control pair, so an unexpected
  // set-address makes the comparison fail.
  if (GetParam().address) {
    expected.push_back(*GetParam().address);
  }
  EXPECT_EQ(harness.Events(), expected);
}

// The address byte is 0x80 plus the table entry at (row - 1) * 27 + column - 1. Row 2 column 27 is
// position 53 with address 90 (0x5A), hence 0xDA. Row 1 column 160 is position 159, the last
// entry, while column 161 and row 7 (position 162) fall outside.
INSTANTIATE_TEST_SUITE_P(BuiltInProfile, DisplayControlTest,
                         testing::Values(
                             // row 3 belongs to controller 1
                             ControlCase{3, 1, true, true, false, 0x0C, 0x0E, Instr(0x80, 1)},
                             ControlCase{3, 5, false, true, false, 0x08, 0x0A, Instr(0x84, 1)},
                             ControlCase{1, 1, true, true, true, 0x0F, 0x0C, Instr(0x80, 0)},
                             ControlCase{2, 27, true, false, true, 0x0D, 0x0C, Instr(0xDA, 0)},
                             ControlCase{4, 27, true, true, true, 0x0C, 0x0F, Instr(0xDA, 1)},
                             ControlCase{4, 1, false, false, false, 0x08, 0x08, Instr(0xC0, 1)},
                             // beyond the line but inside the tables: the position as computed
                             ControlCase{1, 28, true, true, false, 0x0E, 0x0C, Instr(0xC0, 0)},
                             ControlCase{5, 1, true, true, false, 0x0E, 0x0C, Instr(0x80, 0)},
                             ControlCase{1, 160, true, true, true, 0x0F, 0x0C, Instr(0x80, 0)},
                             // outside the tables: no cursor bits, no address
                             ControlCase{0, 1, true, true, true, 0x0C, 0x0C, std::nullopt},
                             ControlCase{1, 0, true, true, true, 0x0C, 0x0C, std::nullopt},
                             ControlCase{1, 161, true, true, true, 0x0C, 0x0C, std::nullopt},
                             ControlCase{7, 1, false, true, true, 0x08, 0x08, std::nullopt},
                             ControlCase{-1, -1, true, true, true, 0x0C, 0x0C, std::nullopt},
                             ControlCase{kMax, kMax, true, true, true, 0x0C, 0x0C, std::nullopt},
                             ControlCase{kMin, kMin, true, true, true, 0x0C, 0x0C, std::nullopt},
                             ControlCase{kMin, kMax, true, true, true, 0x0C, 0x0C, std::nullopt}));

TEST(DisplayControl, CursorOnControllerTwoShowsOnNeither) {
  DisplayHarness harness;
  // Entry 0 is row 1, column 1, the cursor position chosen below. It lies inside the tables, but
  // its controller number matches neither 0 nor 1, so neither gets cursor bits.
  harness.profile.CharCtrl[0] = 2;
  harness.profile.CharAdr[0] = 5;
  harness.choices = {1, 1, true, true, true};
  SetCursorPosition(harness.Context());
  // The set-address to controller 2 writes nothing.
  const std::vector<BusEvent> expected = {Instr(0x0C, 0), Instr(0x0C, 1)};
  EXPECT_EQ(harness.Events(), expected);
}

TEST(UploadUserChars, BothControllersByteByByte) {
  DisplayHarness harness;
  for (int i = 0; i < 64; ++i) {
    // Each byte differs from the others, so a skipped, repeated or reordered byte shows up. The
    // set top bit also shows that the bytes go out unmasked.
    harness.userChars[i] = static_cast<std::uint8_t>(0x80 | i);
  }
  UploadUserChars(harness.Context());
  // 0x40 sets the character-generator address to 0. Both controllers get it before the first data
  // byte, after which their counters advance by themselves and the bytes alternate between the
  // two.
  std::vector<BusEvent> expected = {Instr(0x40, 0), Instr(0x40, 1)};
  for (int i = 0; i < 64; ++i) {
    expected.push_back(Data(static_cast<std::uint8_t>(0x80 | i), 0));
    expected.push_back(Data(static_cast<std::uint8_t>(0x80 | i), 1));
  }
  EXPECT_EQ(harness.Events(), expected);
}

}  // namespace
}  // namespace lcdbench
