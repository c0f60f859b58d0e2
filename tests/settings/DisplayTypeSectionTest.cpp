// SPDX-License-Identifier: GPL-3.0-or-later
// Display types saved and deleted from the program: one section written at
// once, every other byte of the file kept.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "display/ModuleLayouts.h"
#include "settings/DisplayTypeSection.h"
#include "settings/Settings.h"
#include "tests/settings/CaseLabel.h"
#include "tests/settings/SameProfile.h"
#include "tests/settings/TempFolder.h"

namespace lcdbench {
namespace {

using testing::ExpectSameProfile;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// The lines a save writes for `profile`, ending in `eol`.
std::string SectionKeys(const DisplayProfile& profile, const std::string& eol) {
  // The tests compare whole files byte for byte, so the order here has to be the order in which a
  // save adds missing keys: the three numbers, then all CharAdr, all CharCtrl and all Text keys.
  std::string keys = "TxtResX=" + std::to_string(profile.TxtResX) + eol +
                     "TxtResY=" + std::to_string(profile.TxtResY) + eol +
                     "DispInit=" + std::to_string(profile.DispInit) + eol;
  // Keys count from 1, table rows from 0, and a row holds 20 positions: k = 2 gives CharAdr3 from
  // positions 40 to 59. Addresses are padded to two digits.
  for (int k = 0; k < 8; ++k) {
    keys += "CharAdr" + std::to_string(k + 1) + "=" +
            FormatByteList(profile.CharAdr, 20 * k, 20, 2) + eol;
  }
  // Same rows as above, but with a width of 1, so a 0 is written as "0" and not "00".
  for (int k = 0; k < 8; ++k) {
    keys += "CharCtrl" + std::to_string(k + 1) + "=" +
            FormatByteList(profile.CharCtrl, 20 * k, 20, 1) + eol;
  }
  // Texts go through QuotedValue, since outer blanks would otherwise not survive being read back.
  for (int k = 0; k < 8; ++k) {
    keys += "Text" + std::to_string(k + 1) + "=" + QuotedValue(profile.Texts[k]) + eol;
  }
  return keys;
}

// A profile that differs from the built-in one. DispInit 0x38 appears in the file as decimal 56,
// and the second text has blanks at both ends so that a save has to quote it.
DisplayProfile Profile16x2(const std::string& name) {
  DisplayProfile profile;
  profile.DisplayType = name;
  profile.DispInit = 0x38;
  ApplyModuleLayout(ModuleLayout::L16x2, profile);
  profile.Texts[0] = "Hallo";
  profile.Texts[1] = "  zwei Blanks  ";
  return profile;
}

class DisplayTypeSectionTest : public ::testing::Test {
 protected:
  // Must stay declared before file_: members are initialised in declaration order, and file_ is
  // built from the folder's path.
  TempFolder folder_;
  std::filesystem::path file_ = folder_ / "lcdbench.INI";
};

// The built-in tables come out exactly as the defaults of the settings file
// write them.
TEST_F(DisplayTypeSectionTest, ListsAreWrittenAsTheDefaults) {
  // The offsets pick whole rows: 20 is the start of CharAdr2, 100 of CharAdr6 and 40 of CharCtrl3.
  const DisplayProfile builtIn = BuiltInProfile();
  EXPECT_EQ(FormatByteList(builtIn.CharAdr, 20, 20, 2),
            "20,21,22,23,24,25,26,64,65,66,67,68,69,70,71,72,73,74,75,76");
  EXPECT_EQ(FormatByteList(builtIn.CharAdr, 100, 20, 2),
            "83,84,85,86,87,88,89,90,00,00,00,00,00,00,00,00,00,00,00,00");
  EXPECT_EQ(FormatByteList(builtIn.CharCtrl, 40, 20, 1), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1,1,1,1,1");
  // The width is a minimum, not a cut: 255 keeps its three digits, 7 becomes "07", and the
  // untouched third position "00".
  PositionTable wide{};
  wide[0] = 255;
  wide[1] = 7;
  EXPECT_EQ(FormatByteList(wide, 0, 3, 2), "255,07,00");
}

TEST_F(DisplayTypeSectionTest, NewSectionGoesAtTheEndWithEveryKey) {
  // The file already ends in a line end, so the save adds one empty line between the old content
  // and the new header.
  WriteBytes(file_, "[COMMON]\nLPTADDRESS=888\n");
  DisplayProfile profile = BuiltInProfile();
  profile.DisplayType = "Neu";
  // The third argument names the section to write over. Empty means the type is new and its
  // section is added at the end.
  SaveDisplayType(file_, profile, "", &Utf8ToCp1252);
  EXPECT_EQ(ReadBytes(file_), "[COMMON]\nLPTADDRESS=888\n\n[Neu]\n" + SectionKeys(profile, "\n"));
  // The built-in texts: the first keeps its leading blank in quotes.
  EXPECT_NE(ReadBytes(file_).find("Text1=\" #3#1 Kavrek RERIVAZERO\"\n"), std::string::npos);
  // Row 3 covers positions 40 to 59. Its addresses start again at 00 at position 54, the same
  // place where CharCtrl3 changes from 0 to 1.
  EXPECT_NE(ReadBytes(file_).find(
                "CharAdr3=77,78,79,80,81,82,83,84,85,86,87,88,89,90,00,01,02,03,04,05\n"),
            std::string::npos);
}

// Without earlier content there is no separating empty line: the header is the first byte of the
// file.
TEST_F(DisplayTypeSectionTest, NoFileYetGetsJustTheSection) {
  const DisplayProfile profile = Profile16x2("16x2");
  SaveDisplayType(file_, profile, "", &Utf8ToCp1252);
  EXPECT_EQ(ReadBytes(file_), "[16x2]\n" + SectionKeys(profile, "\n"));
  EXPECT_EQ(ListDisplayTypes(file_, &Utf8ToCp1252), std::vector<std::string>{"16x2"});
}

// An empty `file` means that no file is created before the save, not that an empty one is.
struct RoundTripCase {
  std::string label;
  std::string file;  // what the file holds before
  DisplayProfile profile;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
  *os << c.label;
}

// Values chosen to expose mix-ups: addresses fall and CharCtrl cycles through 0, 1 and 2, so
// position 3 holds 252 and 0, position 4 holds 251 and 1. A row written or read at a wrong offset
// shows up as a difference.
DisplayProfile Odd() {
  DisplayProfile profile;
  profile.DisplayType = "\xC4nderung \xB5";  // "Änderung µ" in Windows-1252
  profile.TxtResX = 20;
  profile.TxtResY = 8;
  profile.DispInit = 0xFF;
  for (int p = 0; p < kTablePositions; ++p) {
    profile.CharAdr[p] = static_cast<std::uint8_t>(255 - p);
    profile.CharCtrl[p] = static_cast<std::uint8_t>(p % 3);
  }
  // Each text strains the value syntax in its own way: already quoted, an unmatched quote, a lone
  // blank, empty, non-ASCII letters, the signs = and ; inside, and a lone tab.
  profile.Texts = {"\"in Anf\xFChrung\"", "'halb", " ", "", "\xE4\xF6\xFC\xDF", "a=b;c", "\t", "x"};
  return profile;
}

// The profile is always in Windows-1252, while the files differ: one holds UTF-8 names, one single
// Windows-1252 bytes with CRLF. The same Odd() profile must survive both. The lambda is called on
// the spot to rename a copy of the built-in profile.
std::vector<RoundTripCase> RoundTripCases() {
  return {
      {"NoFile", "", Profile16x2("Modul")},
      {"Utf8File", "[COMMON]\nDISPLAYTYPE=Gr\xC3\xB6\xC3\x9F\n[Gr\xC3\xB6\xC3\x9F]\nTxtResX=8\n",
       Odd()},
      {"Cp1252File", "[COMMON]\r\n[Gr\xF6\xDF]\r\nText1=\xE4\r\n", Odd()},
      {"BuiltIn", "; nur ein Kommentar\n",
       [] {
         DisplayProfile p = BuiltInProfile();
         p.DisplayType = "Kopie";
         return p;
       }()},
  };
}

class DisplayTypeRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {
 protected:
  TempFolder folder_;
  std::filesystem::path file_ = folder_ / "lcdbench.INI";
};

TEST_P(DisplayTypeRoundTripTest, SaveThenLoadGivesTheSameProfile) {
  if (!GetParam().file.empty()) {
    WriteBytes(file_, GetParam().file);
  }
  const DisplayProfile& profile = GetParam().profile;
  // The list and the other profiles are taken before the save, so the checks below compare against
  // what the untouched file gave.
  const std::vector<std::string> before = ListDisplayTypes(file_, &Utf8ToCp1252);
  std::vector<DisplayProfile> others;
  for (const std::string& name : before) {
    others.push_back(LoadDisplayType(file_, name, &Utf8ToCp1252));
  }
  SaveDisplayType(file_, profile, "", &Utf8ToCp1252);
  ExpectSameProfile(LoadDisplayType(file_, profile.DisplayType, &Utf8ToCp1252), profile);
  std::vector<std::string> expected = before;
  // A new section goes to the end of the file, so its name comes last in the list.
  expected.push_back(profile.DisplayType);
  EXPECT_EQ(ListDisplayTypes(file_, &Utf8ToCp1252), expected);

  // The other sections read as before: saving did not change the file's
  // encoding.
  for (const DisplayProfile& other : others) {
    ExpectSameProfile(LoadDisplayType(file_, other.DisplayType, &Utf8ToCp1252), other);
  }
  // Saving again changes no byte.
  const std::string once = ReadBytes(file_);
  // This time the type's own name is passed, so its existing section is written over rather than a
  // second one added.
  SaveDisplayType(file_, profile, profile.DisplayType, &Utf8ToCp1252);
  EXPECT_EQ(ReadBytes(file_), once);
}

INSTANTIATE_TEST_SUITE_P(Files, DisplayTypeRoundTripTest, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& info) { return info.param.label; });

// A file as people write it: CRLF, comments, blank lines, unknown keys,
// a key the program does not own in the section it writes.
const std::string kHandWritten =
    "; lcdbench\r\n"
    "[COMMON]\r\n"
    "LPTADDRESS=$378\r\n"
    "\r\n"
    "; der erste\r\n"
    "[Erster]\r\n"
    "TxtResX=20\r\n"
    "\r\n"
    "; das Modul auf dem Tisch\r\n"
    "[Tisch]\r\n"
    "txtresx = 16\r\n"
    "; Kommentar mitten drin\r\n"
    "Hersteller=Kavrek\r\n"
    "Text1=alt\r\n"
    "\r\n"
    "\r\n"
    "; der letzte\r\n"
    "[Letzter]\r\n"
    "TxtResY=1";

// The expected file is built from three pieces: everything up to the old Text1 line, the new Text1
// line followed by the keys the section lacked, and the untouched rest, starting with the
// section's blank lines.
TEST_F(DisplayTypeSectionTest, WritingASectionKeepsEveryOtherByte) {
  WriteBytes(file_, kHandWritten);
  DisplayProfile profile = Profile16x2("Tisch");
  SaveDisplayType(file_, profile, "Tisch", &Utf8ToCp1252);

  // Existing keys keep their line and spelling; missing ones follow the
  // section's last key.
  std::string keys = SectionKeys(profile, "\r\n");
  // TxtResX is already in the section as "txtresx = 16" and has the right value, so only the keys
  // from TxtResY on are missing.
  const std::string tail = keys.substr(keys.find("TxtResY="));
  std::string expectedTail = tail;
  const std::string text1 = "Text1=Hallo\r\n";
  // Text1 exists too and is replaced where it stands, so it must not appear again among the added
  // keys.
  expectedTail.erase(expectedTail.find(text1), text1.size());
  const std::size_t oldText = kHandWritten.find("Text1=alt\r\n");
  // 11 is the length of "Text1=alt" with its CRLF, so the rest begins right after the old line.
  const std::string expected = kHandWritten.substr(0, oldText) + "Text1=Hallo\r\n" + expectedTail +
                               kHandWritten.substr(oldText + 11);
  EXPECT_EQ(ReadBytes(file_), expected);
  ExpectSameProfile(LoadDisplayType(file_, "Tisch", &Utf8ToCp1252), profile);
}

TEST_F(DisplayTypeSectionTest, RenamingKeepsTheSectionInItsPlace) {
  WriteBytes(file_, kHandWritten);
  DisplayProfile profile = LoadDisplayType(file_, "Erster", &Utf8ToCp1252);
  profile.DisplayType = "ERSTER neu";
  SaveDisplayType(file_, profile, "erster", &Utf8ToCp1252);  // found without regard to case
  const std::string bytes = ReadBytes(file_);
  // The missing keys follow TxtResX=20 directly, before the blank line and the next section's
  // comment. TxtResY=4 was not in the file and comes from the loaded profile.
  EXPECT_TRUE(
      bytes.starts_with("; lcdbench\r\n[COMMON]\r\nLPTADDRESS=$378\r\n\r\n; der erste\r\n[ERSTER "
                        "neu]\r\nTxtResX=20\r\n"
                        "TxtResY=4\r\n"));
  EXPECT_NE(bytes.find("\r\n\r\n; das Modul auf dem Tisch\r\n[Tisch]\r\ntxtresx = 16\r\n"),
            std::string::npos);
  EXPECT_EQ(ListDisplayTypes(file_, &Utf8ToCp1252),
            (std::vector<std::string>{"ERSTER neu", "Tisch", "Letzter"}));
  ExpectSameProfile(LoadDisplayType(file_, "ERSTER neu", &Utf8ToCp1252), profile);
}

// DISPLAYTYPE=GROSS loads [Gross]: saving that type unchanged keeps the
// header as written.
TEST_F(DisplayTypeSectionTest, AnUnchangedNameKeepsTheHeadersLetterCase) {
  WriteBytes(file_, "[Gross]\nTxtResX=40\n");
  DisplayProfile profile = LoadDisplayType(file_, "GROSS", &Utf8ToCp1252);
  profile.TxtResY = 2;
  SaveDisplayType(file_, profile, "GROSS", &Utf8ToCp1252);
  EXPECT_TRUE(ReadBytes(file_).starts_with("[Gross]\nTxtResX=40\nTxtResY=2\n"));
  EXPECT_EQ(ListDisplayTypes(file_, &Utf8ToCp1252), std::vector<std::string>{"Gross"});
  // Changed by the user, if only in letter case, it is written.
  profile.DisplayType = "GrOSS";
  // The third argument still finds [Gross] without regard to case, but DisplayType now differs
  // from it, so the header is rewritten.
  SaveDisplayType(file_, profile, "GROSS", &Utf8ToCp1252);
  EXPECT_EQ(ListDisplayTypes(file_, &Utf8ToCp1252), std::vector<std::string>{"GrOSS"});
}

struct DeleteCase {
  std::string label;
  std::string name;
  std::string before;
  std::string after;
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
  *os << c.label;
}

class DeleteDisplayTypeTest : public ::testing::TestWithParam<DeleteCase> {
 protected:
  TempFolder folder_;
  std::filesystem::path file_ = folder_ / "lcdbench.INI";
};

// Comparing the whole file checks both that the section is gone and that nothing around it moved.
TEST_P(DeleteDisplayTypeTest, RemovesExactlyThatSectionsLines) {
  WriteBytes(file_, GetParam().before);
  EXPECT_TRUE(DeleteDisplayType(file_, GetParam().name, &Utf8ToCp1252));
  EXPECT_EQ(ReadBytes(file_), GetParam().after);
}

// A section reaches from its header through its trailing blank lines, and a comment directly
// before the next header belongs to that next section. The last two rows pass the same
// Windows-1252 name in lower case and must find the upper-case header in either file encoding.
INSTANTIATE_TEST_SUITE_P(
    Files, DeleteDisplayTypeTest,
    ::testing::Values(
        // Its comment inside goes, the comment before the next section and
        // the comment before its own header stay.
        DeleteCase{"Middle", "tisch", kHandWritten,
                   "; lcdbench\r\n[COMMON]\r\nLPTADDRESS=$378\r\n\r\n; der erste\r\n[Erster]\r\n"
                   "TxtResX=20\r\n\r\n; das Modul auf dem Tisch\r\n; der letzte\r\n[Letzter]\r\n"
                   "TxtResY=1"},
        DeleteCase{"LastWithoutLineEnd", "Letzter", kHandWritten,
                   kHandWritten.substr(0, kHandWritten.find("[Letzter]"))},
        DeleteCase{"First", "A", "[A]\nx=1\n\n[B]\ny=2\n", "[B]\ny=2\n"},
        DeleteCase{"HeaderOnly", "A", "[A]\n  \t\n[B]\n", "[B]\n"},
        // Of two sections of one name, the one that is read.
        DeleteCase{"Duplicate", "a", "[A]\nx=1\n[a]\nx=2\n", "[a]\nx=2\n"},
        DeleteCase{"Cp1252Name", "Gr\xF6\xDF", "[X]\n[GR\xD6\xDF]\nx=1\n", "[X]\n"},
        DeleteCase{"Utf8Name", "Gr\xF6\xDF", "[X]\n[GR\xC3\x96\xC3\x9F]\nx=1\n", "[X]\n"}),
    [](const auto& info) { return info.param.label; });

TEST_F(DisplayTypeSectionTest, DeletingANameTheFileLacksWritesNothing) {
  WriteBytes(file_, "[A]\nx=1\n");
  std::filesystem::permissions(file_, std::filesystem::perms(0640));
  // Taken after the setup has finished. A rewrite with identical content would pass the byte
  // comparison but would change this time.
  const auto before = std::filesystem::last_write_time(file_);
  EXPECT_FALSE(DeleteDisplayType(file_, "B", &Utf8ToCp1252));
  EXPECT_FALSE(DeleteDisplayType(file_, "COMMON", &Utf8ToCp1252));
  EXPECT_EQ(ReadBytes(file_), "[A]\nx=1\n");
  EXPECT_EQ(std::filesystem::last_write_time(file_), before);
}

// A write that stops half way (as on a full disk); the file size limit
// applies to root too.
std::string MessageWithSmallFileLimit(const std::function<void()>& save) {
  // Runs `save` under a lowered file size limit and returns the error text, or "saved" if nothing
  // was thrown, so that an unexpected success fails the caller's comparison.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // kHandWritten alone has 221 bytes, so any full copy of it goes over this limit. Only the soft
  // limit is lowered, because an unprivileged process could not raise the hard one again.
  small.rlim_cur = 200;
  // By default SIGXFSZ ends the process. Ignored, the write fails with EFBIG instead, and the save
  // can report it. This has to come before the limit is set.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  std::string message = "saved";
  try {
    save();
  } catch (const SettingsWriteError& error) {
    message = "nach " + error.File().string() + " kann nicht geschrieben werden";
  }
  // Limit and signal action apply to the whole process and would affect later tests. The limit is
  // lifted first, so the default action never meets the small limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  return message;
}

TEST_F(DisplayTypeSectionTest, AFailingSaveLeavesTheFileAsItWas) {
  WriteBytes(file_, kHandWritten);
  // The file is written before the limit applies, so only the save itself can fail. The message
  // must name the settings file, not a temporary one.
  const std::string message = MessageWithSmallFileLimit(
      [this] { SaveDisplayType(file_, Profile16x2("Neu"), "", &Utf8ToCp1252); });
  EXPECT_EQ(message, "nach " + file_.string() + " kann nicht geschrieben werden");
  EXPECT_EQ(ReadBytes(file_), kHandWritten);
  // The file and the save's lock file, no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()),
                          std::filesystem::directory_iterator()),
            2);
  EXPECT_TRUE(std::filesystem::exists(folder_ / ".lcdbench.INI.lock"));
}

