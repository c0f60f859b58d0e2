// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "settings/IniDocument.h"

namespace lcdbench {
namespace {

using namespace std::string_literals;

// Drives IniDocument with INI text held in memory, so no file on disk is involved. One table
// parses a text and compares a single Value result; a second applies a list of Set calls, compares
// the whole Text byte for byte and parses that text again. Separate tests cover the list of
// sections, damaged and very large input, and the choice of line ending. Lookups and edits find
// sections and keys by the same rules, so a change in parsing can show in both tables.
struct LookupCase {
  std::string name;
  std::string file;
  std::string section;
  std::string key;
  // std::nullopt means that the key was not found, which is not the same as an empty value: "k="
  // gives "".
  std::optional<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LookupCase. Without it a failure prints the raw bytes of the case.
void PrintTo(const LookupCase& c, std::ostream* os) {
  *os << c.name;
}

class IniLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookupTest, FindsWithTheProfileRules) {
  const IniDocument document(GetParam().file);
  const std::optional<std::string_view> value = document.Value(GetParam().section, GetParam().key);
  // The view is copied into an optional string so that both sides have one type and a missing key
  // stays distinct from an empty value.
  EXPECT_EQ(value ? std::optional<std::string>(std::string(*value)) : std::nullopt,
            GetParam().expected);
}

// In FirstSectionWins the lookup stops at [A], which has no k, and does not go on to [a], so the
// result is nullopt and not 2. In LastBracketCloses the name runs to the last bracket of "[A]]",
// which gives "A]". NulEndsValue needs the s suffix, since a plain literal would be cut at the NUL
// when it becomes a string, and its split literal keeps "\0" and "34" from joining into one octal
// escape.
INSTANTIATE_TEST_SUITE_P(
    Table, IniLookupTest,
    ::testing::Values(
        LookupCase{"Plain", "[A]\nk=v\n", "A", "k", "v"},
        LookupCase{"SectionCase", "[Common]\nLptAddress=1\n", "COMMON", "LPTADDRESS", "1"},
        LookupCase{"KeyCase", "[a]\nkEy=1\n", "A", "KEY", "1"},
        LookupCase{"Cp1252LetterCase", "[\xC4rger]\nk=1\n", "\xE4RGER", "K", "1"},
        LookupCase{"Trimmed", "[A]\n  k \t=  \t v w \t \n", "A", "k", "v w"},
        LookupCase{"EmptyValue", "[A]\nk=\n", "A", "k", ""},
        LookupCase{"FirstKeyWins", "[A]\nk=1\nK=2\n", "A", "k", "1"},
        LookupCase{"FirstSectionWins", "[A]\nx=1\n[a]\nk=2\n", "A", "k", std::nullopt},
        LookupCase{"OtherSection", "[A]\n[B]\nk=1\n", "A", "k", std::nullopt},
        LookupCase{"KeyBeforeAnySection", "k=1\n[A]\n", "A", "k", std::nullopt},
        LookupCase{"NoEqualsIsNoKey", "[A]\nk\nk=2\n", "A", "k", "2"},
        LookupCase{"Comment", "[A]\n;k=1\n", "A", ";k", std::nullopt},
        LookupCase{"IndentedHeader", "  [A]  \nk=1\n", "A", "k", "1"},
        LookupCase{"BlanksInsideBrackets", "[ A ]\nk=1\n", "A", "k", std::nullopt},
        LookupCase{"BlanksInsideBracketsKept", "[ A ]\nk=1\n", " A ", "k", "1"},
        LookupCase{"TextAfterHeader", "[A] ; note\nk=1\n", "A", "k", "1"},
        LookupCase{"LastBracketCloses", "[A]]\nk=1\n", "A]", "k", "1"},
        LookupCase{"OpenBracketOnlyIsNoHeader", "[A]\n[B\nk=1\n", "A", "k", "1"},
        LookupCase{"ValueWithEquals", "[A]\nk=a=b\n", "A", "k", "a=b"},
        LookupCase{"DoubleQuotes", "[A]\nk=\" x \"\n", "A", "k", " x "},
        LookupCase{"SingleQuotes", "[A]\nk='x'\n", "A", "k", "x"},
        LookupCase{"UnmatchedQuotes", "[A]\nk=\"x'\n", "A", "k", "\"x'"},
        LookupCase{"LoneQuote", "[A]\nk=\"\n", "A", "k", "\""},
        LookupCase{"Crlf", "[A]\r\nk=1\r\nm=2\r\n", "A", "m", "2"},
        LookupCase{"CrOnly", "[A]\rk=1\rm=2", "A", "m", "2"},
        LookupCase{"NoFinalNewline", "[A]\nk=1", "A", "k", "1"},
        LookupCase{"ByteOrderMark", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "1"},
        LookupCase{"NulEndsValue",
                   "[A]\nk=12\0"
                   "34\n"s,
                   "A", "k", "12"},
        LookupCase{"LoneEquals", "[A]\n=\nk=1\n", "A", "k", "1"},
        LookupCase{"EmptyKeyName", "[A]\n=5\n", "A", "", "5"}),
    [](const auto& info) { return info.param.name; });

TEST(IniDocument, ListsSectionsInFileOrderAsWritten) {
  const IniDocument document("[b]\n[ A ]\n[\xE4]\n; [C]\n[b]\n[]\n[D\n");
  std::vector<std::string> names;
  for (std::size_t i = 0; i < document.SectionCount(); ++i) {
    names.emplace_back(document.SectionName(i));
  }
  // The repeated [b] is listed twice and [] counts as a section with an empty name, while the
  // comment line and "[D" without its closing bracket give none.
  EXPECT_EQ(names, (std::vector<std::string>{"b", " A ", "\xE4", "b", ""}));
}

TEST(IniDocument, ReadsGarbageWithoutHarm) {
  std::string garbage;
  for (int i = 0; i < 200000; ++i) {
    // The fixed formula gives the same bytes on each run. The largest sum is about 1.58 billion,
    // still within int; from a count of roughly 271000 it would overflow.
    garbage.push_back(static_cast<char>((i * 7919 + i / 3) & 0xFF));
  }
  // The newline in front ends whatever line the garbage left open, so that [A] starts a line of
  // its own.
  const IniDocument document(garbage + "\n[A]\nk=1\n");
  EXPECT_EQ(document.Value("A", "k"), "1");
  EXPECT_EQ(document.Text(), document.OriginalBytes());
}

TEST(IniDocument, ReadsAHugeLineAndManySections) {
  std::string file = "[Big]\nk=" + std::string(10 * 1024 * 1024, 'x') + "\n";
  for (int i = 0; i < 100000; ++i) {
    file += "[S" + std::to_string(i) + "]\nv=" + std::to_string(i) + "\n";
  }
  const IniDocument document(file);
  ASSERT_EQ(document.SectionCount(), 100001u);
  EXPECT_EQ(document.Value("Big", "k")->size(), 10u * 1024 * 1024);
  // This is the last section of the file, asked for with the letter case of both names changed.
  EXPECT_EQ(document.Value("s99999", "V"), "99999");
}

struct SetCase {
  std::string name;
  std::string before;
  // Section, key and value of each Set call, applied in this order to one document.
  std::vector<std::tuple<std::string, std::string, std::string>> sets;
  std::string after;
};

void PrintTo(const SetCase& c, std::ostream* os) {
  *os << c.name;
}

class IniSetTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(IniSetTest, ChangesOnlyWhatItWrites) {
  IniDocument document(GetParam().before);
  for (const auto& [section, key, value] : GetParam().sets) {
    document.Set(section, key, value);
    EXPECT_EQ(document.Value(section, key), value) << section << "/" << key;
  }
  EXPECT_EQ(document.Text(), GetParam().after);
  // What was written reads back the same from the written bytes.
  const IniDocument reread(document.Text());
  // The comparison is with the edited document and not with the value in the table, because a
  // later Set may have replaced it: in SetTwiceKeepsLast the first entry wrote 1, but both entries
  // now read 2.
  for (const auto& [section, key, value] : GetParam().sets) {
    EXPECT_EQ(reread.Value(section, key), document.Value(section, key)) << section << "/" << key;
  }
}

// A new key goes below the last key line of its section, or below the header if there is none, so
// comments and blank lines that follow stay behind it. A replaced value loses its quotes and
// trailing blanks, but the key's spelling and the blanks around the equals sign stay. A missing
// section is appended after a blank line. In MixedChangesInOrder, B is set after [N] was appended
// and still lands in [C], below A=7.
INSTANTIATE_TEST_SUITE_P(
    Table, IniSetTest,
    ::testing::Values(
        SetCase{
            "NewFile", "", {{"COMMON", "A", "1"}, {"COMMON", "B", "2"}}, "[COMMON]\nA=1\nB=2\n"},
        SetCase{"ReplaceKeepsCrlf",
                "[C]\r\nA=1\r\nB=2\r\n",
                {{"c", "a", "9"}},
                "[C]\r\nA=9\r\nB=2\r\n"},
        SetCase{"ReplaceKeepsSpellingAndBlanks",
                "[C]\n  a  =  1  \n",
                {{"C", "A", "22"}},
                "[C]\n  a  =  22\n"},
        SetCase{"ReplaceEmptyValue", "[C]\nA=\nB=2\n", {{"C", "A", "5"}}, "[C]\nA=5\nB=2\n"},
        SetCase{"ReplaceQuoted", "[C]\nA=\"1\"\n", {{"C", "A", "5"}}, "[C]\nA=5\n"},
        SetCase{"ReplaceLastLineWithoutEnding", "[C]\nA=1", {{"C", "A", "5"}}, "[C]\nA=5"},
        SetCase{"ReplaceFirstOfTwo", "[C]\nA=1\nA=2\n", {{"C", "A", "5"}}, "[C]\nA=5\nA=2\n"},
        SetCase{"MissingKeyAfterLastKeyLine",
                "[C]\nA=1\n; note\n\n[D]\nx=1\n",
                {{"C", "B", "2"}, {"C", "E", "3"}},
                "[C]\nA=1\nB=2\nE=3\n; note\n\n[D]\nx=1\n"},
        SetCase{"MissingKeyInSectionWithoutKeys",
                "[C]\n; nothing\n[D]\n",
                {{"C", "B", "2"}},
                "[C]\nB=2\n; nothing\n[D]\n"},
        SetCase{"MissingKeyAfterLineWithoutEnding",
                "[C]\r\nA=1",
                {{"C", "B", "2"}},
                "[C]\r\nA=1\r\nB=2\r\n"},
        SetCase{"MissingKeyAfterHeaderWithoutEnding", "[C]", {{"C", "B", "2"}}, "[C]\nB=2\n"},
        SetCase{"MissingKeyCrOnly", "[C]\rA=1\r[D]\r", {{"C", "B", "2"}}, "[C]\rA=1\rB=2\r[D]\r"},
        SetCase{"MissingKeySkipsLineWithoutEquals",
                "[C]\nA=1\nstray\n",
                {{"C", "stray", "2"}},
                "[C]\nA=1\nstray=2\nstray\n"},
        SetCase{"FirstOfDuplicateSections",
                "[C]\nA=1\n[c]\nB=1\n",
                {{"C", "B", "2"}},
                "[C]\nA=1\nB=2\n[c]\nB=1\n"},
        SetCase{"MissingSectionAppendedCrlf",
                "[P]\r\nx=1\r\n",
                {{"C", "A", "1"}},
                "[P]\r\nx=1\r\n\r\n[C]\r\nA=1\r\n"},
        SetCase{"MissingSectionAfterNoFinalNewline",
                "[P]\nx=1",
                {{"C", "A", "1"}},
                "[P]\nx=1\n\n[C]\nA=1\n"},
        SetCase{"MixedChangesInOrder",
                "; top\n[P]\nx=1\n[C]\nA=1\n",
                {{"C", "A", "7"}, {"N", "K", "1"}, {"P", "y", "2"}, {"C", "B", "3"}},
                "; top\n[P]\nx=1\ny=2\n[C]\nA=7\nB=3\n\n[N]\nK=1\n"},
        SetCase{"SetTwiceKeepsLast", "[C]\n", {{"C", "A", "1"}, {"C", "a", "2"}}, "[C]\nA=2\n"}),
    [](const auto& info) { return info.param.name; });

TEST(IniDocument, LineEndingIsTheFirstLines) {
  EXPECT_EQ(IniDocument("").LineEnding(), "\n");
  EXPECT_EQ(IniDocument("[A]").LineEnding(), "\n");
  EXPECT_EQ(IniDocument("[A]\r\nk=1\n").LineEnding(), "\r\n");
  // The first line ends in a CR with no LF after it, so the later CRLF does not count. A text
  // without any line break gives LF, as the two checks above show.
  EXPECT_EQ(IniDocument("[A]\rk=1\r\n").LineEnding(), "\r");
  EXPECT_EQ(IniDocument("[A]\nk=1\r\n").LineEnding(), "\n");
}

}  // namespace
}  // namespace lcdbench
