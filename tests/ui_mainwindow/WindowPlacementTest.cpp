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
    ::testing::Values(BesideCase{"Right", {300, 300, 400, 200}, {200, 100}, {708, 300}},
                      BesideCase{"LeftBeforeBelow", {500, 100, 400, 200}, {300, 100}, {192, 100}},
                      // Level with the window would run off the bottom: slid up.
                      BesideCase{"RightSlidUp", {300, 650, 400, 100}, {200, 300}, {708, 500}},
                      BesideCase{
                          "BelowWhenNoSideHasRoom", {300, 100, 400, 200}, {650, 300}, {300, 308}},
                      // A 40-column glass from a centred window: below, slid left.
                      BesideCase{"BelowSlidLeft", {300, 300, 400, 200}, {900, 150}, {100, 508}},
                      BesideCase{"Above", {100, 600, 800, 200}, {300, 100}, {100, 492}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where no side has room the window stays whole on the screen and covers as
// little of the main window as it can (it used to run off the bottom).
TEST(PlaceBesideWithoutRoom, WholeOnTheScreenOverTheLeastOfTheWindow) {
  const QRect screen(0, 0, 1000, 800);
  const struct {
    QRect main;
    QSize size;
    QPoint expected;
  } cases[] = {
      // Below it, moved up: 30 rows of the window covered, as above it.
      {{300, 250, 400, 300}, {700, 280}, {300, 520}},
      // Over 50 rows of the window below it, more than that elsewhere.
      {{0, 100, 900, 400}, {300, 350}, {0, 450}},
      // The window fills the screen: the first side, moved onto it.
      {{0, 0, 1000, 800}, {300, 100}, {700, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.expected.x() << "," << c.expected.y());
    EXPECT_FALSE(BesideWithRoom(c.main, c.size, screen).has_value());
    const QPoint corner = PlaceBeside(c.main, c.size, screen);
    EXPECT_EQ(corner, c.expected);
    EXPECT_TRUE(screen.contains(QRect(corner, c.size)));
  }
}

// A glass of 100 x 40 pixels per dot pitch, as a stand-in for the real one.
QSize GlassAt(int pitch) {
  return {100 * pitch, 40 * pitch};
}

TEST(PlaceGlass, TheLargestPitchAtWhichASideHasRoom) {
  const QRect screen(0, 0, 1000, 800);
  // The usual pitch has room to the right.
  GlassPlace place = PlaceGlass({100, 300, 400, 200}, screen, 4, GlassAt);
  EXPECT_EQ(place.Pitch, 4);
  EXPECT_EQ(place.Corner, QPoint(508, 300));
  // 400 x 160 at pitch 4 has no room on either side of the window, nor
  // above (152 free) or below it (144 free): 300 x 120 at pitch 3 below.
  place = PlaceGlass({300, 160, 400, 321}, {0, 0, 1000, 633}, 4, GlassAt);
  EXPECT_EQ(place.Pitch, 3);
  EXPECT_EQ(place.Corner, QPoint(300, 489));
}

TEST(PlaceGlass, WithoutRoomAtAnyPitchTheLargestThatFitsTheScreen) {
  const QRect screen(0, 0, 250, 200);
  const GlassPlace place = PlaceGlass({0, 0, 250, 200}, screen, 4, GlassAt);
  EXPECT_EQ(place.Pitch, 2);
  EXPECT_TRUE(screen.contains(QRect(place.Corner, GlassAt(place.Pitch))));
  // Nothing fits at all: the smallest dots, the corner on the screen.
  const GlassPlace tiny = PlaceGlass({0, 0, 50, 20}, {0, 0, 50, 20}, 4, GlassAt);
  EXPECT_EQ(tiny.Pitch, 1);
  EXPECT_EQ(tiny.Corner, QPoint(0, 0));
}

TEST(PlaceBesideGlass, TheGlassMovesOnlyWhereTheDialogHasNoRoomBesideItOtherwise) {
  const QRect screen(0, 0, 1280, 1024);
  const QRect main(440, 380, 400, 270);
  // Room above the glass: nothing moves.
  BesideGlass place = PlaceBesideGlass(main, {440, 658, 700, 240}, {720, 300}, screen);
  EXPECT_EQ(place.Dialog, QPoint(440, 350));
  EXPECT_FALSE(place.Glass);
  // 660 high has no room above the glass (650 free) or below it: the glass
  // goes to the bottom edge, the dialog above it, over the main window.
  place = PlaceBesideGlass(main, {440, 658, 700, 240}, {720, 660}, screen);
  ASSERT_TRUE(place.Glass);
  EXPECT_EQ(*place.Glass, QPoint(440, 784));
  EXPECT_EQ(place.Dialog, QPoint(440, 116));
  // Too tall for any arrangement: the dialog is whole on the screen and
  // covers as little of the glass as it can. Left of the glass it covers
  // 280 of its 700 columns; with the glass at the right edge, 140.
  place = PlaceBesideGlass(main, {440, 658, 700, 240}, {720, 900}, screen);
  ASSERT_TRUE(place.Glass);
  EXPECT_EQ(*place.Glass, QPoint(580, 658));
  EXPECT_EQ(place.Dialog, QPoint(0, 124));
  // A glass as wide as the screen: at the bottom edge, under the dialog's
  // last rows (133 of them) rather than 165 where it was.
  const QRect wide(0, 0, 1024, 768);
  place = PlaceBesideGlass({312, 235, 395, 263}, {24, 506, 1000, 230}, {720, 671}, wide);
  ASSERT_TRUE(place.Glass);
  EXPECT_EQ(*place.Glass, QPoint(24, 538));
  EXPECT_EQ(QRect(place.Dialog, QSize(720, 671))
                .intersected(QRect(*place.Glass, QSize(1000, 230)))
                .height(),
            133);
}

}  // namespace
}  // namespace lcdbench
