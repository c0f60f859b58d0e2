// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/DisplayProfile.h"
#include "display/ModuleLayouts.h"
#include "display/ProfileChecks.h"

namespace lcdbench {
namespace {

// A stretch of a text row as the datasheet's DDRAM map places it: from
// `column` (0-based) to the next stretch or the row's end, on `controller`,
// starting at `address`.
struct Stretch {
  // Counts from 0 like column; the failure messages add 1 to both.
  int row;
  int column;
  int controller;
  int address;
};

struct LayoutCase {
  ModuleLayout layout;
  std::string name;
  int columns;
  int rows;
  std::vector<Stretch> map;  // written out from the datasheet, not computed
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

// 16x1 is one visible row in two halves, the right one starting at 0x40. In 16x4 and 20x4 the
// third and fourth rows carry on where the first and second end, at 0x10 and 0x50 or 0x14 and
// 0x54. The 40x4 and 27x4 layouts put their lower two rows on a second controller instead.
const std::vector<LayoutCase> kDatasheetMaps = {
    {ModuleLayout::L8x1, "8x1", 8, 1, {{0, 0, 0, 0x00}}},
    {ModuleLayout::L8x2, "8x2", 8, 2, {{0, 0, 0, 0x00}, {1, 0, 0, 0x40}}},
    {ModuleLayout::L16x1, "16x1", 16, 1, {{0, 0, 0, 0x00}, {0, 8, 0, 0x40}}},
    {ModuleLayout::L16x2, "16x2", 16, 2, {{0, 0, 0, 0x00}, {1, 0, 0, 0x40}}},
    {ModuleLayout::L16x4,
     "16x4",
     16,
     4,
     {{0, 0, 0, 0x00}, {1, 0, 0, 0x40}, {2, 0, 0, 0x10}, {3, 0, 0, 0x50}}},
    {ModuleLayout::L20x1, "20x1", 20, 1, {{0, 0, 0, 0x00}}},
    {ModuleLayout::L20x2, "20x2", 20, 2, {{0, 0, 0, 0x00}, {1, 0, 0, 0x40}}},
    {ModuleLayout::L20x4,
     "20x4",
     20,
     4,
     {{0, 0, 0, 0x00}, {1, 0, 0, 0x40}, {2, 0, 0, 0x14}, {3, 0, 0, 0x54}}},
    {ModuleLayout::L24x2, "24x2", 24, 2, {{0, 0, 0, 0x00}, {1, 0, 0, 0x40}}},
    {ModuleLayout::L40x1, "40x1", 40, 1, {{0, 0, 0, 0x00}}},
    {ModuleLayout::L40x2, "40x2", 40, 2, {{0, 0, 0, 0x00}, {1, 0, 0, 0x40}}},
    {ModuleLayout::L40x4,
     "40x4",
     40,
     4,
     {{0, 0, 0, 0x00}, {1, 0, 0, 0x40}, {2, 0, 1, 0x00}, {3, 0, 1, 0x40}}},
    {ModuleLayout::L27x4,
     "27x4",
     27,
     4,
     {{0, 0, 0, 0x00}, {1, 0, 0, 0x40}, {2, 0, 1, 0x00}, {3, 0, 1, 0x40}}},
};

// The entry the map gives for (row, column).
std::pair<int, int> Expected(const LayoutCase& c, int row, int column) {
  // The last match wins, so the stretches of a row must be listed by rising column. Each row also
  // needs one that starts at column 0, or nothing is found and the pointer stays null.
  const Stretch* found = nullptr;
  for (const Stretch& s : c.map) {
    if (s.row == row && s.column <= column) {
      found = &s;
    }
  }
  // For 16x1, column 10 falls in the stretch that starts at column 8 with 0x40, which gives 0x40 +
  // 10 - 8 = 0x42.
  return {found->controller, found->address + column - found->column};
}

class ModuleLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ModuleLayoutTest, FillsEveryPositionAsTheDatasheetMapsIt) {
  const LayoutCase& c = GetParam();
  DisplayProfile profile = BuiltInProfile();
  profile.CharAdr.fill(0x77);  // leftovers that must not survive
  profile.CharCtrl.fill(7);
  ApplyModuleLayout(c.layout, profile);

