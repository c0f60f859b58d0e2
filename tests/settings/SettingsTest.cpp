// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "settings/FileAccess.h"
#include "settings/Settings.h"
#include "tests/settings/CaseLabel.h"
#include "tests/settings/SameProfile.h"
#include "tests/settings/TempFolder.h"

namespace lcdbench {
namespace {

using namespace std::string_literals;
using testing::ExpectSameProfile;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// The state the main window keeps, read from and written to one file.
class SettingsTest : public ::testing::Test {
 protected:
  // Reads the file once and spreads the result over the fixture's members, which take the place of
  // the main window's state. Each of the four is overwritten, so a test can put wrong values there
  // first and see whether the load replaces them.
  void Load() {
    LoadedSettings loaded = LoadSettings(file_, &Utf8ToCp1252);
    port_ = loaded.Port;
    userChars_ = loaded.UserChars;
    displayTypes_ = std::move(loaded.DisplayTypes);
    profile_ = std::move(loaded.Profile);
  }
  // The bytes go to disk unchanged before the load, so a test decides on encoding, line ends and a
  // missing final newline itself.
  void Load(const std::string& bytes) {
    WriteBytes(file_, bytes);
    Load();
  }
  // Names of everything in the folder, hidden files included, so that the lock file shows up and a
  // temporary file left behind by a save would too. Sorted, because directory_iterator gives no
  // particular order.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Has to stay above file_, whose initializer uses it: members are initialized in the order of
  // their declaration.
  TempFolder folder_;
  std::filesystem::path file_ = folder_ / "lcdbench.INI";
  PortSettings port_;
  UserCharSet userChars_{};
  // Starts with an entry that no file contains, so an empty list after Load() proves that the load
  // replaced it and did not merely leave it alone.
  std::vector<std::string> displayTypes_{"stale"};
  DisplayProfile profile_;
};

// The port and characters are first set to something other than the defaults; otherwise a load
// that touched nothing would pass too. 0x378 is the 888 that the tables below expect in decimal.
TEST_F(SettingsTest, NoFileGivesTheDefaults) {
  port_.LptAddress = 0x278;
  port_.LptBidir = true;
  userChars_.fill(0x1F);
  Load();
  EXPECT_EQ(port_.LptAddress, 0x378);
  EXPECT_FALSE(port_.LptBidir);
  EXPECT_EQ(userChars_, UserCharSet{});
  EXPECT_TRUE(displayTypes_.empty());
  ExpectSameProfile(profile_, BuiltInProfile());
  EXPECT_EQ(profile_.DisplayType, "WD-C2704M-1HNN");
}

TEST_F(SettingsTest, UnreadableOrGarbageFilesReadAsDefaults) {
  std::filesystem::create_directory(file_);  // a folder where the file should be
  Load();
  EXPECT_EQ(port_.LptAddress, 0x378);
  // The folder has to go before the garbage can be written to a file under the same name.
  std::filesystem::remove(file_);

  // The s suffix keeps the zero byte at the start: as a plain C string the text would end there
  // and be empty. The key LPTADDRESS stands without "=", so it must not count as a setting.
  std::string garbage = "\0\xFF[\n=\n[COMMON\r\rLPTADDRESS\n"s;
  // 31 is odd, so i * 31 runs through all 256 byte values before it repeats, and the file holds
  // each of them many times.
  for (int i = 0; i < 100000; ++i) {
    garbage.push_back(static_cast<char>(i * 31));
  }
  Load(garbage);
  EXPECT_EQ(port_.LptAddress, 0x378);
  EXPECT_EQ(profile_.TxtResX, 27);
}

// Opening a pipe for reading would wait for a writer: it is neither read nor
// replaced.
TEST_F(SettingsTest, APipeIsNeitherWaitedOnNorReplaced) {
  ASSERT_EQ(::mkfifo(file_.c_str(), 0644), 0);
  Load();
  EXPECT_EQ(port_.LptAddress, 0x378);
  // A rename onto a pipe would succeed and turn it into a regular file, so the save has to refuse
  // because of the file's type; no system error would stop it.
  EXPECT_THROW(SaveSettings(file_, port_, userChars_), SettingsWriteError);
  EXPECT_TRUE(std::filesystem::is_fifo(file_));
}

// One row of the table: the lines without section header and final newline, which the tests add,
// and the port settings they must give. A row that is about one key expects the default for the
// other, 888 or false.
struct CommonCase {
  std::string common;  // the lines of section COMMON
  std::uint16_t address;
  bool bidir;
};

// GoogleTest finds this by argument-dependent lookup when it names a parameter in its output, so
// it has to stay in the same namespace as CommonCase.
void PrintTo(const CommonCase& c, std::ostream* os) {
  *os << testing::CaseLabel(c.common);
}

// SettingsTest brings the file and Load(), WithParamInterface brings GetParam(). TestWithParam
// would not do here, since it derives from ::testing::Test a second time.
class CommonKeysTest : public SettingsTest, public ::testing::WithParamInterface<CommonCase> {};

TEST_P(CommonKeysTest, ReadsPortSettings) {
  Load("[COMMON]\n" + GetParam().common + "\n");
  EXPECT_EQ(port_.LptAddress, GetParam().address);
  EXPECT_EQ(port_.LptBidir, GetParam().bidir);
}

// Start-up reads the port alone, and must read it as the whole load does.
TEST_P(CommonKeysTest, LoadPortSettingsReadsTheSame) {
  // The section [P] follows so that the short read meets a file with more in it than the port.
  WriteBytes(file_, "[COMMON]\n" + GetParam().common + "\n[P]\nTxtResX=8\n");
  EXPECT_EQ(LoadPortSettings(file_), (PortSettings{GetParam().address, GetParam().bidir}));
}

// Addresses keep their low 16 bits: 70000 becomes 4464, and -1 and $FFFFFFFF both become 0xFFFF.
// 99999999999 does not fit in 32 bits and counts as no number, like "abc" or an empty value, so
// the default 888 stays. For LPTBIDIR each number but 0 means true, while "yes" is no number and
// leaves false. Of two equal keys the first wins.
INSTANTIATE_TEST_SUITE_P(
    Table, CommonKeysTest,
    ::testing::Values(
        CommonCase{"LPTADDRESS=$278", 632, false}, CommonCase{"LPTADDRESS=0x278", 632, false},
        CommonCase{"lptaddress = 632 ", 632, false},
        CommonCase{"LPTADDRESS=70000", 70000 & 0xFFFF, false},
        CommonCase{"LPTADDRESS=-1", 0xFFFF, false},
        CommonCase{"LPTADDRESS=$FFFFFFFF", 0xFFFF, false},
        CommonCase{"LPTADDRESS=0x3BC0", 0x3BC0, false}, CommonCase{"LPTADDRESS=abc", 888, false},
        CommonCase{"LPTADDRESS=", 888, false}, CommonCase{"LPTADDRESS=99999999999", 888, false},
        CommonCase{"LPTADDRESS=\"632\"", 632, false}, CommonCase{"LPTBIDIR=1", 888, true},
        CommonCase{"LPTBIDIR=2", 888, true}, CommonCase{"LPTBIDIR=-1", 888, true},
        CommonCase{"LPTBIDIR=0", 888, false}, CommonCase{"LPTBIDIR=yes", 888, false},
        CommonCase{"LPTBIDIR=$10", 888, true}, CommonCase{"LPTADDRESS=1\nLPTADDRESS=2", 1, false}));

// Spells a number in the "$" form of hexadecimal that the settings accept, 103 as "$67". The
// longest result, "$" with eight digits and the final zero, takes 10 of the 16 bytes.
std::string Hex(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "$%X", static_cast<unsigned>(value));
  return text;
}

// Byte 8 * c + r belongs to CHARc_ROWr. The values run from 100 to 163: they fit in a byte, differ
// from each other and are not 0, so a swapped or missed key shows. Both spellings of the key meet
// both spellings of the number; c = 0, r = 3 gives "char0_ROW3=$67".
TEST_F(SettingsTest, ReadsAllSixtyFourUserCharacterKeys) {
  std::string file = "[userdefchars]\r\n";
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) {
      const int value = 8 * c + r + 100;
      // Alternating spellings of key and number.
      file += ((c + r) % 2 ? "char" : "CHAR") + std::to_string(c) + "_ROW" + std::to_string(r) +
              "=" + ((c + r) % 3 ? std::to_string(value) : Hex(value)) + "\r\n";
    }
  }
  Load(file);
  for (std::size_t i = 0; i < 64; ++i) {
    EXPECT_EQ(userChars_[i], i + 100) << "byte " << i;
  }
}

