// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"

namespace lcdbench {
namespace {

// Pins down the built-in profile and the arithmetic that turns a row and column into a table
// index. The table tests walk the controller and address entries block by block and then look at
// the seam between the two controllers. The PositionOf tests vary the width, including zero and
// negative ones, and push rows and columns to the integer limits. Results that do not fit must
// still come out as positions that IsTablePosition rejects.
TEST(BuiltInProfile, GeometryAndFunctionSet) {
  const DisplayProfile profile = BuiltInProfile();
  EXPECT_EQ(profile.DisplayType, "WD-C2704M-1HNN");
  EXPECT_EQ(profile.TxtResX, 27);
  EXPECT_EQ(profile.TxtResY, 4);
  EXPECT_EQ(profile.DispInit, 56);
}

// A run of table positions, both ends included, that share one controller.
struct TableBlock {
  int first;
  int last;
  std::uint8_t ctrl;
  std::uint8_t firstAddr;
  bool counts;  // addresses count up from firstAddr; otherwise all firstAddr
};

// The first four blocks are the 27-column rows, positions 0 to 107, at addresses 0 and 64 of each
// controller. Positions 108 to 159 are beyond the 4 rows and all hold controller 0, address 0.
TEST(BuiltInProfile, TablesRowByRow) {
  const DisplayProfile profile = BuiltInProfile();
  const TableBlock blocks[] = {
      {0, 26, 0, 0, true},    {27, 53, 0, 64, true},   {54, 80, 1, 0, true},
      {81, 107, 1, 64, true}, {108, 159, 0, 0, false},
  };
  for (const TableBlock& block : blocks) {
    for (int p = block.first; p <= block.last; ++p) {
      const int offset = block.counts ? p - block.first : 0;
      EXPECT_EQ(profile.CharCtrl[p], block.ctrl) << "position " << p;
      EXPECT_EQ(profile.CharAdr[p], block.firstAddr + offset) << "position " << p;
    }
  }
}

TEST(BuiltInProfile, RowTwoEndsOnControllerZeroRowThreeStartsOnControllerOne) {
  const DisplayProfile profile = BuiltInProfile();
  const std::int64_t end = profile.PositionOf(2, 27);
  const std::int64_t start = profile.PositionOf(3, 1);
  // These are ASSERTs because both values index the tables below. Row 2 column 27 gives 1 * 27 +
  // 26 = 53, and row 3 column 1 gives 2 * 27 + 0 = 54.
  ASSERT_EQ(end, 53);
  ASSERT_EQ(start, 54);
  EXPECT_EQ(profile.CharCtrl[end], 0);
  EXPECT_EQ(profile.CharAdr[end], 90);
  EXPECT_EQ(profile.CharCtrl[start], 1);
  EXPECT_EQ(profile.CharAdr[start], 0);
}

TEST(BuiltInProfile, TextsFitTheLine) {
  const DisplayProfile profile = BuiltInProfile();
  EXPECT_EQ(profile.Texts[0], " #3#1 Kavrek RERIVAZERO");
  EXPECT_EQ(profile.Texts[1].substr(0, 7), "#2#0#0 ");
  EXPECT_EQ(profile.Texts[1].size() - 7, 20u) << "the web address";
  EXPECT_EQ(profile.Texts[2].substr(0, 6), "Tel.: ");
  EXPECT_EQ(profile.Texts[2].size(), 27u);
  EXPECT_EQ(profile.Texts[3].size(), 27u);
  for (int i = 0; i < 4; ++i) {
    // The limit applies after expansion, where a placeholder such as #3 shrinks to one byte:
    // Texts[0] is 23 characters typed but 21 on the display.
    EXPECT_LE(ExpandPlaceholders(profile.Texts[i]).size(), 27u) << "Texts[" << i << "]";
  }
  for (int i = 4; i < kProfileTexts; ++i) {
    EXPECT_TRUE(profile.Texts[i].empty()) << "Texts[" << i << "]";
  }
}

struct PositionCase {
  std::int32_t txtResX;
  std::int64_t row;
  std::int64_t column;
  // (row - 1) * txtResX + column - 1, without clamping, so it may be negative or past the tables.
  std::int64_t expected;
};

void PrintTo(const PositionCase& c, std::ostream* out) {
  *out << "width " << c.txtResX << " row " << c.row << " column " << c.column;
}

class PositionOfTest : public testing::TestWithParam<PositionCase> {};

TEST_P(PositionOfTest, RowMajorFromOne) {
  DisplayProfile profile = BuiltInProfile();
  profile.TxtResX = GetParam().txtResX;
  EXPECT_EQ(profile.PositionOf(GetParam().row, GetParam().column), GetParam().expected);
}

constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();

// A width of 0 cancels the row, so row 9 column 5 gives 4; a width of -3 counts backwards, so row
// 2 column 1 gives -3.
INSTANTIATE_TEST_SUITE_P(
    Geometry, PositionOfTest,
    testing::Values(PositionCase{27, 1, 1, 0}, PositionCase{27, 4, 27, 107},
                    PositionCase{27, 1, 28, 27},  // beyond the line, as computed
                    PositionCase{27, 0, 1, -27}, PositionCase{27, 1, 0, -1},
                    PositionCase{40, 4, 40, 159}, PositionCase{0, 9, 5, 4},
                    PositionCase{-3, 2, 1, -3},
                    // 32-bit inputs do not overflow
                    PositionCase{std::numeric_limits<std::int32_t>::max(), kMax32, kMax32,
                                 (kMax32 - 1) * kMax32 + kMax32 - 1},
                    PositionCase{std::numeric_limits<std::int32_t>::min(), kMin32, kMin32,
                                 (kMin32 - 1) * kMin32 + kMin32 - 1}));

TEST(PositionOf, ResultTooWideIsOutsideTheTables) {
  DisplayProfile profile = BuiltInProfile();
  profile.TxtResX = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  // The product of the row and a width of 2^31 - 1 no longer fits 64 bits.
  EXPECT_FALSE(IsTablePosition(profile.PositionOf(kMax, 1)));
  // Here subtracting 1 from the row already underflows; on the next line the same happens to the
  // column.
  EXPECT_FALSE(IsTablePosition(profile.PositionOf(kMin, 1)));
  EXPECT_FALSE(IsTablePosition(profile.PositionOf(1, kMin)));
  profile.TxtResX = 1;
  // With width 1 the product still fits, but adding the column to it overflows, so the sum needs
  // its own guard.
  EXPECT_FALSE(IsTablePosition(profile.PositionOf(kMax, kMax)));
}

}  // namespace
}  // namespace lcdbench
