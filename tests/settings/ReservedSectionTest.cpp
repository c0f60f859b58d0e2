// SPDX-License-Identifier: GPL-3.0-or-later
// The sections the program keeps for itself are never a display type: a
// DISPLAYTYPE or a name in any letter case that names one neither loads,
// renames nor removes it.
#include <gtest/gtest.h>

#include <string>

#include "settings/DisplayTypeSection.h"
#include "settings/Settings.h"
#include "tests/settings/SameProfile.h"
#include "tests/settings/TempFolder.h"

namespace lcdbench {
namespace {

using testing::ExpectSameProfile;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Both reserved sections carry profile keys, so that a lookup that takes
// one of them shows in the profile.
const std::string kFile =
    "[COMMON]\n"
    "LINK=I2C\n"
    "I2CADDRESS=0x27\n"
    "TxtResX=40\n"
    "[UserdefChars]\n"
    "CHAR0_ROW0=31\n"
    "TxtResX=8\n"
    "[Klein]\n"
    "TxtResX=20\n";

class ReservedSectionTest : public ::testing::TestWithParam<std::string> {
 protected:
  TempFolder folder_;
  std::filesystem::path file_ = folder_ / "lcdbench.INI";
};

TEST_P(ReservedSectionTest, IsNoDisplayTypeToLoad) {
  WriteBytes(file_, kFile);
  DisplayProfile expected = BuiltInProfile();
  expected.DisplayType = GetParam();
  ExpectSameProfile(LoadDisplayType(file_, GetParam(), &Utf8ToCp1252), expected);

  // Named by DISPLAYTYPE: the built-in type under that name, as for a name
  // the file has no section of.
  WriteBytes(file_, "[COMMON]\nDISPLAYTYPE=" + GetParam() + "\n" + kFile.substr(9));
  const LoadedSettings loaded = LoadSettings(file_, &Utf8ToCp1252);
  ExpectSameProfile(loaded.Profile, expected);
  EXPECT_EQ(loaded.DisplayTypes, std::vector<std::string>{"Klein"});
}

// "Displaytyp bearbeiten" on such a type with a new name: a new section,
// the reserved one and its keys as they were.
TEST_P(ReservedSectionTest, IsNotRenamedIntoAProfile) {
  WriteBytes(file_, kFile);
  DisplayProfile profile = BuiltInProfile();
  profile.DisplayType = "Neu";
  SaveDisplayType(file_, profile, GetParam(), &Utf8ToCp1252);
  const std::string saved = ReadBytes(file_);
  EXPECT_TRUE(saved.starts_with(kFile + "\n[Neu]\nTxtResX=27\n")) << saved;
  EXPECT_EQ(ListDisplayTypes(file_, &Utf8ToCp1252), (std::vector<std::string>{"Klein", "Neu"}));
}

TEST_P(ReservedSectionTest, IsNotDeletedAsAProfile) {
  WriteBytes(file_, kFile);
  EXPECT_FALSE(DeleteDisplayType(file_, GetParam(), &Utf8ToCp1252));
  EXPECT_EQ(ReadBytes(file_), kFile);
}

INSTANTIATE_TEST_SUITE_P(Names, ReservedSectionTest,
                         ::testing::Values("COMMON", "common", "Common", "UserdefChars",
                                           "USERDEFCHARS", "userdefchars"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace lcdbench
