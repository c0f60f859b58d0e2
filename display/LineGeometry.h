// SPDX-License-Identifier: GPL-3.0-or-later
// What the display makes of one typed line: its length once the placeholders
// are single characters, against TxtResX; where it lands (controller and
// start address from the profile's tables); and which characters the
// display cannot show as typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "display/DisplayProfile.h"

namespace lcdbench {

struct LineGeometry {
  std::int64_t Length = 0;  // display characters after placeholder expansion
  bool Sent = false;        // the row is one of the TxtResY rows
  bool Placed = false;      // its first position lies inside the tables
  std::uint8_t Controller = 0;
  std::uint8_t Address = 0;
  // Byte offset in the typed line of the first character beyond TxtResX
  // (not sent); npos when the line fits.
  std::size_t CutAt = kFits;
  // Byte offsets of the typed characters with no display code of their own.
  std::vector<std::size_t> NoDisplayCode;

  static constexpr std::size_t kFits = static_cast<std::size_t>(-1);
};

// `row`: 0-based line of the memo; `line`: 8-bit Windows-1252 as typed.
LineGeometry MeasureLine(const DisplayProfile& profile, std::int64_t row, std::string_view line);

// Whether the A00 character ROM shows `typed` (Windows-1252) as itself after
// TranslateChar: printable ASCII apart from "\" and "~" (shown as yen and an
// arrow), and the lower-case umlauts and sharp s. Upper-case umlauts and
// every other 8-bit character show as other signs; control characters
// select user characters.
bool HasDisplayCode(std::uint8_t typed);

}  // namespace lcdbench
