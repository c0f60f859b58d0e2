// SPDX-License-Identifier: GPL-3.0-or-later
// A position of the tables as the display-type editor's cell writes it, and
// what a typed cell reads back to.
#include <gtest/gtest.h>

#include <utility>

#include "display/ModuleLayouts.h"
#include "display/PositionCell.h"

namespace lcdbench {
namespace {

// Pins down the text form of one table position, a decimal controller and a two-digit hex address,
// and how a profile's tables change with its geometry. Writing gives one fixed form, while reading
// also takes lower case, a 0x prefix and spaces around either part, and yields nullopt for text it
// can't accept.
TEST(PositionCell, ReadsBackAsWritten) {
  EXPECT_EQ(PositionCellText(0, 0x05), "0:05");
  EXPECT_EQ(PositionCellText(2, 0xAB), "2:AB");
  EXPECT_EQ(ParsePositionCell("1:0x40"), (std::pair<std::uint8_t, std::uint8_t>{1, 0x40}));
  EXPECT_EQ(ParsePositionCell("255:ff"), (std::pair<std::uint8_t, std::uint8_t>{255, 0xFF}));
  EXPECT_EQ(ParsePositionCell(" 1 : 4f "), (std::pair<std::uint8_t, std::uint8_t>{1, 0x4F}));
  EXPECT_EQ(ParsePositionCell(PositionCellText(1, 0x67)),
            (std::pair<std::uint8_t, std::uint8_t>{1, 0x67}));
  // Both numbers must fit a byte: 256 is one too many for the controller, and 100 is hex, so
  // 0x100.
  for (const char* bad :
       {"", "1", ":40", "1:", "256:00", "1:100", "1;40", "-1:40", "1:4G", "1000:1", "1:0x"}) {
    EXPECT_EQ(ParsePositionCell(bad), std::nullopt) << bad;
  }
}

TEST(ChangeGeometryKeepingCells, NewCellsAreUsualAndTheRestStay) {
  DisplayProfile profile;
  ApplyModuleLayout(ModuleLayout::L16x2, profile);
  profile.CharAdr[16 + 3] = 0x10;  // row 2, column 4, of one's own
  ChangeGeometryKeepingCells(20, 4, 1, profile);
  EXPECT_EQ(profile.TxtResX, 20);
  EXPECT_EQ(profile.TxtResY, 4);
  // A cell keeps its row and column, not its index: row 2, column 4 moves from 16 + 3 to 20 + 3.
  EXPECT_EQ(profile.CharAdr[20 + 3], 0x10) << "kept";
  EXPECT_EQ(profile.CharAdr[20 + 16], 0x40 + 16) << "new: the usual table";
  EXPECT_EQ(profile.CharAdr[3 * 20], 0x40 + 20) << "row 4: the second pair of lines";
  ChangeGeometryKeepingCells(8, 1, 1, profile);
  EXPECT_EQ(profile.CharAdr[3], 0x03);
  EXPECT_EQ(profile.CharAdr[8], 0x00) << "beyond the geometry: cleared";
}

}  // namespace
}  // namespace lcdbench
