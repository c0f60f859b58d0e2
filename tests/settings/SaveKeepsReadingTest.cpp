// SPDX-License-Identifier: GPL-3.0-or-later
// A save changes only the lines it owns: new lines never fuse with the line
// endings around them, and the rewritten values never change how the rest of
// the file reads. Both were found by fuzzing the save.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "settings/IniDocument.h"
#include "settings/Settings.h"
#include "tests/settings/CaseLabel.h"
#include "tests/settings/TempFolder.h"

namespace lcdbench {
namespace {

struct MixedEndingCase {
  std::string before;
  std::tuple<std::string, std::string, std::string> set;
  std::string after;
};

void PrintTo(const MixedEndingCase& c, std::ostream* os) {
  *os << testing::CaseLabel(c.before);
}

class MixedLineEndingTest : public ::testing::TestWithParam<MixedEndingCase> {};

// In a file of mixed endings the file's own ending (its first line's) next to
// a lone CR or before an LF would make one CRLF of two line breaks.
TEST_P(MixedLineEndingTest, NewLinesEndAsTheLineBeforeThem) {
  IniDocument document(GetParam().before);
  const auto& [section, key, value] = GetParam().set;
  document.Set(section, key, value);
  EXPECT_EQ(document.Text(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MixedLineEndingTest,
    ::testing::Values(
        // The last line ends in a lone CR, the file in LF: the blank line
        // before the new section is kept apart from that CR.
        MixedEndingCase{"[P]\nx=1\r", {"C", "A", "1"}, "[P]\nx=1\r\r[C]\rA=1\r"},
        // A file of CR lines whose last key line ends in LF, followed by a
        // blank LF line: the new key must not swallow that blank line.
        MixedEndingCase{"[C]\rA=1\n\n[D]\r", {"C", "B", "2"}, "[C]\rA=1\nB=2\n\n[D]\r"},
        // Uniform files keep their one ending.
        MixedEndingCase{"[P]\r\nx=1\r\n", {"C", "A", "1"}, "[P]\r\nx=1\r\n\r\n[C]\r\nA=1\r\n"}));

struct EncodingCase {
  std::string file;
  std::vector<std::string> displayTypes;  // as read, in Windows-1252
  std::string text1;                      // Text1 of the first display type
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
  *os << testing::CaseLabel(c.file);
}

class SaveKeepsEncodingTest : public ::testing::TestWithParam<EncodingCase> {
 protected:
  void Load() {
    LoadedSettings loaded = LoadSettings(file_, &Utf8ToCp1252);
    port_ = loaded.Port;
    userChars_ = loaded.UserChars;
    displayTypes_ = std::move(loaded.DisplayTypes);
    profile_ = std::move(loaded.Profile);
  }

  testing::TempFolder folder_;
  std::filesystem::path file_ = folder_ / "lcdbench.INI";
  PortSettings port_;
  UserCharSet userChars_{};
  std::vector<std::string> displayTypes_;
  DisplayProfile profile_;
};

// The values the program writes are no part of the choice between UTF-8 and
// Windows-1252: a save replaces them, and the names and texts of the profiles
// must read the same before and after it.
TEST_P(SaveKeepsEncodingTest, NamesAndTextsReadTheSameAfterASave) {
  testing::WriteBytes(file_, GetParam().file);
  for (int pass = 0; pass < 2; ++pass) {
    Load();
    EXPECT_EQ(displayTypes_, GetParam().displayTypes) << "pass " << pass;
    ASSERT_FALSE(displayTypes_.empty());
    EXPECT_EQ(LoadDisplayType(file_, displayTypes_[0], &Utf8ToCp1252).Texts[0], GetParam().text1)
        << "pass " << pass;
    SaveSettings(file_, port_, userChars_);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SaveKeepsEncodingTest,
                         ::testing::Values(
                             // UTF-8 names and texts; the only byte that is not UTF-8 is in a
                             // value the save rewrites.
                             EncodingCase{"[COMMON]\nLPTBIDIR=\xFF\n[Gr\xC3\xB6\xC3\x9F"
                                          "e]\nText1=K\xC3\xB6ln\n",
                                          {"Gr\xF6\xDF"
                                           "e"},
                                          "K\xF6ln"},
                             EncodingCase{"[UserdefChars]\nCHAR3_ROW7=\xE4\n[Gr\xC3\xB6\xC3\x9F"
                                          "e]\nText1=K\xC3\xB6ln\n",
                                          {"Gr\xF6\xDF"
                                           "e"},
                                          "K\xF6ln"},
                             // Windows-1252 elsewhere in the file still makes it Windows-1252.
                             EncodingCase{"; Gr\xFC\xDF"
                                          "e\n[COMMON]\nLPTBIDIR=\xFF\n[Gr\xC3\xB6\xC3\x9F"
                                          "e]\nText1=K\xC3\xB6ln\n",
                                          {"Gr\xC3\xB6\xC3\x9F"
                                           "e"},
                                          "K\xC3\xB6ln"}));

}  // namespace
}  // namespace lcdbench
