// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's pure logic: which entry shows an address, how the address is
// shown, and how a typed address converts.
#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <optional>
#include <ostream>

#include "ui/PortDialog.h"

namespace lcdbench {
namespace {

// Checks the dialog's address functions from tables, without creating a dialog. One direction
// takes a 16-bit address to its list entry and its shown text; the other takes typed text to an
// address, or to no value when the text is not a number that can be used. The last tests cover the
// message that quotes such a text. Each table feeds one parameterized test body, so a new case is
// a new row.
struct ChoiceCase {
  std::uint16_t address;
  PortChoice choice;
  const char* text;
};

// gtest finds this through the namespace of ChoiceCase, so the two must stay together. A failing
// row then reads "0x378 -> $0378" instead of a dump of its bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << std::hex << "0x" << c.address << " -> " << c.text;
}

class PortChoiceForTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(PortChoiceForTest, SelectsEntryAndShowsFourUpperCaseHexDigits) {
  EXPECT_EQ(PortChoiceFor(GetParam().address), GetParam().choice);
  EXPECT_EQ(PortAddressText(GetParam().address), QString::fromLatin1(GetParam().text));
}

// 0x379 is one above LPT 1 and must give "andere": only an exact match selects a fixed port.
// 0x0000 and 0x000F need the padding to four digits, 0xABCD the upper case.
INSTANTIATE_TEST_SUITE_P(Addresses, PortChoiceForTest,
                         testing::Values(ChoiceCase{0x378, PortChoice::Lpt1, "$0378"},
                                         ChoiceCase{0x278, PortChoice::Lpt2, "$0278"},
                                         ChoiceCase{0x3BC, PortChoice::Other, "$03BC"},
                                         ChoiceCase{0x379, PortChoice::Other, "$0379"},
                                         ChoiceCase{0x0000, PortChoice::Other, "$0000"},
                                         ChoiceCase{0x000F, PortChoice::Other, "$000F"},
                                         ChoiceCase{0xABCD, PortChoice::Other, "$ABCD"},
                                         ChoiceCase{0xFFFF, PortChoice::Other, "$FFFF"}));

struct ConvertCase {
  const char* text;  // UTF-8
  std::uint16_t address;
};

void PrintTo(const ConvertCase& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}

class ConvertPortAddressTest : public testing::TestWithParam<ConvertCase> {};

// The check for a value must come first and end the test, since the next line dereferences the
// optional.
TEST_P(ConvertPortAddressTest, GivesLow16Bits) {
  const std::optional<std::uint16_t> address =
      ConvertPortAddress(QString::fromUtf8(GetParam().text));
  ASSERT_TRUE(address.has_value());
  EXPECT_EQ(*address, GetParam().address);
}

// A $, x or 0x in either case marks hex; without one the text is decimal, so "888" is 3 * 256 + 7
// * 16 + 8 = 0x378. Leading blanks are skipped. "-888" becomes 65536 - 888 = 64648 = 0xFC88. The
// last two rows are the ends of the signed 32-bit range, 0x7FFFFFFF and 0x80000000, cut to their
// low halves.
INSTANTIATE_TEST_SUITE_P(Valid, ConvertPortAddressTest,
                         testing::Values(ConvertCase{"888", 0x378}, ConvertCase{"$378", 0x378},
                                         ConvertCase{"0x378", 0x378}, ConvertCase{"0X378", 0x378},
                                         ConvertCase{"x378", 0x378}, ConvertCase{"X378", 0x378},
                                         ConvertCase{"$3bc", 0x3BC}, ConvertCase{"632", 0x278},
                                         ConvertCase{"  888", 0x378},
                                         // 65536 + 888 and 0x10378: only the low 16 bits count.
                                         ConvertCase{"66424", 0x378}, ConvertCase{"$10378", 0x378},
                                         // Negative values are cut as two's complement.
                                         ConvertCase{"-1", 0xFFFF}, ConvertCase{"-888", 0xFC88},
                                         ConvertCase{"2147483647", 0xFFFF},
                                         ConvertCase{"-2147483648", 0x0000}));

class InvalidPortAddressTest : public testing::TestWithParam<const char*> {};

// A refused text must give no value rather than 0, because 0 is also the result of a valid text
// such as "-2147483648".
TEST_P(InvalidPortAddressTest, GivesNoValue) {
  EXPECT_EQ(ConvertPortAddress(QString::fromUtf8(GetParam())), std::nullopt);
}

// A sign or prefix without digits is no number, and one wrong character spoils the whole text:
// "12abc" is not read as 12. The range is checked before the cut to 16 bits; otherwise 2^32 would
// pass as 0 and "$123456789" as 0x6789. Only ASCII digits count, although Unicode has the
// full-width ones as digits too.
INSTANTIATE_TEST_SUITE_P(Invalid, InvalidPortAddressTest,
                         testing::Values("", "   ", "+", "-", "$", "0x", "x", "abc", "12abc",
                                         "$37G",
                                         "$123456789",  // nine hex digits
                                         "4294967296",  // 2^32
                                         "2147483648",  // one past the 32-bit range
                                         "äöü",
                                         "３７８"));  // full-width digits

TEST(InvalidIntegerMessageTest, QuotesTheTypedText) {
  EXPECT_EQ(InvalidIntegerMessage(QStringLiteral("abc")),
            QStringLiteral("'abc' ist kein gültiger Integerwert"));
  // An empty text keeps its quotes, so the user sees that nothing was typed.
  EXPECT_EQ(InvalidIntegerMessage(QString()), QStringLiteral("'' ist kein gültiger Integerwert"));
}

TEST(InvalidIntegerMessageTest, TakesPlaceMarkersInTheTextLiterally) {
  // A further QString::arg pass over the finished message would take the %1 in the typed text for
  // a place to fill.
  EXPECT_EQ(InvalidIntegerMessage(QStringLiteral("%1 %2")),
            QStringLiteral("'%1 %2' ist kein gültiger Integerwert"));
}

}  // namespace
}  // namespace lcdbench
