// SPDX-License-Identifier: GPL-3.0-or-later
// Where the windows go: centred, and the simulated display beside.
#include <gtest/gtest.h>

#include <ostream>

#include "ui/WindowPlacement.h"

namespace lcdbench {
namespace {

TEST(WindowPlacement, CentredOnTheScreen) {
  EXPECT_EQ(CentredOn(QRect(0, 0, 1000, 800), QSize(400, 200)), QPoint(300, 300));
  EXPECT_EQ(CentredOn(QRect(1920, 30, 1000, 800), QSize(400, 200)), QPoint(2220, 330));
}

struct BesideCase {
  const char* name;
  QRect main;
  QSize size;
  QPoint expected;
};

void PrintTo(const BesideCase& c, std::ostream* out) {
  *out << c.name;
}

class PlaceBesideTest : public ::testing::TestWithParam<BesideCase> {};

TEST_P(PlaceBesideTest, FindsTheFirstSideWithRoomAndNeverCoversTheWindow) {
  const QRect screen(0, 0, 1000, 800);
  const QPoint corner = PlaceBeside(GetParam().main, GetParam().size, screen);
  EXPECT_EQ(corner, GetParam().expected);
  EXPECT_FALSE(QRect(corner, GetParam().size).intersects(GetParam().main));
}

INSTANTIATE_TEST_SUITE_P(
    Sides, PlaceBesideTest,
    ::testing::Values(
        BesideCase{"Right", {300, 300, 400, 200}, {200, 100}, {708, 300}},
        BesideCase{"LeftBeforeBelow", {500, 100, 400, 200}, {300, 100}, {192, 100}},
        // Level with the window would run off the bottom: slid up.
        BesideCase{"RightSlidUp", {300, 650, 400, 100}, {200, 300}, {708, 500}},
        BesideCase{"BelowWhenNoSideHasRoom", {300, 100, 400, 200}, {650, 300}, {300, 308}},
        // A 40-column glass from a centred window: below, slid left.
        BesideCase{"BelowSlidLeft", {300, 300, 400, 200}, {900, 150}, {100, 508}},
        BesideCase{"Above", {100, 600, 800, 200}, {300, 100}, {100, 492}},
        BesideCase{"NoRoomBelowItAllTheSame", {0, 0, 1000, 800}, {300, 100}, {0, 808}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lcdbench
