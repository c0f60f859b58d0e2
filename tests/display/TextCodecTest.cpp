// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "display/TextCodec.h"
#include "tests/display/Printable.h"

namespace lcdbench {
namespace {

using namespace std::string_literals;

// Converts text between Windows-1252 and UTF-8 in both directions and checks which byte strings
// count as valid UTF-8. From Windows-1252 nothing is lost: each of the 256 bytes comes back as
// itself. From UTF-8 a character without a code, or an ill-formed piece, becomes a question mark.
// Tables hold the known pairs and the replacements, and the last tests repeat both kinds on ten
// megabytes.
TEST(TextCodec, EveryByteSurvivesTheRoundTrip) {
  // The counter is an int because an eight-bit one could never pass 0xFF and end the loop.
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const std::string cp1252(1, static_cast<char>(byte));
    const std::string utf8 = Cp1252ToUtf8(cp1252);
    EXPECT_TRUE(IsValidUtf8(utf8)) << "byte " << byte;
    // U+FFFD is itself valid UTF-8, so the check above would not notice a byte turned into the
    // replacement character.
    EXPECT_NE(utf8, "\xEF\xBF\xBD") << "byte " << byte;
    EXPECT_EQ(Utf8ToCp1252(utf8), cp1252) << "byte " << byte;
  }
}

struct CodecCase {
  std::string cp1252;
  std::string utf8;
};

// googletest finds this by the type's namespace and uses it to show the parameter. Printable keeps
// control bytes and bytes that are not UTF-8 legible.
void PrintTo(const CodecCase& c, std::ostream* out) {
  *out << Printable(c.cp1252);
}

class KnownCharacters : public testing::TestWithParam<CodecCase> {};

TEST_P(KnownCharacters, BothDirections) {
  EXPECT_EQ(Cp1252ToUtf8(GetParam().cp1252), GetParam().utf8);
  EXPECT_EQ(Utf8ToCp1252(GetParam().utf8), GetParam().cp1252);
}

// The s suffix on "a\0b" keeps the bytes after the NUL, which a plain C string would lose.
INSTANTIATE_TEST_SUITE_P(Cases, KnownCharacters,
                         testing::Values(CodecCase{"", ""}, CodecCase{"abc", "abc"},
                                         CodecCase{"a\0b"s, "a\0b"s},        // NUL is text too
                                         CodecCase{"\x80", "\xE2\x82\xAC"},  // euro
                                         CodecCase{"\x9F", "\xC5\xB8"},      // Y diaeresis
                                         CodecCase{"\xA0", "\xC2\xA0"},      // no-break space
                                         CodecCase{"\xE4\xF6\xFC\xDF",
                                                   "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
                                         CodecCase{"Gr\xFC\xDF"
                                                   "e \x84"
                                                   "a\x93",
                                                   "Gr\xC3\xBC\xC3\x9F"
                                                   "e \xE2\x80\x9E"
                                                   "a\xE2\x80\x9C"}));

TEST(TextCodec, UndefinedBytesTravelAsTheirC1ControlsBothWays) {
  // The literal is split because a \x escape takes as many hex digits as follow: without the
  // break, the 'b' after \x81 would be read as part of the number.
  const std::string cp1252 =
      "a\x81"
      "b\x8D\x8F\x90\x9D"
      "c";
  // Each undefined byte becomes the code point of the same number: 0x81 is U+0081, in UTF-8 C2 81.
  const std::string utf8 =
      "a\xC2\x81"
      "b\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"
      "c";
  EXPECT_EQ(Cp1252ToUtf8(cp1252), utf8);
  EXPECT_EQ(Utf8ToCp1252(utf8), cp1252);
}

TEST(TextCodec, OtherC1ControlsHaveNoCode) {
  // U+0080 and U+009F are not the bytes 0x80 (euro) and 0x9F (Y diaeresis).
  EXPECT_EQ(Utf8ToCp1252("\xC2\x80\xC2\x9F"), "??");
}

struct QuestionMarkCase {
  const char* what;
  std::string utf8;
  std::string cp1252;
};

void PrintTo(const QuestionMarkCase& c, std::ostream* out) {
  *out << c.what;
}

// Tested in one direction only, since a question mark doesn't tell what it stood for.
class WithoutWindows1252Code : public testing::TestWithParam<QuestionMarkCase> {};

TEST_P(WithoutWindows1252Code, BecomesQuestionMark) {
  EXPECT_EQ(Utf8ToCp1252(GetParam().utf8), GetParam().cp1252);
}

// A well-formed character counts as one question mark, whatever its length. In ill-formed input, a
// sequence that began correctly and broke off counts once: E2 82 before 'A' gives one, and 'A' is
// kept. A byte that can't continue what came before counts by itself: C0 never starts a character,
// so C0 AF gives two, and 80 can't follow E0, so E0 80 AF gives three.
INSTANTIATE_TEST_SUITE_P(
    Utf8, WithoutWindows1252Code,
    testing::Values(QuestionMarkCase{"A macron", "x\xC4\x80y", "x?y"},
                    QuestionMarkCase{"emoji", "\xF0\x9F\x98\x80!", "?!"},
                    QuestionMarkCase{"replacement char", "\xEF\xBF\xBD", "?"},
                    QuestionMarkCase{"C1 control U+0085", "\xC2\x85", "?"},
                    QuestionMarkCase{"several in a row", "\xC4\x80\xC4\x81\xE2\x82\xAC", "??\x80"},
                    QuestionMarkCase{"stray continuation", "a\x80z", "a?z"},
                    QuestionMarkCase{"byte FF", "\xFF", "?"},
                    QuestionMarkCase{"truncated at end", "ab\xC3", "ab?"},
                    QuestionMarkCase{"truncated three-byte",
                                     "\xE2\x82"
                                     "A",
                                     "?A"},
                    QuestionMarkCase{"truncated four-byte at end", "\xF0\x9F\x98", "?"},
                    QuestionMarkCase{"lead then ASCII", "\xC3(", "?("},
                    QuestionMarkCase{"overlong slash", "\xC0\xAF", "??"},
                    QuestionMarkCase{"overlong three-byte", "\xE0\x80\xAF", "???"},
                    QuestionMarkCase{"surrogate", "\xED\xA0\x80", "???"},
                    QuestionMarkCase{"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
                    QuestionMarkCase{"invalid between valid", "\xC3\xA4\xFE\xC3\xBC", "\xE4?\xFC"},
                    // Characters that show nothing of their own are characters all
                    // the same: each is one "?", also where iconv drops them (glibc
                    // drops the tag characters, U+E0000 ... U+E007F, silently).
                    QuestionMarkCase{"tag A U+E0041", "\xF3\xA0\x81\x81", "?"},
                    QuestionMarkCase{"ill-formed, then U+E0000", "\x80\x80\xF3\xA0\x80\x80", "???"},
                    QuestionMarkCase{"cancel tag U+E007F",
                                     "a\xF3\xA0\x81\xBF"
                                     "b",
                                     "a?b"},
                    QuestionMarkCase{"flag with tags",
                                     "\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2"
                                     "\xF3\xA0\x81\xBF",
                                     "????"},
                    QuestionMarkCase{"variation selector 16", "\xE2\x9D\xA4\xEF\xB8\x8F", "??"},
                    QuestionMarkCase{"variation selector 17 U+E0100", "x\xF3\xA0\x84\x80", "x?"},
                    QuestionMarkCase{"zero width joiner",
                                     "a\xE2\x80\x8D"
                                     "b",
                                     "a?b"},
                    QuestionMarkCase{"byte order mark",
                                     "\xEF\xBB\xBF"
                                     "ok",
                                     "?ok"}));

// A soft hyphen shows nothing either, but has a code: 0xAD.
TEST(TextCodec, TheSoftHyphenKeepsItsCode) {
  EXPECT_EQ(Utf8ToCp1252("Dis\xC2\xADplay"), "Dis\xADplay");
}

TEST(IsValidUtf8, AcceptsWellFormedOnly) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("plain"));
  // Lengths two, three and four, ending with U+10FFFF, the highest code point there is.
  EXPECT_TRUE(IsValidUtf8("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"));
  EXPECT_TRUE(IsValidUtf8("\xED\x9F\xBF\xEE\x80\x80"));  // either side of the surrogates
  // Several of these lie just past a limit: C1 BF would be U+007F in two bytes, E0 9F BF U+07FF in
  // three and F0 8F BF BF U+FFFF in four, each longer than needed, and F4 90 80 80 would be
  // U+110000.
  for (const char* bad :
       {"\x80", "\xC3", "\xC0\xAF", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "ok\xE2\x82"}) {
    EXPECT_FALSE(IsValidUtf8(bad)) << testing::PrintToString(std::string(bad));
  }
}

TEST(TextCodec, TenMegabytesBothWays) {
  // ä, euro, x, and an undefined byte, which iconv refuses both ways.
  const std::string unit = "\xE4\x80x\x81";
  std::string cp1252;
  cp1252.reserve(10'000'000);
  // The unit has four bytes, so the loop stops at exactly 10,000,000 bytes, or 2,500,000 whole
  // units.
  while (cp1252.size() < 10'000'000) {
    cp1252 += unit;
  }
  const std::size_t units = cp1252.size() / unit.size();
  const std::string utf8 = Cp1252ToUtf8(cp1252);
  // In UTF-8 the four characters take 2, 3, 1 and 2 bytes, eight a unit, so the text doubles to
  // 20,000,000 bytes. The first and last eight bytes are then checked as whole units.
  ASSERT_EQ(utf8.size(), units * (2 + 3 + 1 + 2));
  EXPECT_EQ(utf8.substr(0, 8), "\xC3\xA4\xE2\x82\xACx\xC2\x81");
  EXPECT_EQ(utf8.substr(utf8.size() - 8), "\xC3\xA4\xE2\x82\xACx\xC2\x81");

  const std::string back = Utf8ToCp1252(utf8);
  // Compared inside EXPECT_TRUE so that a failure doesn't print both ten-megabyte strings, as
  // EXPECT_EQ would try to.
  EXPECT_TRUE(back == cp1252);
}

TEST(TextCodec, TenMegabytesOfInvalidUtf8) {
  const std::string invalid(10'000'000, '\xFF');
  // FF can neither start nor continue a character, so each byte gives its own question mark and
  // the length stays the same.
  EXPECT_TRUE(Utf8ToCp1252(invalid) == std::string(invalid.size(), '?'));
}

}  // namespace
}  // namespace lcdbench