// 300 is 0x12C and keeps 0x2C, which is 44; -1 keeps 255. The fill with 0x55 shows that a bad
// value (byte 2) and a missing key (byte 3) are set to 0 and do not keep what was there before.
TEST_F(SettingsTest, UserCharacterValuesKeepTheirLowByteOrBecomeZero) {
  userChars_.fill(0x55);
  Load("[UserdefChars]\nCHAR0_ROW0=300\nCHAR0_ROW1=-1\nCHAR0_ROW2=x\nCHAR7_ROW7=31\n");
  EXPECT_EQ(userChars_[0], 44);
  EXPECT_EQ(userChars_[1], 255);
  EXPECT_EQ(userChars_[2], 0);
  EXPECT_EQ(userChars_[3], 0);
  EXPECT_EQ(userChars_[63], 31);
}

struct ListCase {
  std::string file;
  std::vector<std::string> expected;
};

void PrintTo(const ListCase& c, std::ostream* os) {
  *os << testing::CaseLabel(c.file);
}

class ListDisplayTypesTest : public SettingsTest, public ::testing::WithParamInterface<ListCase> {};

// The list read on its own and the one from the whole load have to agree, in content and in order.
TEST_P(ListDisplayTypesTest, ListsProfileSections) {
  WriteBytes(file_, GetParam().file);
  EXPECT_EQ(ListDisplayTypes(file_, &Utf8ToCp1252), GetParam().expected);
  Load();
  EXPECT_EQ(displayTypes_, GetParam().expected);
}

