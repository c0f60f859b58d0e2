// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "tests/settings/CaseLabel.h"

namespace lcdbench {
namespace {

// Checks how ParseByteList turns comma-separated text into bytes within an inclusive index range.
// The table-driven cases pair a text with the twenty entries it must give, while the single tests
// cover the range limits. Tables start out filled with 0xAA, so an entry that was left alone can
// be told from one set to 0.
struct ByteListCase {
  std::string text;
  std::vector<std::uint8_t> expected;  // entries 0 ... 19
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ByteListCase.
void PrintTo(const ByteListCase& c, std::ostream* os) {
  *os << testing::CaseLabel(c.text);
}

class ParseByteListTest : public ::testing::TestWithParam<ByteListCase> {};

// Entries the text doesn't supply are expected as 0, not left at their old value.
std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> head) {
  head.resize(20, 0);
  return head;
}

TEST_P(ParseByteListTest, FillsTwentyEntries) {
  std::array<std::uint8_t, 40> table;
  table.fill(0xAA);
  ParseByteList(GetParam().text, 0, 19, table);
  EXPECT_EQ(std::vector<std::uint8_t>(table.begin(), table.begin() + 20), GetParam().expected)
      << "\"" << GetParam().text << "\"";
  for (std::size_t i = 20; i < table.size(); ++i) {
    EXPECT_EQ(table[i], 0xAA) << "entry " << i << " lies outside first ... last";
  }
}

// Values are kept modulo 256: 300 gives 300 - 256 = 44, and -1 gives 255. A space before the
// digits is accepted, but one after them turns the entry into 0, as letters do. Values past the
// twentieth are dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseByteListTest,
    ::testing::Values(ByteListCase{"0,1,2", Padded({0, 1, 2})}, ByteListCase{"", Padded({})},
                      ByteListCase{"300", Padded({44})}, ByteListCase{"10 ,11", Padded({0, 11})},
                      ByteListCase{"10, 11", Padded({10, 11})},
                      ByteListCase{"$40,0x41,x42", Padded({64, 65, 66})},
                      ByteListCase{"-1,256,257", Padded({255, 0, 1})},
                      ByteListCase{",,5", Padded({0, 0, 5})},
                      ByteListCase{"a,b,7", Padded({0, 0, 7})}, ByteListCase{"5,", Padded({5, 0})},
                      ByteListCase{
                          "00,01,02,03,04,05,06,07,08,09,10,11,12,13,14,15,16,17,18,19,20,21",
                          {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}}));

TEST(ParseByteList, FillsOnlyFirstToLast) {
  std::array<std::uint8_t, 10> table;
  table.fill(0xAA);
  ParseByteList("1,2,3,4", 3, 5, table);
  // Both ends count, so 3 to 5 takes three values and the 4 is dropped.
  const std::array<std::uint8_t, 10> expected = {0xAA, 0xAA, 0xAA, 1, 2, 3, 0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(table, expected);
}

TEST(ParseByteList, LastBeforeFirstChangesNothing) {
  std::array<std::uint8_t, 10> table;
  table.fill(0xAA);
  ParseByteList("1,2,3", 5, 4, table);
  EXPECT_EQ(std::count(table.begin(), table.end(), 0xAA), 10);
}

// The span ends the writing, whatever first and last say.
TEST(ParseByteList, NeverWritesBeyondTheTable) {
  std::array<std::uint8_t, 8> storage;
  storage.fill(0xAA);
  // The span covers only half the storage, so a write past its end lands in bytes the test can
  // still inspect.
  const std::span<std::uint8_t> table(storage.data(), 4);
  ParseByteList("1,2,3,4,5,6,7,8", 2, 255, table);
  const std::array<std::uint8_t, 8> expected = {0xAA, 0xAA, 1, 2, 0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(storage, expected);

  storage.fill(0xAA);
  // Here even the first index lies beyond the span's four entries.
  ParseByteList("9", 200, 255, table);
  EXPECT_EQ(std::count(storage.begin(), storage.end(), 0xAA), 8);
}

TEST(ParseByteList, FillsTheWholeRangeUpTo255) {
  std::array<std::uint8_t, 256> table;
  table.fill(0xAA);
  // With an inclusive end of 255, an 8-bit index could never step past the last entry.
  ParseByteList("7", 0, 255, table);
  EXPECT_EQ(table[0], 7);
  EXPECT_EQ(std::count(table.begin() + 1, table.end(), 0), 255);
}

}  // namespace
}  // namespace lcdbench
