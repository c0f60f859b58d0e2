// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "settings/IntegerConversion.h"
#include "tests/settings/CaseLabel.h"

namespace lcdbench {
namespace {

// Checks the two steps that turn setting text into a number: ConvertInteger reads decimal or
// hexadecimal text into a signed 32-bit value or gives nothing, and LowSixteenBits cuts such a
// value down to 16 bits. Both tests are tables of input and expected result, with the weight on
// the limits of the range and on text that must be refused as a whole.
struct ConversionCase {
  std::string text;
  // std::nullopt stands for refused text, so that a real 0 stays distinct from a failure.
  std::optional<std::int32_t> expected;
};

// The cases carry no name of their own, so the label is made from the input text.
void PrintTo(const ConversionCase& c, std::ostream* os) {
  *os << testing::CaseLabel(c.text);
}

class ConvertIntegerTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConvertIntegerTest, GivesTheValueOrNone) {
  EXPECT_EQ(ConvertInteger(GetParam().text), GetParam().expected)
      << "\"" << GetParam().text << "\"";
}

// Hex text is limited by its count of digits and not by its value: $000000001 is refused for its
// nine digits although it would be 1, while decimal text may have any number of leading zeros seen
// here. $80000000 sets the sign bit and gives the smallest value, written as -2147483647 - 1
// because 2147483648 does not fit an int. The last case passes the length 2 so that the NUL is
// part of the text.
INSTANTIATE_TEST_SUITE_P(
    Table, ConvertIntegerTest,
    ::testing::Values(
        // Decimal, with and without sign and leading blanks.
        ConversionCase{"0", 0}, ConversionCase{"888", 888}, ConversionCase{"+17", 17},
        ConversionCase{"-17", -17}, ConversionCase{"   42", 42}, ConversionCase{"\t 42", 42},
        ConversionCase{"007", 7}, ConversionCase{"0000000000000000000123", 123},
        ConversionCase{"2147483647", 2147483647},
        ConversionCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
        // Decimal overflow, also far beyond 64 bits.
        ConversionCase{"2147483648", std::nullopt}, ConversionCase{"-2147483649", std::nullopt},
        ConversionCase{"99999999999999999999999", std::nullopt},
        // Every hex prefix, both letter cases of the digits.
        ConversionCase{"$278", 632}, ConversionCase{"0x278", 632}, ConversionCase{"0X278", 632},
        ConversionCase{"x278", 632}, ConversionCase{"X278", 632}, ConversionCase{"$aBcD", 0xABCD},
        ConversionCase{"  $10", 16},
        // Eight hex digits are 32-bit two's complement; nine are too many.
        ConversionCase{"$7FFFFFFF", 2147483647}, ConversionCase{"$80000000", -2147483647 - 1},
        ConversionCase{"$FFFFFFFF", -1}, ConversionCase{"0x00000001", 1},
        ConversionCase{"$100000000", std::nullopt}, ConversionCase{"$000000001", std::nullopt},
        // A sign goes with decimal digits only.
        ConversionCase{"-$10", std::nullopt}, ConversionCase{"+0x10", std::nullopt},
        ConversionCase{"-x10", std::nullopt},
        // Prefix without digits, stray characters, blanks after the number.
        ConversionCase{"$", std::nullopt}, ConversionCase{"0x", std::nullopt},
        ConversionCase{"x", std::nullopt}, ConversionCase{"$G", std::nullopt},
        ConversionCase{"0x1g", std::nullopt}, ConversionCase{"12a", std::nullopt},
        ConversionCase{"12 ", std::nullopt}, ConversionCase{"1 2", std::nullopt},
        ConversionCase{"- 5", std::nullopt}, ConversionCase{"+", std::nullopt},
        ConversionCase{"-", std::nullopt}, ConversionCase{"1.5", std::nullopt},
        ConversionCase{"00x10", std::nullopt}, ConversionCase{"$ 10", std::nullopt},
        // Nothing at all.
        ConversionCase{"", std::nullopt}, ConversionCase{"   ", std::nullopt},
        ConversionCase{std::string("1\0", 2), std::nullopt}));

TEST(LowSixteenBitsTest, KeepsTheLowBitsOfTheTwosComplement) {
  // Higher bits are dropped, not clamped: 0x10378 gives 0x378 and 0x10000 gives 0. Negative values
  // count by their bit pattern, so -65536, which is 0xFFFF0000, gives 0 and -1 gives 0xFFFF.
  const struct {
    std::int32_t value;
    std::uint16_t expected;
  } cases[] = {{888, 0x378}, {0xFFFF, 0xFFFF}, {0x10000, 0},         {0x10378, 0x378},
               {-1, 0xFFFF}, {-65536, 0},      {-2147483647 - 1, 0}, {2147483647, 0xFFFF}};
  for (const auto& c : cases) {
    EXPECT_EQ(LowSixteenBits(c.value), c.expected) << c.value;
  }
}

}  // namespace
}  // namespace lcdbench
