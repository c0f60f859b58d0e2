// SPDX-License-Identifier: GPL-3.0-or-later
// Two instances of the program that change the settings file at the same
// time: each read-edit-replace waits for the other's, so no change is lost.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "settings/DisplayTypeSection.h"
#include "settings/Settings.h"
#include "settings/SettingsLock.h"
#include "tests/settings/TempFolder.h"

namespace lcdbench {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

class SettingsLockTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  fs::path file_ = folder_ / "lcdbench.INI";
};

TEST_F(SettingsLockTest, ASecondLockWaitsAndThenGivesUp) {
  WriteBytes(file_, "[COMMON]\n");
  {
    const SettingsLock first(file_);
    ASSERT_FALSE(first.Problem());
    const SettingsLock second(file_, std::chrono::milliseconds(30));
    EXPECT_EQ(second.Problem(), std::error_code(EBUSY, std::generic_category()));
  }
  const SettingsLock afterwards(file_, std::chrono::milliseconds(30));
  EXPECT_FALSE(afterwards.Problem());
  EXPECT_TRUE(fs::exists(folder_ / ".lcdbench.INI.lock"));
}

// Instances that reach the file by different links meet at one lock.
TEST_F(SettingsLockTest, TheLockBelongsToTheFileALinkNames) {
  fs::create_directory(folder_ / "store");
  fs::create_symlink("store/real.INI", file_);
  EXPECT_EQ(LockFileFor(file_), folder_ / "store" / ".real.INI.lock");
  const std::string longName(255, 'x');
  EXPECT_EQ(LockFileFor(folder_ / longName).filename().string().size(), 255u);
}

// One instance: `count` new profiles saved one by one, as "Neuer
// Displaytyp" does, then the close. Exits 0 when every save went through.
// A moment between saves, as between two commands: an instance that saved
// in a tight loop would take the lock again at once and could keep the
// other waiting past its limit.
[[noreturn]] void RunInstance(const fs::path& file, const std::string& prefix, int count,
                              std::uint16_t port, int start) {
  // Both begin together, so that their saves overlap.
  char go = 0;
  if (::read(start, &go, 1) != 1) {
    ::_exit(2);
  }
  try {
    for (int i = 0; i < count; ++i) {
      DisplayProfile profile = BuiltInProfile();
      profile.DisplayType = prefix + std::to_string(i);
      SaveDisplayType(file, profile, "", &Utf8ToCp1252);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    SaveSettings(file, {.LptAddress = port, .LptBidir = true}, UserCharSet{});
  } catch (...) {
    ::_exit(1);
  }
  ::_exit(0);
}

// Each save reads the whole file and writes it anew: with a large file (1
// MB), an instance without the lock reads before the other's rename and
// writes after it, and the other's profile is gone.
TEST_F(SettingsLockTest, TwoInstancesSavingAtOnceKeepEverything) {
  WriteBytes(file_, "; " + std::string(1 << 20, 'x') + "\n[COMMON]\nLPTADDRESS=888\n");
  constexpr int kProfiles = 12;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (const auto& [prefix, port] : {std::pair<const char*, std::uint16_t>{"A", 0x278},
                                     std::pair<const char*, std::uint16_t>{"B", 0x3BC}}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(start[1]);
      RunInstance(file_, prefix, kProfiles, port, start[0]);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ASSERT_EQ(::write(start[1], "go", 2), 2);
  ::close(start[1]);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  std::vector<std::string> expected;
  for (const char* prefix : {"A", "B"}) {
    for (int i = 0; i < kProfiles; ++i) {
      expected.push_back(prefix + std::to_string(i));
    }
  }
  std::vector<std::string> listed = ListDisplayTypes(file_, &Utf8ToCp1252);
  std::sort(listed.begin(), listed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
  const LoadedSettings settings = LoadSettings(file_, &Utf8ToCp1252);
  EXPECT_TRUE(settings.Port.LptAddress == 0x278 || settings.Port.LptAddress == 0x3BC);
  EXPECT_TRUE(ReadBytes(file_).starts_with("; xxx")) << "the comment stays";
}

}  // namespace
}  // namespace lcdbench
