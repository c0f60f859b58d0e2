// SPDX-License-Identifier: GPL-3.0-or-later
// The text conversion between UTF-8 and Windows-1252 (memo text, settings
// texts) against a literal reading of both encodings: the Unicode
// well-formedness table for UTF-8, with each maximal ill-formed subpart one
// "?", and the Windows-1252 code chart.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/TextCodec.h"
#include "fuzz/Check.h"

namespace {

// The code point of each Windows-1252 byte 0x80 ... 0x9F; where the chart
// has none, the C1 control of the same number, as Windows maps it.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePointOf(std::uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) {
    return kHigh[byte - 0x80];
  }
  return byte;  // ASCII and Latin-1
}

// The Windows-1252 byte of a code point, or '?' when the chart has none.
char ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    return static_cast<char>(cp);
  }
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] != 0 && kHigh[i] == cp) {
      return static_cast<char>(0x80 + i);
    }
  }
  return '?';
}

std::string EncodeUtf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// One unit of UTF-8 text: a well-formed sequence with its code point, or a
// maximal ill-formed subpart (valid == false).
struct Unit {
  std::size_t length;
  bool valid;
  char32_t cp;
};

// Table 3-7 of the Unicode standard, row by row.
Unit NextUnit(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<std::uint8_t>(s[i]);
  struct Row {
    std::uint8_t leadLow, leadHigh, secondLow, secondHigh;
    int length;
  };
  static constexpr Row kRows[] = {
      {0x00, 0x7F, 0, 0, 1},       {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
      {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
      {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
  };
  for (const Row& row : kRows) {
    if (b0 < row.leadLow || b0 > row.leadHigh) {
      continue;
    }
    if (row.length == 1) {
      return {1, true, b0};
    }
    char32_t cp = b0 & (0xFF >> (row.length + 1));
    for (int k = 1; k < row.length; ++k) {
      if (i + k >= s.size()) {
        return {static_cast<std::size_t>(k), false, 0};
      }
      const auto b = static_cast<std::uint8_t>(s[i + k]);
      const std::uint8_t low = k == 1 ? row.secondLow : 0x80;
      const std::uint8_t high = k == 1 ? row.secondHigh : 0xBF;
      if (b < low || b > high) {
        return {static_cast<std::size_t>(k), false, 0};
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    return {static_cast<std::size_t>(row.length), true, cp};
  }
  return {1, false, 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // UTF-8 to Windows-1252: one byte per unit.
  std::string expected;
  bool valid = true;
  for (std::size_t i = 0; i < bytes.size();) {
    const Unit unit = NextUnit(bytes, i);
    expected += unit.valid ? ByteOf(unit.cp) : '?';
    valid = valid && unit.valid;
    i += unit.length;
  }
  LCDBENCH_FUZZ_CHECK(lcdbench::IsValidUtf8(bytes) == valid, "UTF-8 validity");
  LCDBENCH_FUZZ_CHECK(lcdbench::Utf8ToCp1252(bytes) == expected, "UTF-8 to Windows-1252");

  // Windows-1252 to UTF-8: every byte its character, and back unchanged.
  std::string utf8;
  for (char c : bytes) {
    utf8 += EncodeUtf8(CodePointOf(static_cast<std::uint8_t>(c)));
  }
  const std::string converted = lcdbench::Cp1252ToUtf8(bytes);
  LCDBENCH_FUZZ_CHECK(converted == utf8, "Windows-1252 to UTF-8");
  LCDBENCH_FUZZ_CHECK(lcdbench::Utf8ToCp1252(converted) == bytes, "the way back");
  return 0;
}
