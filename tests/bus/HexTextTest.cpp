// SPDX-License-Identifier: GPL-3.0-or-later
// The one way numbers are written in hexadecimal for people.
#include <gtest/gtest.h>

#include "bus/HexText.h"

namespace lcdbench {
namespace {

TEST(HexText, PrefixUpperCaseDigitsAndAtLeastTheDigitsAskedFor) {
  struct Case {
    unsigned value;
    int digits;
    const char* text;
  };
  for (const Case& c :
       {Case{0x27, 2, "0x27"}, Case{0x4F, 2, "0x4F"}, Case{0x0, 2, "0x00"}, Case{0x7, 2, "0x07"},
        Case{0x378, 2, "0x378"}, Case{0x78, 3, "0x078"}, Case{0x77A, 3, "0x77A"},
        Case{0xFFFF, 3, "0xFFFF"}, Case{0x5, 1, "0x5"}, Case{0xBC00, 1, "0xBC00"}}) {
    EXPECT_EQ(HexText(c.value, c.digits), c.text) << c.value << " " << c.digits;
  }
}

}  // namespace
}  // namespace lcdbench