// COMMON and UserdefChars are left out in whatever case they are written, but blanks inside the
// brackets count, so "[ COMMON ]" is a profile. Names come in file order, duplicates included. The
// literals are split before an "e" because a hex escape would take that letter as one more digit.
INSTANTIATE_TEST_SUITE_P(
    Table, ListDisplayTypesTest,
    ::testing::Values(ListCase{"", {}},
                      ListCase{"[COMMON]\n[B-Type]\n[UserdefChars]\n[a type]\n",
                               {"B-Type", "a type"}},
                      ListCase{"[Common]\n[userdefchars]\n[USERDEFCHARS]\n[cOmMoN]\n[X]\n", {"X"}},
                      ListCase{"[ COMMON ]\n[COMMON2]\n", {" COMMON ", "COMMON2"}},
                      ListCase{"[Z]\n[A]\n[Z]\n", {"Z", "A", "Z"}},
                      // UTF-8 file: names become 8-bit text; a Windows-1252 file: as they stand.
                      ListCase{"[Gr\xC3\xB6\xC3\x9F"
                               "e]\n[\xE2\x82\xAC 1]\n",
                               {"Gr\xF6\xDF"
                                "e",
                                "\x80 1"}},
                      ListCase{"[Gr\xF6\xDF"
                               "e]\n",
                               {"Gr\xF6\xDF"
                                "e"}}));

