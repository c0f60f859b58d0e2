// SPDX-License-Identifier: GPL-3.0-or-later
// The test station's keys in [COMMON]: read with the file's encoding,
// written only when changed, and the default log folder by the XDG rules.
#include <gtest/gtest.h>

#include <fstream>

#include "settings/StationSettings.h"
#include "tests/settings/TempFolder.h"

namespace lcdbench {
namespace {

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StationSettings, ReadAndWrittenInTheFilesEncoding) {
  testing::TempFolder folder;
  const std::filesystem::path file = folder.Path() / "lcdbench.INI";
  // A Windows-1252 file: "Müller" as one byte for the ü.
  std::ofstream(file, std::ios::binary) << "[COMMON]\r\nTESTER=M\xFCller\r\nCHECKAFTERSEND=1\r\n";
  const StationSettings loaded = LoadStationSettings(file);
  EXPECT_EQ(loaded.Tester, "Müller");
  EXPECT_TRUE(loaded.CheckAfterSend);
  EXPECT_TRUE(loaded.LogFolder.empty());
  StationSettings changed = loaded;
  changed.Serial = "Ä-1\nx";
  SaveStationSettings(file, changed, loaded);
  EXPECT_EQ(Read(file), "[COMMON]\r\nTESTER=M\xFCller\r\nCHECKAFTERSEND=1\r\nSERIAL=\xC4-1 x\r\n");
  EXPECT_EQ(LoadStationSettings(file).Serial, "Ä-1 x");

  // Nothing changed: the file is not touched at all.
  const std::string before = Read(file);
  std::filesystem::remove(file);
  SaveStationSettings(file, changed, changed);
  EXPECT_FALSE(std::filesystem::exists(file));
  std::ofstream(file, std::ios::binary) << before;
}

TEST(StationSettings, DefaultLogFolderFollowsXdg) {
  EXPECT_EQ(DefaultLogFolder("/data", "/home/u"), std::filesystem::path("/data/lcdbench"));
  EXPECT_EQ(DefaultLogFolder("", "/home/u"),
            std::filesystem::path("/home/u/.local/share/lcdbench"));
  EXPECT_EQ(DefaultLogFolder("relativ", "/home/u"),
            std::filesystem::path("/home/u/.local/share/lcdbench"));
}

}  // namespace
}  // namespace lcdbench
