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

TEST_P(PlaceBesideTest, FindsTheFirstSideWithRoom) {
  const QRect screen(0, 0, 1000, 800);
  const QPoint corner = PlaceBeside(GetParam().main, GetParam().size, screen);
  EXPECT_EQ(corner, GetParam().expected);
  EXPECT_TRUE(screen.contains(QRect(corner, GetParam().size)));
}

INSTANTIATE_TEST_SUITE_P(
    Sides, PlaceBesideTest,
    ::testing::Values(BesideCase{"Right", {300, 300, 400, 200}, {200, 100}, {708, 300}},
                      BesideCase{"Below", {500, 100, 400, 200}, {300, 100}, {500, 308}},
                      BesideCase{"Left", {500, 650, 400, 100}, {300, 100}, {192, 650}},
                      BesideCase{"Above", {100, 600, 800, 200}, {300, 100}, {100, 492}},
                      BesideCase{"NoRoomStaysOnScreen", {0, 0, 1000, 800}, {300, 100}, {700, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lcdbench