// DISPLAYTYPE finds its section without regard to case, and the profile keeps the spelling of
// DISPLAYTYPE. $138 keeps its low byte, 0x38.
TEST_F(SettingsTest, ProfileSectionFillsEveryGivenKey) {
  std::string file =
      "[COMMON]\nDISPLAYTYPE=lcd 40x4\n[LCD 40X4]\nTxtResX=40\nTxtResY=4\n"
      "DispInit=$138\nCharAdr1=0,1,2\nCharAdr2=\nCharAdr3=300\nCharCtrl1=10 ,11\n"
      "CharCtrl2=10, 11\nText1=  erste Zeile \nText8=\"  acht  \"\n";
  Load(file);
  EXPECT_EQ(profile_.DisplayType, "lcd 40x4");
  EXPECT_EQ(profile_.TxtResX, 40);
  EXPECT_EQ(profile_.TxtResY, 4);
  EXPECT_EQ(profile_.DispInit, 0x38);
  const DisplayProfile builtIn = BuiltInProfile();
  // Each CharAdr key covers 20 entries. A key that is present sets all its 20, with 0 where the
  // list is short or empty, so the first three keys replace entries 0 to 59; from 60 on the
  // built-in values stay. 300 keeps its low byte, 44.
  PositionTable adr = builtIn.CharAdr;
  std::fill(adr.begin(), adr.begin() + 60, 0);
  adr[1] = 1;
  adr[2] = 2;
  adr[40] = 44;
  EXPECT_EQ(profile_.CharAdr, adr);
  // A blank after a number spoils it, a blank before it does not: "10 ,11" gives 0 and 11, "10,
  // 11" gives 10 and 11.
  PositionTable ctrl = builtIn.CharCtrl;
  std::fill(ctrl.begin(), ctrl.begin() + 40, 0);
  ctrl[1] = 11;
  ctrl[20] = 10;
  ctrl[21] = 11;
  EXPECT_EQ(profile_.CharCtrl, ctrl);
  // Blanks around a value are dropped unless quotes enclose them, as in Text8. Text2 is not in the
  // section and keeps the built-in text.
  EXPECT_EQ(profile_.Texts[0], "erste Zeile");
  EXPECT_EQ(profile_.Texts[1], builtIn.Texts[1]);
  EXPECT_EQ(profile_.Texts[7], "  acht  ");
}

// The profile carries the name that was asked for, "small", not the section's spelling "Small".
TEST_F(SettingsTest, SectionWithOnlyTheGeometryTakesTheBuiltInTables) {
  WriteBytes(file_, "[Small]\nTxtResX=16\nTxtResY=2\n");
  DisplayProfile expected = BuiltInProfile();
  expected.DisplayType = "small";
  expected.TxtResX = 16;
  expected.TxtResY = 2;
  ExpectSameProfile(LoadDisplayType(file_, "small", &Utf8ToCp1252), expected);
}

TEST_F(SettingsTest, MissingSectionGivesTheBuiltInProfileUnderTheGivenName) {
  WriteBytes(file_, "[Other]\nTxtResX=16\n");
  DisplayProfile expected = BuiltInProfile();
  expected.DisplayType = "Nirgends";
  ExpectSameProfile(LoadDisplayType(file_, "Nirgends", &Utf8ToCp1252), expected);
}

// The sections are not merged: TxtResY stands only in the second one, yet the result is the
// built-in 4 and not 3.
TEST_F(SettingsTest, FirstOfDuplicateProfileSectionsWins) {
  WriteBytes(file_, "[Twice]\nTxtResX=10\n[twice]\nTxtResX=20\nTxtResY=3\n");
  const DisplayProfile profile = LoadDisplayType(file_, "TWICE", &Utf8ToCp1252);
  EXPECT_EQ(profile.TxtResX, 10);
  EXPECT_EQ(profile.TxtResY, 4);
}

