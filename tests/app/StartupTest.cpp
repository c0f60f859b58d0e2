// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up checks before any window: a trace never replaces the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Startup.h"

namespace lcdbench {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder, named after the running test, with a small settings file and an
// empty sub folder. A folder left behind by an aborted run is removed first, so no old link or
// file can change a result.
class SameFileTest : public ::testing::Test {
 protected:
  SameFileTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::path(::testing::TempDir()) / (std::string("lcdbench-same-") + info->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "lcdbench.INI") << "[COMMON]\n";
  }
  ~SameFileTest() override { fs::remove_all(folder); }

  fs::path folder;
};

TEST_F(SameFileTest, TheSameFileThroughAnotherSpellingOrALink) {
  const fs::path settings = folder / "lcdbench.INI";
  EXPECT_TRUE(IsSameFile(settings, settings));
  EXPECT_TRUE(IsSameFile(folder / "sub" / ".." / "lcdbench.INI", settings));
  // create_symlink throws if link.txt already exists; the folder emptied by the constructor rules
  // that out.
  fs::create_symlink(settings, folder / "link.txt");
  EXPECT_TRUE(IsSameFile(folder / "link.txt", settings));
}

TEST_F(SameFileTest, AFileThatDoesNotExistYetIsComparedByItsPath) {
  const fs::path missing = folder / "new.INI";
  EXPECT_TRUE(IsSameFile(folder / "sub" / ".." / "new.INI", missing));
  EXPECT_FALSE(IsSameFile(folder / "trace.txt", missing));
}

TEST_F(SameFileTest, ARelativePathToAFileNotYetWrittenIsTheSame) {
  // The working directory belongs to the whole process, so both answers are kept in variables and
  // the directory is put back before anything is checked. Meanwhile the bare name means
  // sub/lcdbench.INI, which does not exist, although a file of that name exists one level up.
  const fs::path before = fs::current_path();
  fs::current_path(folder / "sub");
  const bool same = IsSameFile("lcdbench.INI", folder / "sub" / "lcdbench.INI");
  const bool other = IsSameFile("lcdbench.INI", folder / "lcdbench.INI");
  fs::current_path(before);
  EXPECT_TRUE(same);
  EXPECT_FALSE(other);
}

TEST_F(SameFileTest, OtherFilesAreNotTheSame) {
  std::ofstream(folder / "trace.txt") << "";
  EXPECT_FALSE(IsSameFile(folder / "trace.txt", folder / "lcdbench.INI"));
  // Letter case matters on Linux.
  EXPECT_FALSE(IsSameFile(folder / "LCDBENCH.ini", folder / "lcdbench.INI"));
}

}  // namespace
}  // namespace lcdbench
