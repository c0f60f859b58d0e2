// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/ProfileChecks.h"

#include <algorithm>

#include "bus/Hd44780Instructions.h"

namespace lcdbench {

// Judges a profile's geometry and tables without changing them. UsedPositions confines both table
// scans to the positions the geometry covers, and the address test here decides on each entry: one
// unbroken range in one-line mode, two ranges with a gap between them in two-line mode.
bool IsDefinedDdramAddress(std::uint8_t address, bool twoLines) {
  if (!twoLines) {
    return address <= hd44780::kOneLineLastAddress;
  }
  return address <= hd44780::kFirstLineLastAddress ||
         (address >= hd44780::kSecondLineAddress && address <= hd44780::kSecondLineLastAddress);
}

bool GeometryFitsTables(std::int64_t columns, std::int64_t rows) {
  // Each side is bounded before the multiplication, so the product cannot overflow even for huge
  // typed values.
  return columns >= 1 && rows >= 1 && columns <= kTablePositions && rows <= kTablePositions &&
         columns * rows <= kTablePositions;
}

int UsedPositions(const DisplayProfile& profile) {
  if (profile.TxtResX <= 0 || profile.TxtResY <= 0) {
    return 0;
  }
  // Widened to 64 bits before multiplying, then capped, so the result always fits an int.
  return static_cast<int>(
      std::min<std::int64_t>(std::int64_t{profile.TxtResX} * profile.TxtResY, kTablePositions));
}

bool UsesSecondController(const DisplayProfile& profile) {
  const int used = UsedPositions(profile);
  return std::any_of(profile.CharCtrl.begin(), profile.CharCtrl.begin() + used,
                     [](std::uint8_t ctrl) { return ctrl == 1; });
}

std::vector<int> PositionsOutsideAddressMap(const DisplayProfile& profile) {
  std::vector<int> outside;
  const bool twoLines = (profile.DispInit & hd44780::kTwoLines) != 0;
  const int used = UsedPositions(profile);
  for (int p = 0; p < used; ++p) {
    const bool written = profile.CharCtrl[p] <= 1;
    if (written && !IsDefinedDdramAddress(profile.CharAdr[p], twoLines)) {
      outside.push_back(p);
    }
  }
  return outside;
}

}  // namespace lcdbench