// The menu passes a listed name back: it must find its section again, in a
// UTF-8 file (listed converted) as in a Windows-1252 file (listed as is).
TEST_F(SettingsTest, ListedNamesFindTheirSectionsAgain) {
  // Both files must load to the same 8-bit text. The first is valid UTF-8; its last character has
  // no place in Windows-1252 and becomes "?". The second is not valid UTF-8, so its bytes are
  // taken as they are.
  for (const std::string file : {"[COMMON]\nDISPLAYTYPE=Gr\xC3\xB6\xC3\x9F"
                                 "e\n[Gr\xC3\xB6\xC3\x9F"
                                 "e]\nTxtResX=11\n"
                                 "Text1=\xC3\xA4\xC3\xB6\xC3\xBC \xE2\x82\xAC \xE2\x98\x83\n",
                                 "[COMMON]\nDISPLAYTYPE=Gr\xF6\xDF"
                                 "e\n[Gr\xF6\xDF"
                                 "e]\nTxtResX=11\nText1=\xE4\xF6\xFC \x80 ?\n"}) {
    Load(file);
    // An ASSERT, because displayTypes_[0] is used below and must exist.
    ASSERT_EQ(displayTypes_, std::vector<std::string>{"Gr\xF6\xDF"
                                                      "e"});
    EXPECT_EQ(profile_.DisplayType,
              "Gr\xF6\xDF"
              "e");
    EXPECT_EQ(profile_.TxtResX, 11);
    EXPECT_EQ(profile_.Texts[0], "\xE4\xF6\xFC \x80 ?");
    const DisplayProfile again = LoadDisplayType(file_, displayTypes_[0], &Utf8ToCp1252);
    EXPECT_EQ(again.TxtResX, 11);
    // Without regard to case, umlauts included.
    EXPECT_EQ(LoadDisplayType(file_,
                              "GR\xD6\xDF"
                              "E",
                              &Utf8ToCp1252)
                  .TxtResX,
              11);
  }
}

// The limit counts characters after the conversion. Text2 is 2046 letters and two umlauts, 2050
// bytes in UTF-8; a cut at 2047 bytes would split the first umlaut, while the right result keeps
// it whole and drops the second.
TEST_F(SettingsTest, TextValuesAreCutAt2047Characters) {
  const std::string utf8Long(3000, 'a');
  Load("[COMMON]\nDISPLAYTYPE=P\n[P]\nText1=" + utf8Long + "\nText2=" + std::string(2046, 'b') +
       "\xC3\xA4\xC3\xA4\n");
  EXPECT_EQ(profile_.Texts[0], std::string(2047, 'a'));
  EXPECT_EQ(profile_.Texts[1], std::string(2046, 'b') + "\xE4");
}

// The values i * 4 go up to 252, so each fits in a byte and no two are equal. Numbers are written
// in decimal, 0x278 as 632.
TEST_F(SettingsTest, SavingANewFileWritesCommonAndUserdefCharsOnly) {
  port_.LptAddress = 0x278;
  port_.LptBidir = true;
  for (std::size_t i = 0; i < userChars_.size(); ++i) {
    userChars_[i] = static_cast<std::uint8_t>(i * 4);
  }
  SaveSettings(file_, port_, userChars_);
  std::string expected = "[COMMON]\nLPTADDRESS=632\nLPTBIDIR=1\n\n[UserdefChars]\n";
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) {
      expected += "CHAR" + std::to_string(c) + "_ROW" + std::to_string(r) + "=" +
                  std::to_string((8 * c + r) * 4) + "\n";
    }
  }
  EXPECT_EQ(ReadBytes(file_), expected);
  // The lock file stays after a save; a temporary file must not.
  EXPECT_EQ(Files(), (std::vector<std::string>{".lcdbench.INI.lock", "lcdbench.INI"}));

  const UserCharSet saved = userChars_;
  // Cleared so that the values compared below can only come from the file.
  userChars_.fill(0);
  port_.LptAddress = 0;
  port_.LptBidir = false;
  Load();
  EXPECT_EQ(port_.LptAddress, 0x278);
  EXPECT_TRUE(port_.LptBidir);
  EXPECT_EQ(userChars_, saved);
  EXPECT_TRUE(displayTypes_.empty());
}

