// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "display/DisplayOperations.h"
#include "tests/display/Printable.h"

namespace lcdbench {
namespace {

using namespace std::string_literals;

// Covers the two steps that turn typed text into display bytes: a # followed by a digit from 0 to
// 7 becomes the byte of that value, and four German letters are swapped for the display's own
// codes. The placeholder table pairs typed text with its expansion, and the translation test runs
// through the whole byte range.
struct PlaceholderCase {
  std::string typed;
  std::string expanded;
};

void PrintTo(const PlaceholderCase& c, std::ostream* out) {
  *out << Printable(c.typed);
}

class ExpandPlaceholdersTest : public testing::TestWithParam<PlaceholderCase> {};

TEST_P(ExpandPlaceholdersTest, Expands) {
  EXPECT_EQ(ExpandPlaceholders(GetParam().typed), GetParam().expanded);
}

// The s suffix keeps zero bytes, which would end a plain C string. Literals are split where a
// digit follows an escape, since "\x010" would be read as one hex number. In "##1" the first # has
// no digit after it and stays, while the second takes the 1.
INSTANTIATE_TEST_SUITE_P(
    Typed, ExpandPlaceholdersTest,
    testing::Values(PlaceholderCase{"", ""}, PlaceholderCase{"abc", "abc"},
                    PlaceholderCase{"##1", "#\x01"s},
                    PlaceholderCase{"#10",
                                    "\x01"s
                                    "0"},
                    PlaceholderCase{"#8", "#8"}, PlaceholderCase{"#9", "#9"},
                    PlaceholderCase{"#", "#"}, PlaceholderCase{"a#", "a#"},
                    PlaceholderCase{"##", "##"}, PlaceholderCase{"#a#0", "#a\x00"s},
                    PlaceholderCase{"#0#1#2#3#4#5#6#7", "\x00\x01\x02\x03\x04\x05\x06\x07"s},
                    PlaceholderCase{"#7#6#5#4#3#2#1#0", "\x07\x06\x05\x04\x03\x02\x01\x00"s},
                    PlaceholderCase{"##01",
                                    "#\x00"s
                                    "1"},
                    PlaceholderCase{"#00",
                                    "\x00"s
                                    "0"},
                    PlaceholderCase{" #3#1 Kavrek", " \x03\x01 Kavrek"s}));

TEST(TranslateChar, UmlautsAndSharpSOnlyEveryOtherByteUnchanged) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int ch = 0; ch <= 0xFF; ++ch) {
    int expected = ch;
    switch (ch) {
      case 0xE4:  // ä
        expected = 0xE1;
        break;
      case 0xF6:  // ö
        expected = 0xEF;
        break;
      case 0xFC:  // ü
        expected = 0xF5;
        break;
      case 0xDF:  // ß
        expected = 0xE2;
        break;
    }
    EXPECT_EQ(TranslateChar(static_cast<std::uint8_t>(ch)), expected) << "byte " << ch;
  }
}

}  // namespace
}  // namespace lcdbench
