// SPDX-License-Identifier: GPL-3.0-or-later
// The character generator ROM of the HD44780, code A00, as 5x8 glyphs.
// The table is generated at configure time from sim/data/hd44780-a00.txt.
#pragma once

#include <array>
#include <cstdint>

namespace lcdbench {

inline constexpr int kGlyphRows = 8;
// One byte per pixel row from the top; bit 4 is the leftmost of five columns.
using GlyphRows = std::array<std::uint8_t, kGlyphRows>;

class CharacterRom {
 public:
  // Codes 0x00-0x0F select CGRAM on the chip and are blank here; codes
  // 0xE0-0xFF give the top eight rows of their 5x10 glyphs.
  static const GlyphRows& Glyph(std::uint8_t code);
};

}  // namespace lcdbench