// A hand-written file: comments, blank lines, unknown keys and sections, odd
// spelling, CRLF, a profile after the written sections and no final newline.
TEST_F(SettingsTest, SavingKeepsEveryOtherByte) {
  // Only the value of a known key changes: the key's spelling and the blanks before the value
  // stay, those after it go. A missing key is added behind the last key of its section, so
  // LPTBIDIR lands above the comment that mentions it, which does not count as the key.
  std::string before =
      "; lcdbench settings\r\n"
      "\r\n"
      "[common]\r\n"
      "  LptAddress = $378   \r\n"
      "DISPLAYTYPE=Gro\xC3\x9F\r\n"
      "unknown=keep me\r\n"
      "; LPTBIDIR=1 (off for now)\r\n"
      "\r\n"
      "[userdefchars]\r\n"
      "CHAR0_ROW0=1\r\n"
      "char7_row7 =  $1F\r\n"
      "stray line\r\n"
      "\r\n"
      "[Gro\xC3\x9F]\r\n"
      "TxtResX=40\r\n"
      "Text1=\xC3\xA4\xC3\xB6\xC3\xBC";
  WriteBytes(file_, before);
  port_.LptAddress = 0x3BC;
  port_.LptBidir = false;
  userChars_.fill(0);
  userChars_[63] = 0x0E;
  SaveSettings(file_, port_, userChars_);

  // The 62 character keys missing from the file. They are expected behind char7_row7 and before
  // the stray line, with the CRLF the file uses.
  std::string chars;
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) {
      if ((c == 0 && r == 0) || (c == 7 && r == 7)) {
        continue;
      }
      chars += "CHAR" + std::to_string(c) + "_ROW" + std::to_string(r) + "=0\r\n";
    }
  }
  const std::string after =
      "; lcdbench settings\r\n"
      "\r\n"
      "[common]\r\n"
      "  LptAddress = 956\r\n"
      "DISPLAYTYPE=Gro\xC3\x9F\r\n"
      "unknown=keep me\r\n"
      "LPTBIDIR=0\r\n"
      "; LPTBIDIR=1 (off for now)\r\n"
      "\r\n"
      "[userdefchars]\r\n"
      "CHAR0_ROW0=0\r\n"
      "char7_row7 =  14\r\n" +
      chars +
      "stray line\r\n"
      "\r\n"
      "[Gro\xC3\x9F]\r\n"
      "TxtResX=40\r\n"
      "Text1=\xC3\xA4\xC3\xB6\xC3\xBC";
  EXPECT_EQ(ReadBytes(file_), after);

  // Saving the same state again changes nothing more.
  SaveSettings(file_, port_, userChars_);
  EXPECT_EQ(ReadBytes(file_), after);
  Load();
  EXPECT_EQ(profile_.DisplayType, "Gro\xDF");
  EXPECT_EQ(profile_.TxtResX, 40);
  EXPECT_EQ(profile_.Texts[0], "\xE4\xF6\xFC");
}

// A save puts a new file in place of the old one, and a new file would get its bits from the
// umask; the old bits have to be carried over.
TEST_F(SettingsTest, SavingKeepsPermissionBits) {
  WriteBytes(file_, "[COMMON]\nLPTADDRESS=1\n");
  std::filesystem::permissions(file_, std::filesystem::perms(0640));
  SaveSettings(file_, port_, userChars_);
  EXPECT_EQ(std::filesystem::status(file_).permissions(), std::filesystem::perms(0640));
}

// A rename onto the link's own path would replace the link by a regular file, so the save must
// work on the file it points to. Missing sections are appended after a blank line.
TEST_F(SettingsTest, SavingThroughALinkKeepsTheLink) {
  const std::filesystem::path real = folder_ / "real.INI";
  WriteBytes(real, "[P]\nTxtResX=8\n");
  std::filesystem::create_symlink(real, file_);
  SaveSettings(file_, port_, userChars_);
  EXPECT_TRUE(std::filesystem::is_symlink(file_));
  EXPECT_TRUE(ReadBytes(real).starts_with("[P]\nTxtResX=8\n\n[COMMON]\nLPTADDRESS=888\n"));
}

