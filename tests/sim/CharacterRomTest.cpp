// SPDX-License-Identifier: GPL-3.0-or-later
// The generated ROM against its data file, read here independently.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/CharacterRom.h"

namespace lcdbench {
namespace {

// Each data line gives a code and its eight rows in hex. The test parses them itself and compares
// them row by row with CharacterRom::Glyph.
TEST(CharacterRom, AgreesWithEveryLineOfTheDataFile) {
  std::ifstream file(LCDBENCH_SOURCE_DIR "/sim/data/hd44780-a00.txt");
  ASSERT_TRUE(file.is_open());
  int codes = 0;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    unsigned code = 0;
    // %x stores a whole unsigned int, so the rows cannot be read straight into bytes.
    unsigned rows[kGlyphRows] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "%x: %x %x %x %x %x %x %x %x", &code, &rows[0], &rows[1],
                          &rows[2], &rows[3], &rows[4], &rows[5], &rows[6], &rows[7]),
              9)
        << line;
    // Codes must come in ascending order without gaps or repeats; together with the final count of
    // 256 this proves that 0x00 to 0xFF each occur once.
    ASSERT_EQ(code, static_cast<unsigned>(codes));
    for (int r = 0; r < kGlyphRows; ++r) {
      EXPECT_EQ(CharacterRom::Glyph(static_cast<std::uint8_t>(code))[r], rows[r])
          << "code " << code << " row " << r;
    }
    ++codes;
  }
  EXPECT_EQ(codes, 256);
}

TEST(CharacterRom, KnownGlyphs) {
  EXPECT_EQ(CharacterRom::Glyph('A'), (GlyphRows{0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x00}));
  EXPECT_EQ(CharacterRom::Glyph(0xFF), (GlyphRows{0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F}));
  EXPECT_EQ(CharacterRom::Glyph(0x20), GlyphRows{});
  // Nothing wider than five columns.
  for (int code = 0; code < 256; ++code) {
    for (std::uint8_t row : CharacterRom::Glyph(static_cast<std::uint8_t>(code))) {
      // The mask covers bits 7 to 5; a full row of five dots is 0x1F.
      ASSERT_EQ(row & 0xE0, 0) << code;
    }
  }
}

}  // namespace
}  // namespace lcdbench