TEST_F(DisplayTypeSectionTest, AFileThatCannotBeReadIsNotReplaced) {
  // A folder in the file's place makes reading fail even for root, whom permission bits would not
  // stop.
  std::filesystem::create_directory(file_);
  const std::string expected = "nach " + file_.string() + " kann nicht geschrieben werden";
  try {
    SaveDisplayType(file_, Profile16x2("Neu"), "", &Utf8ToCp1252);
    // Reached only if no exception came. Without it the test would pass although the save went
    // through.
    ADD_FAILURE() << "saved";
  } catch (const SettingsWriteError& error) {
    EXPECT_EQ("nach " + error.File().string() + " kann nicht geschrieben werden", expected);
  }
  try {
    DeleteDisplayType(file_, "Neu", &Utf8ToCp1252);
    ADD_FAILURE() << "deleted";
  } catch (const SettingsWriteError& error) {
    EXPECT_EQ("nach " + error.File().string() + " kann nicht geschrieben werden", expected);
  }
  EXPECT_TRUE(std::filesystem::is_directory(file_));
}

struct QuoteCase {
  std::string text;
  std::string value;
};

class QuotedValueTest : public ::testing::TestWithParam<QuoteCase> {};

// Compares the written form. The way back through the reader is covered by the round trip tests
// above.
TEST_P(QuotedValueTest, ReadsBackAsTheText) {
  EXPECT_EQ(QuotedValue(GetParam().text), GetParam().value);
}

// Quotes are added for outer blanks and for a text already enclosed in a matching pair, which
// would otherwise be taken for the value's own quotes: 'a' becomes "'a'". A lone or unmatched
// quote stays as it is. CaseLabel gives each row a distinct name, such as "_x20a" for a blank and
// an a.
INSTANTIATE_TEST_SUITE_P(Table, QuotedValueTest,
                         ::testing::Values(QuoteCase{"abc", "abc"}, QuoteCase{"", ""},
                                           QuoteCase{" a", "\" a\""}, QuoteCase{"a\t", "\"a\t\""},
                                           QuoteCase{"\"a\"", "\"\"a\"\""},
                                           QuoteCase{"'a'", "\"'a'\""}, QuoteCase{"\"a", "\"a"},
                                           QuoteCase{"\"", "\""}),
                         [](const auto& info) { return testing::CaseLabel(info.param.text); });

}  // namespace
}  // namespace lcdbench
