// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/DisplayProfile.h"

#include <limits>

#include "bus/Hd44780Instructions.h"

namespace lcdbench {
namespace {

constexpr int kBuiltInColumns = 27;
constexpr int kBuiltInRows = 4;
// 8-bit interface, two lines, 5x8 dots.
constexpr std::uint8_t kBuiltInFunctionSet =
    hd44780::kFunctionSet | hd44780::kEightBitInterface | hd44780::kTwoLines;

// A position that lies outside every table, for results too wide for int64.
constexpr std::int64_t kNoPosition = std::numeric_limits<std::int64_t>::max();

}  // namespace

std::int64_t DisplayProfile::PositionOf(std::int64_t row, std::int64_t column) const {
  std::int64_t rowIndex = 0;
  std::int64_t columnIndex = 0;
  std::int64_t rowStart = 0;
  std::int64_t position = 0;
  if (__builtin_sub_overflow(row, 1, &rowIndex) ||
      __builtin_sub_overflow(column, 1, &columnIndex) ||
      __builtin_mul_overflow(rowIndex, static_cast<std::int64_t>(TxtResX), &rowStart) ||
      __builtin_add_overflow(rowStart, columnIndex, &position)) {
    return kNoPosition;
  }
  return position;
}

DisplayProfile BuiltInProfile() {
  DisplayProfile profile;
  profile.DisplayType = kBuiltInDisplayType;
  profile.TxtResX = kBuiltInColumns;
  profile.TxtResY = kBuiltInRows;
  profile.DispInit = kBuiltInFunctionSet;

  // Rows 1 and 2 on the first controller, rows 3 and 4 on the second, each
  // pair on the controller's two lines at 0 and 64. Unused entries stay 0.
  for (int row = 0; row < kBuiltInRows; ++row) {
    const std::uint8_t controller = row < 2 ? 0 : 1;
    const std::uint8_t lineStart = row % 2 == 0 ? 0 : hd44780::kSecondLineAddress;
    for (int column = 0; column < kBuiltInColumns; ++column) {
      const int p = row * kBuiltInColumns + column;
      profile.CharCtrl[p] = controller;
      profile.CharAdr[p] = static_cast<std::uint8_t>(lineStart + column);
    }
  }

  // The maker's lines are invented: reserved domain, 555 numbers, a postcode
  // that does not exist.
  profile.Texts[0] = " #3#1 Kavrek RERIVAZERO";
  profile.Texts[1] = "#2#0#0 www.kavrek-lcds.test";
  profile.Texts[2] = "Tel.: 555-0100 Fax 555-0199";
  profile.Texts[3] = "Musterweg 1, 00000 Beispiel";
  return profile;
}

}  // namespace lcdbench