// Saves and gives back a text for either outcome, so that a save which wrongly succeeds shows up
// as "saved" in the comparison. Only SettingsWriteError is caught; another exception fails the
// test.
std::string WriteErrorMessage(const std::filesystem::path& file, const PortSettings& port,
                              const UserCharSet& userChars) {
  try {
    SaveSettings(file, port, userChars);
  } catch (const SettingsWriteError& error) {
    // The file the message names (ui/ words it).
    return "nach " + error.File().string() + " kann nicht geschrieben werden";
  }
  return "saved";
}

// These fail for root as well: no permission bits are involved.
TEST_F(SettingsTest, SaveIntoAFolderThatIsAFileFails) {
  const std::filesystem::path notAFolder = folder_ / "plain";
  WriteBytes(notAFolder, "x");
  const std::filesystem::path file = notAFolder / "lcdbench.INI";
  EXPECT_EQ(WriteErrorMessage(file, port_, userChars_),
            "nach " + file.string() + " kann nicht geschrieben werden");
  EXPECT_EQ(ReadBytes(notAFolder), "x");
  // Not even a lock file: its place would be inside the "folder" that is a plain file.
  EXPECT_EQ(Files(), std::vector<std::string>{"plain"});
}

TEST_F(SettingsTest, SaveOverAFolderFailsAndLeavesIt) {
  std::filesystem::create_directory(file_);
  WriteBytes(file_ / "inside", "y");
  EXPECT_EQ(WriteErrorMessage(file_, port_, userChars_),
            "nach " + file_.string() + " kann nicht geschrieben werden");
  EXPECT_EQ(ReadBytes(file_ / "inside"), "y");
  EXPECT_EQ(Files(), (std::vector<std::string>{".lcdbench.INI.lock", "lcdbench.INI"}));
}

// A write that stops half way (as on a full disk): the file size limit
// applies to root too.
TEST_F(SettingsTest, SaveThatCannotWriteItAllLeavesTheOldFile) {
  const std::string old = "; mine\n[COMMON]\nLPTADDRESS=632\n[P]\nTxtResX=16\n";
  WriteBytes(file_, old);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Enough for the old file, too little for the new one with its 64 character keys. Only the soft
  // limit is lowered, since an unprivileged process could not raise the hard limit again.
  small.rlim_cur = 100;
  // Going past the limit raises SIGXFSZ, which would end the test program. With the signal
  // ignored, the write fails with an error that the save can report.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string message = WriteErrorMessage(file_, port_, userChars_);
  // Limit and signal belong to the whole process, so they are put back before the checks, which
  // may write output, and before other tests run.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(message, "nach " + file_.string() + " kann nicht geschrieben werden");
  EXPECT_EQ(ReadBytes(file_), old);
  EXPECT_EQ(Files(), (std::vector<std::string>{".lcdbench.INI.lock", "lcdbench.INI"}));
}

// Far larger than any settings file: defaults at start, and the file is
// never replaced by what the program knows of it.
TEST_F(SettingsTest, AFileTooLargeToReadStartsOnDefaultsAndIsNotReplaced) {
  WriteBytes(file_, "[COMMON]\nLPTADDRESS=632\n");
  // One byte over the limit, the smallest size that must be refused. The file still begins with a
  // valid address, 632 (0x278), so the default 0x378 below shows that nothing of it was used.
  std::filesystem::resize_file(file_, kMaxReadableFileSize + 1);
  Load();
  EXPECT_EQ(port_.LptAddress, 0x378);
  EXPECT_TRUE(displayTypes_.empty());
  EXPECT_EQ(SettingsReadProblem(file_), make_error_code(FileError::TooLargeToRead));
  try {
    SaveSettings(file_, port_, userChars_);
    ADD_FAILURE() << "saved";
  } catch (const SettingsWriteError& error) {
    EXPECT_EQ(error.Reason(), make_error_code(FileError::TooLargeToRead));
  }
  EXPECT_EQ(std::filesystem::file_size(file_), kMaxReadableFileSize + 1);
  EXPECT_EQ(ReadBytes(file_).substr(0, 9), "[COMMON]\n");
}