  EXPECT_EQ(profile.TxtResX, c.columns);
  EXPECT_EQ(profile.TxtResY, c.rows);
  for (int row = 0; row < c.rows; ++row) {
    for (int column = 0; column < c.columns; ++column) {
      // Positions are packed by the layout's own width, not a fixed stride: in 8x2 the second row
      // starts at 8, in 40x2 at 40.
      const int p = row * c.columns + column;
      const auto [controller, address] = Expected(c, row, column);
      EXPECT_EQ(profile.CharCtrl[p], controller) << "row " << row + 1 << " column " << column + 1;
      EXPECT_EQ(profile.CharAdr[p], address) << "row " << row + 1 << " column " << column + 1;
    }
  }
  // The rest of the tables must be zeroed, so none of the 0x77 and 7 fillers may remain past the
  // last used position.
  for (int p = c.columns * c.rows; p < kTablePositions; ++p) {
    EXPECT_EQ(profile.CharCtrl[p], 0) << p;
    EXPECT_EQ(profile.CharAdr[p], 0) << p;
  }
}

TEST_P(ModuleLayoutTest, IsNamedAndRecognisedAgain) {
  const LayoutCase& c = GetParam();
  const ModuleLayoutInfo& info = LayoutInfo(c.layout);
  EXPECT_EQ(info.Name, c.name);
  EXPECT_EQ(info.Columns, c.columns);
  EXPECT_EQ(info.Rows, c.rows);
  DisplayProfile profile;
  ApplyModuleLayout(c.layout, profile);
  // The geometry has to take part in the match: the used entries of 20x1 are the same as the first
  // 20 of 20x2.
  EXPECT_EQ(MatchingModuleLayout(profile), c.layout);

  // One address moved makes the tables the user's own.
  profile.CharAdr[c.columns * c.rows - 1] ^= 0x01;
  EXPECT_EQ(MatchingModuleLayout(profile), std::nullopt);
}

// Every address lies in the map of the controller mode the layout runs in.
TEST_P(ModuleLayoutTest, StaysInsideItsAddressMap) {
  const ModuleLayoutInfo& info = LayoutInfo(GetParam().layout);
  DisplayProfile profile;
  // 0x38 and 0x30 differ in bit 0x08, which selects two-line mode and with it the address map used
  // by the check.
  profile.DispInit = info.TwoLines ? 0x38 : 0x30;
  ApplyModuleLayout(info.Layout, profile);
  EXPECT_EQ(PositionsOutsideAddressMap(profile), std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Datasheet, ModuleLayoutTest, ::testing::ValuesIn(kDatasheetMaps),
                         [](const auto& info) { return "L" + info.param.name; });

TEST(ModuleLayouts, ListedInOrderWithoutCustom) {
  std::vector<std::string> names;
  for (const ModuleLayoutInfo& info : NamedModuleLayouts()) {
    names.emplace_back(info.Name);
  }
  // The order is part of what is tested, so a new layout has to be added here at the same place as
  // in the list.
  EXPECT_EQ(names, (std::vector<std::string>{"8x1", "8x2", "16x1", "16x2", "16x4", "20x1", "20x2",
                                             "20x4", "24x2", "40x1", "40x2", "40x4", "27x4"}));
}

// The tables exist both as a named layout and in the built-in profile, and this keeps the two in
// step. The match also shows that the built-in profile's geometry is that of 27x4.
TEST(ModuleLayouts, TheBuiltInLayoutEqualsTheBuiltInTables) {
  DisplayProfile profile;
  ApplyModuleLayout(ModuleLayout::L27x4, profile);
  const DisplayProfile builtIn = BuiltInProfile();
  EXPECT_EQ(profile.CharAdr, builtIn.CharAdr);
  EXPECT_EQ(profile.CharCtrl, builtIn.CharCtrl);
  EXPECT_EQ(MatchingModuleLayout(builtIn), ModuleLayout::L27x4);
}

TEST(ModuleLayouts, CustomKeepsTheTables) {
  DisplayProfile profile = BuiltInProfile();
  // An address that the built-in tables do not have at this position, so refilling them from a
  // layout would be noticed.
  profile.CharAdr[3] = 99;
  const DisplayProfile before = profile;
  ApplyModuleLayout(ModuleLayout::Custom, profile);
  EXPECT_EQ(profile.CharAdr, before.CharAdr);
  EXPECT_EQ(profile.TxtResX, before.TxtResX);
}

// Entries beyond the used positions are carried but never used: they do not
// keep a layout from being recognised.
TEST(ModuleLayouts, UnusedEntriesDoNotCount) {
  DisplayProfile profile;
  ApplyModuleLayout(ModuleLayout::L16x2, profile);
  // 16x2 uses positions 0 to 31, so this is the first unused entry; 159 below is the last entry of
  // the tables.
  profile.CharAdr[32] = 5;
  profile.CharCtrl[159] = 1;
  EXPECT_EQ(MatchingModuleLayout(profile), ModuleLayout::L16x2);
}

TEST(UsualTables, TwoControllersShareOddRowsWithTheFirstTakingMore) {
  DisplayProfile profile;
  // Three rows on two controllers split as two and one. Positions 0 to 19 belong to controller 0,
  // with the second row at 0x40, and position 20 starts controller 1 again at address 0, so
  // position 29 has address 9.
  FillUsualTables(10, 3, 2, profile);
  EXPECT_EQ(profile.CharCtrl[0], 0);
  EXPECT_EQ(profile.CharAdr[10], 0x40);
  EXPECT_EQ(profile.CharCtrl[10], 0);
  EXPECT_EQ(profile.CharCtrl[20], 1);
  EXPECT_EQ(profile.CharAdr[29], 9);
}

TEST(UsualTables, AGeometryBeyondTheTablesFillsOnlyTheTables) {
  DisplayProfile profile;
  FillUsualTables(40, 8, 1, profile);               // 320 positions
  // Position 159 is 3 * 40 + 39, the last column of the fourth row. That row follows the second
  // one in the 0x40 line, hence the extra 40. Rows 5 to 8 get no entries, yet TxtResY keeps the 8
  // that was asked for.
  EXPECT_EQ(profile.CharAdr[159], 0x40 + 40 + 39);  // row 4: the second pair's second line
  EXPECT_EQ(profile.TxtResY, 8);
}

// One address with the controller mode it is judged in, and whether that mode has a memory cell
// for it.
struct AddressCase {
  int address;
  bool twoLines;
  bool defined;
};

class AddressMapTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressMapTest, OneLineAndTwoLineMaps) {
  const AddressCase& c = GetParam();
  EXPECT_EQ(IsDefinedDdramAddress(static_cast<std::uint8_t>(c.address), c.twoLines), c.defined);

