// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/DisplayOperations.h"
#include "display/LineGeometry.h"

namespace lcdbench {
namespace {

// Checks how a typed line is measured against the built-in profile: its length on the display,
// where it starts, where it is cut and which characters have no display code. Rows count from 0
// here. The length counts a placeholder once, but cutAt and noDisplayCode are indexes into the
// typed text, so the two scales drift apart after a placeholder. A last test checks HasDisplayCode
// for every byte value.
struct LineCase {
  const char* name;
  std::int64_t row;
  std::string line;
  std::int64_t length;
  bool sent;
  int controller;
  int address;
  std::size_t cutAt;
  std::vector<std::size_t> noDisplayCode;
};

void PrintTo(const LineCase& c, std::ostream* out) {
  *out << c.name;
}

class LineGeometryTest : public ::testing::TestWithParam<LineCase> {};

// The built-in 27 x 4 profile: rows 1-2 on controller 0, rows 3-4 on 1, each
// pair at 0x00 and 0x40.
TEST_P(LineGeometryTest, MeasuresAsTheTransferSendsIt) {
  const LineCase& c = GetParam();
  const LineGeometry g = MeasureLine(BuiltInProfile(), c.row, c.line);
  EXPECT_EQ(g.Length, c.length);
  EXPECT_EQ(g.Sent, c.sent);
  EXPECT_EQ(g.Placed, c.sent);
  // A line that is not sent has no place on the display, so the zeros in its case are fillers and
  // are not compared.
  if (c.sent) {
    EXPECT_EQ(g.Controller, c.controller);
    EXPECT_EQ(g.Address, c.address);
  }
  EXPECT_EQ(g.CutAt, c.cutAt);
  EXPECT_EQ(g.NoDisplayCode, c.noDisplayCode);
}

constexpr std::size_t kFits = LineGeometry::kFits;

// In CutAfterAPlaceholder, 26 letters, one placeholder and two letters make a length of 29, and
// the cut falls at typed index 26 + 2 = 28. In the umlaut case, index 0 and the backslash at 6
// have no code, while \xE4 has one through translation.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineGeometryTest,
    ::testing::Values(
        LineCase{"PlaceholdersCountOnce", 0, " #3#1 Kavrek", 10, true, 0, 0x00, kFits, {}},
        LineCase{"SecondRowAt0x40", 1, "abc", 3, true, 0, 0x40, kFits, {}},
        LineCase{"ThirdRowOnTheSecondController", 2, "", 0, true, 1, 0x00, kFits, {}},
        LineCase{"ExactlyTheWidth", 3, std::string(27, 'x'), 27, true, 1, 0x40, kFits, {}},
        LineCase{"OneTooMany", 0, std::string(28, 'x'), 28, true, 0, 0x00, 27, {}},
        // 26 characters, then a placeholder as the 27th, then the cut.
        LineCase{
            "CutAfterAPlaceholder", 0, std::string(26, 'x') + "#7yz", 29, true, 0, 0x00, 28, {}},
        LineCase{"BeyondTheRows", 4, "Zeile 5", 7, false, 0, 0, kFits, {}},
        LineCase{
            "UpperCaseUmlautsAndBackslash", 0, "\xC4pfel \\ \xE4", 9, true, 0, 0x00, kFits, {0, 6}},
        LineCase{"AHashWithoutDigitIsTyped", 0, "#8#", 3, true, 0, 0x00, kFits, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HasDisplayCode, MatchesWhatTheTranslationAndTheRomShow) {
  for (int c = 0; c < 256; ++c) {
    const auto typed = static_cast<std::uint8_t>(c);
    const bool translated = TranslateChar(typed) != typed;
    // 0x5C, 0x7E and 0x7F are left out because the display's ROM shows other signs there than
    // ASCII does.
    const bool plainAscii = c >= 0x20 && c <= 0x7D && c != 0x5C;
    EXPECT_EQ(HasDisplayCode(typed), plainAscii || translated) << "code " << c;
  }
}

}  // namespace
}  // namespace lcdbench
