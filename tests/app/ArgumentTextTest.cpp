// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line bytes through the option parser and back, valid UTF-8 or not.
#include <gtest/gtest.h>

#include <string>

#include "app/ArgumentText.h"

namespace lcdbench {
namespace {

struct BytesCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const BytesCase& c, std::ostream* os) {
  *os << c.name;
}

class ArgumentTextTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(ArgumentTextTest, ComesBackAsTheSameBytes) {
  EXPECT_EQ(EncodeArgument(DecodeArgument(GetParam().bytes)), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentTextTest,
    ::testing::Values(BytesCase{"Ascii", "plain.log"}, BytesCase{"Umlaut", "\xC3\xA4.log"},
                      BytesCase{"InvalidByte", "tr\xFF.log"}, BytesCase{"CutSequence", "cut\xC3"},
                      BytesCase{"EncodedSurrogate", "\xED\xA0\x80 x"},
                      BytesCase{"Overlong", "\xC0\xAF x"},
                      BytesCase{"InvalidAfterAPair", "\xF0\x9F\x98\x80\xFF"},
                      BytesCase{"PastUnicode", "\xF4\x90\x80\x80"},
                      BytesCase{"LoneContinuations", "\x80\x80"}, BytesCase{"Empty", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArgumentText, ValidUtf8ReadsAsItsCharacters) {
  EXPECT_EQ(DecodeArgument("\xC3\xA4\xF0\x9F\x98\x80"), QString::fromUtf8("ä😀"));
  EXPECT_EQ(DecodeArgument("a\xFF").size(), 2);
  // Text typed as such (from anywhere but the command line) encodes as UTF-8.
  EXPECT_EQ(EncodeArgument(QString::fromUtf8("ä")), "\xC3\xA4");
}

}  // namespace
}  // namespace lcdbench
