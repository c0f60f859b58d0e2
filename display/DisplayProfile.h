// SPDX-License-Identifier: GPL-3.0-or-later
// One type of display module: geometry, the function-set byte that
// initialises it, and for every text position the controller and the
// display-data address that hold it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lcdbench {

inline constexpr int kTablePositions = 160;
inline constexpr int kProfileTexts = 8;

// Text is 8-bit Windows-1252 throughout the display code.
using PositionTable = std::array<std::uint8_t, kTablePositions>;

struct DisplayProfile {
  std::string DisplayType;
  std::int32_t TxtResX = 0;
  std::int32_t TxtResY = 0;
  std::uint8_t DispInit = 0;
  PositionTable CharAdr{};
  PositionTable CharCtrl{};
  std::array<std::string, kProfileTexts> Texts;

  // p = (row - 1) * TxtResX + (column - 1), for 1-based row and column.
  // Computed wide, so that no input overflows; the result may lie outside
  // the tables, see IsTablePosition.
  std::int64_t PositionOf(std::int64_t row, std::int64_t column) const;
};

inline constexpr bool IsTablePosition(std::int64_t p) {
  return p >= 0 && p < kTablePositions;
}

// The built-in profile: the 27x4 module with two controllers.
DisplayProfile BuiltInProfile();

inline constexpr const char* kBuiltInDisplayType = "WD-C2704M-1HNN";

}  // namespace lcdbench
