// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/LineGeometry.h"

namespace lcdbench {
namespace {

// Measures one typed line against a profile in a single walk that counts display characters and
// notes where the line overflows and which bytes have no code. The row's first table position then
// gives controller and start address. A "#" at the very end of the line counts as an ordinary
// character.
bool IsPlaceholderAt(std::string_view line, std::size_t i) {
  return line[i] == '#' && i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '7';
}

}  // namespace

bool HasDisplayCode(std::uint8_t typed) {
  switch (typed) {
    case 0x5C:  // "\": yen sign
    case 0x7E:  // "~": right arrow
      return false;
    case 0xE4:  // ä
    case 0xF6:  // ö
    case 0xFC:  // ü
    case 0xDF:  // ß
      return true;
    default:
      return typed >= 0x20 && typed <= 0x7D;
  }
}

LineGeometry MeasureLine(const DisplayProfile& profile, std::int64_t row, std::string_view line) {
  LineGeometry geometry;
  // The same walk as the placeholder expansion: "#0" ... "#7" are one
  // character each.
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Tested before the character is counted, so a line of exactly TxtResX characters gets no cut;
    // with 16 columns the 17th character's offset is recorded.
    if (geometry.Length == profile.TxtResX && geometry.CutAt == LineGeometry::kFits) {
      geometry.CutAt = i;
    }
    if (IsPlaceholderAt(line, i)) {
      ++i;
    } else if (!HasDisplayCode(static_cast<std::uint8_t>(line[i]))) {
      geometry.NoDisplayCode.push_back(i);
    }
    ++geometry.Length;
  }
  geometry.Sent = row >= 0 && row < profile.TxtResY;
  const std::int64_t first = profile.PositionOf(row + 1, 1);
  // The tables are indexed only after this test.
  geometry.Placed = geometry.Sent && IsTablePosition(first);
  if (geometry.Placed) {
    geometry.Controller = profile.CharCtrl[static_cast<std::size_t>(first)];
    geometry.Address = profile.CharAdr[static_cast<std::size_t>(first)];
  }
  return geometry;
}

}  // namespace lcdbench