  // The same through a profile: position 1 of a 2x1 profile.
  DisplayProfile profile;
  // Two columns and one row make position 1 the last used one, so the result can name it or be
  // empty.
  profile.TxtResX = 2;
  profile.TxtResY = 1;
  profile.DispInit = c.twoLines ? 0x38 : 0x30;
  profile.CharAdr[1] = static_cast<std::uint8_t>(c.address);
  EXPECT_EQ(PositionsOutsideAddressMap(profile), c.defined ? std::vector<int>{} : std::vector{1});
}

// One-line mode has a single run of 80 addresses, 0x00 to 0x4F. Two-line mode has two runs of 40,
// 0x00 to 0x27 and 0x40 to 0x67, with a gap between them. The cases sit on both sides of these
// edges.
INSTANTIATE_TEST_SUITE_P(
    Edges, AddressMapTest,
    ::testing::Values(AddressCase{0x00, false, true}, AddressCase{0x4F, false, true},
                      AddressCase{0x50, false, false}, AddressCase{0xFF, false, false},
                      AddressCase{0x00, true, true}, AddressCase{0x27, true, true},
                      AddressCase{0x28, true, false}, AddressCase{0x3F, true, false},
                      AddressCase{0x40, true, true}, AddressCase{0x67, true, true},
                      AddressCase{0x68, true, false}),
    [](const auto& info) {
      // The mode must be part of the name: address 0 occurs in both modes, and GoogleTest requires
      // unique names within a suite.
      return std::string(info.param.twoLines ? "TwoLine" : "OneLine") +
             std::to_string(info.param.address);
    });

TEST(AddressMap, OnlyUsedPositionsOfARealControllerCount) {
  DisplayProfile profile;
  ApplyModuleLayout(ModuleLayout::L16x2, profile);
  profile.DispInit = 0x38;
  // In two-line mode 0x30 lies in the gap between 0x27 and 0x40.
  profile.CharAdr[5] = 0x30;  // outside, listed
  profile.CharAdr[6] = 0x30;  // outside, but no controller's
  // Controller 2 does not exist, so position 6 is skipped although its address is as wrong as that
  // of position 5.
  profile.CharCtrl[6] = 2;
  profile.CharAdr[32] = 0x30;  // outside, but not used
  // Position 31 is the last one used by 16x2, which shows that the check runs up to the end; 0x70
  // is beyond 0x67.
  profile.CharAdr[31] = 0x70;  // outside, listed
  EXPECT_EQ(PositionsOutsideAddressMap(profile), (std::vector<int>{5, 31}));
  // In one-line mode 0x30 is defined; 0x70 is not.
  profile.DispInit = 0x30;
  // 0x30 is below the one-line limit of 0x4F, so position 5 drops out, while 0x70 is still above
  // it.
  EXPECT_EQ(PositionsOutsideAddressMap(profile), (std::vector<int>{31}));
}

TEST(Geometry, FitsTheTables) {
  // 40 * 4 is exactly the 160 entries of the tables, so the limit itself still fits, as it does
  // for 160x1 and 20x8.
  EXPECT_TRUE(GeometryFitsTables(40, 4));
  EXPECT_TRUE(GeometryFitsTables(160, 1));
  EXPECT_TRUE(GeometryFitsTables(20, 8));
  EXPECT_FALSE(GeometryFitsTables(27, 6));  // 162
  EXPECT_FALSE(GeometryFitsTables(0, 4));
  EXPECT_FALSE(GeometryFitsTables(4, 0));
  // The product of these two is 160, so each side has to be checked for being positive, not just
  // the product.
  EXPECT_FALSE(GeometryFitsTables(-1, -160));
  // The true product is 2^80, which does not fit 64 bits, so a plain multiplication could not
  // decide this case.
  EXPECT_FALSE(GeometryFitsTables(1LL << 40, 1LL << 40));
}

}  // namespace
}  // namespace lcdbench