// Error codes are equal only if category and value both match, so the reason must arrive as ENOENT
// in the generic category. The save does not create the missing folder. For reading, a file that
// does not exist is no problem, as on a first start; a folder in its place is one.
TEST_F(SettingsTest, AFailingSaveCarriesTheSystemsReason) {
  std::filesystem::create_directory(file_);
  EXPECT_EQ(SettingsReadProblem(file_), make_error_code(FileError::NotARegularFile));
  try {
    SaveSettings(folder_ / "missing" / "lcdbench.INI", port_, userChars_);
    ADD_FAILURE() << "saved";
  } catch (const SettingsWriteError& error) {
    EXPECT_EQ(error.Reason(), std::error_code(ENOENT, std::generic_category()));
  }
  EXPECT_FALSE(SettingsReadProblem(folder_ / "missing" / "lcdbench.INI"));
}

// A conversion that leaves a visible trace: a text that missed it has no brackets, and one
// converted twice would have two pairs.
std::string Marked(std::string_view utf8) {
  return "<" + std::string(utf8) + ">";
}

// The caller's conversion (the user interface composes) serves every text
// and name of a UTF-8 file, and only those.
TEST_F(SettingsTest, TextsAndNamesOfAUtf8FileGoThroughTheGivenConversion) {
  WriteBytes(file_,
             "[COMMON]\nDISPLAYTYPE=\xC3\xA4\n[\xC3\xA4]\nText1=\xC3\xB6\nText2=plain\n"
             "CharAdr1=1,2\n");
  const LoadedSettings loaded = LoadSettings(file_, &Marked);
  EXPECT_EQ(loaded.DisplayTypes, std::vector<std::string>{"<\xC3\xA4>"});
  EXPECT_EQ(loaded.Profile.DisplayType, "<\xC3\xA4>");
  EXPECT_EQ(loaded.Profile.Texts[0], "<\xC3\xB6>");
  EXPECT_EQ(loaded.Profile.Texts[1], "plain") << "ASCII needs no conversion";
  EXPECT_EQ(loaded.Profile.CharAdr[1], 2);
  // Names are compared in their converted form, so the caller passes back what the list gave it,
  // brackets included.
  EXPECT_EQ(LoadDisplayType(file_, "<\xC3\xA4>", &Marked).Texts[0], "<\xC3\xB6>");
  EXPECT_EQ(ListDisplayTypes(file_, &Marked), std::vector<std::string>{"<\xC3\xA4>"});
}

struct IniNameCase {
  std::string executable;
  std::string expected;
};

void PrintTo(const IniNameCase& c, std::ostream* os) {
  *os << testing::CaseLabel(c.executable);
}

// Needs no folder, unlike the fixtures above: the paths are only examples and do not have to
// exist.
class IniFileNameTest : public ::testing::TestWithParam<IniNameCase> {};

TEST_P(IniFileNameTest, ReplacesOrAppendsTheExtension) {
  EXPECT_EQ(IniFileNameFor(GetParam().executable).string(), GetParam().expected);
}

// Only the last extension of the file name is replaced: "tool.v2.bin" keeps ".v2", and the dot in
// the folder "lcd.d" does not count. A leading dot, as in ".hidden", starts the name and is no
// extension, so ".INI" is appended.
INSTANTIATE_TEST_SUITE_P(
    Table, IniFileNameTest,
    ::testing::Values(IniNameCase{"/opt/lcd/lcdbench", "/opt/lcd/lcdbench.INI"},
                      IniNameCase{"/opt/lcd/lcdbench.exe", "/opt/lcd/lcdbench.INI"},
                      IniNameCase{"/opt/lcd.d/tool.v2.bin", "/opt/lcd.d/tool.v2.INI"},
                      IniNameCase{"/opt/.hidden", "/opt/.hidden.INI"}));

// The expected path comes from the kernel's link to the running test program, so the test holds
// wherever the program is built and whatever it is called.
TEST(IniFileName, IsBesideTheRunningProgram) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(IniFileName(), self.parent_path() / (self.stem().string() + ".INI"));
}

}  // namespace
}  // namespace lcdbench
