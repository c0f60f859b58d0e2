// SPDX-License-Identifier: GPL-3.0-or-later
// Geometries and cursor positions that reach outside the 160-entry tables:
// nothing outside is read or sent, and nothing absurd is built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/display/DisplayHarness.h"

namespace lcdbench {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct Geometry {
  std::int32_t txtResX;
  std::int32_t txtResY;
};

void PrintTo(const Geometry& g, std::ostream* out) {
  *out << g.txtResX << "x" << g.txtResY;
}

// Tables whose every entry is recognisable: position p is controller p / 80,
// address p % 80, so each (controller, address) names one position.
DisplayProfile MarkedProfile(Geometry geometry) {
  DisplayProfile profile = BuiltInProfile();
  profile.TxtResX = geometry.txtResX;
  profile.TxtResY = geometry.txtResY;
  for (int p = 0; p < kTablePositions; ++p) {
    profile.CharCtrl[p] = static_cast<std::uint8_t>(p / 80);
    profile.CharAdr[p] = static_cast<std::uint8_t>(p % 80);
  }
  return profile;
}

std::int64_t ExpectedTextPositions(Geometry g) {
  if (g.txtResX <= 0 || g.txtResY <= 0) {
    return 0;
  }
  return std::min<std::int64_t>(std::int64_t{g.txtResX} * g.txtResY, kTablePositions);
}

std::int64_t Position(std::int32_t txtResX, std::int32_t row, std::int32_t column) {
  return (std::int64_t{row} - 1) * txtResX + (std::int64_t{column} - 1);
}

class OutOfTableTest : public testing::TestWithParam<Geometry> {};

TEST_P(OutOfTableTest, OnlyTablePositionsAreSent) {
  const Geometry geometry = GetParam();
  const std::int32_t cursorValues[] = {kMin, -1, 0, 1, 2, 27, 80, 160, 161, kMax};
  // Long lines with placeholders, more lines than any table holds rows of.
  const std::vector<std::string> lines(200, std::string(300, 'x') + "#1");

  for (std::int32_t row : cursorValues) {
    for (std::int32_t column : cursorValues) {
      SCOPED_TRACE(testing::Message() << "cursor row " << row << " column " << column);
      DisplayHarness harness;
      harness.profile = MarkedProfile(geometry);
      harness.choices = {column, row, true, true, true};
      const std::int64_t q = Position(geometry.txtResX, row, column);
      const bool cursorInside = q >= 0 && q < kTablePositions;

      SendText(harness.Context(), lines);
      const std::vector<BusEvent> text = harness.Events();
      harness.Clear();
      SetCursorPosition(harness.Context());
      const std::vector<BusEvent> cursor = harness.Events();

      // Every data byte lands on the position it belongs to, in order, and
      // only on positions inside the tables.
      const std::int64_t positions = ExpectedTextPositions(geometry);
      std::int64_t p = 0;
      std::uint8_t counter[2] = {0xFF, 0xFF};
      for (const BusEvent& event : text) {
        ASSERT_NE(event.kind, BusEvent::Kind::Unknown) << event;
        if (event.kind == BusEvent::Kind::Instruction) {
          ASSERT_GE(event.value, 0x80) << event;
          ASSERT_LT(event.value, 0x80 + 80) << event;
          counter[event.ctrl] = event.value - 0x80;
          continue;
        }
        ASSERT_LT(p, positions) << "data beyond the text positions";
        EXPECT_EQ(event.ctrl, p / 80) << "position " << p;
        EXPECT_EQ(counter[event.ctrl], p % 80) << "position " << p;
        ++counter[event.ctrl];
        ++p;
      }
      EXPECT_EQ(p, positions);

      // SendText ends with the cursor address, if the cursor is inside.
      const std::vector<BusEvent> addressOnly =
          cursorInside ? std::vector<BusEvent>{Instr(static_cast<std::uint8_t>(0x80 + q % 80),
                                                     static_cast<std::uint8_t>(q / 80))}
                       : std::vector<BusEvent>{};
      const std::vector<BusEvent> textTail(text.end() - std::min(text.size(), addressOnly.size()),
                                           text.end());
      EXPECT_EQ(textTail, addressOnly);
      if (!cursorInside && positions > 0) {
        EXPECT_EQ(text.back().kind, BusEvent::Kind::Data);
      }

      // Display control to both controllers, cursor bits only for a cursor
      // inside the tables, then its address.
      std::vector<BusEvent> expected = {Instr(cursorInside && q / 80 == 0 ? 0x0F : 0x0C, 0),
                                        Instr(cursorInside && q / 80 == 1 ? 0x0F : 0x0C, 1)};
      expected.insert(expected.end(), addressOnly.begin(), addressOnly.end());
      EXPECT_EQ(cursor, expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Geometries, OutOfTableTest,
                         testing::Values(Geometry{0, 4}, Geometry{27, 0}, Geometry{0, 0},
                                         Geometry{-1, 4}, Geometry{27, -4}, Geometry{kMin, kMin},
                                         Geometry{kMin, 1}, Geometry{1, kMin}, Geometry{1, 1},
                                         Geometry{27, 4}, Geometry{40, 4}, Geometry{27, 8},
                                         Geometry{161, 1}, Geometry{1, 161}, Geometry{kMax, 1},
                                         Geometry{1, kMax}, Geometry{kMax, kMax},
                                         Geometry{kMax, -1}));

}  // namespace
}  // namespace lcdbench
