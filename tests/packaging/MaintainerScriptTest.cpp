// SPDX-License-Identifier: GPL-3.0-or-later
// The package's maintainer scripts, run without installing anything:
// getent, addgroup and udevadm are stand-ins on PATH that keep a group list
// of their own and write down how they were called.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/settings/TempFolder.h"

namespace lcdbench {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

const fs::path kDebian = LCDBENCH_SOURCE_DIR "/debian";

class PostinstTest : public ::testing::Test {
 protected:
  PostinstTest() {
    fs::create_directories(bin());
    WriteBytes(groups(), "root\nlp\n");
    Tool("getent", "[ \"$1\" = group ] && grep -qx \"$2\" '" + groups().string() + "'");
    Tool("addgroup", "echo \"addgroup $*\" >> '" + calls().string() +
                         "'; [ \"${ADDGROUP_STATUS:-0}\" = 0 ] || exit \"$ADDGROUP_STATUS\"; "
                         "for last; do :; done; echo \"$last\" >> '" +
                         groups().string() + "'");
    Tool("udevadm", "echo \"udevadm $*\" >> '" + calls().string() + "'");
  }

  fs::path bin() const { return folder.Path() / "bin"; }
  fs::path groups() const { return folder.Path() / "groups"; }
  fs::path calls() const { return folder.Path() / "calls"; }

  void Tool(const std::string& name, const std::string& body) const {
    const fs::path file = bin() / name;
    WriteBytes(file, "#!/bin/sh\n" + body + "\n");
    fs::permissions(file, fs::perms::owner_all);
  }

  // The exit status of `debian/postinst arguments`.
  int Postinst(const std::string& arguments, const std::string& environment = "") const {
    const std::string command = environment + " PATH='" + bin().string() + ":/usr/bin:/bin' sh '" +
                                (kDebian / "postinst").string() + "' " + arguments +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string AddgroupCalls() const {
    std::string lines;
    std::ifstream in(calls());
    std::string line;
    while (std::getline(in, line)) {
      if (line.starts_with("addgroup ")) {
        lines += line + "\n";
      }
    }
    return lines;
  }

  testing::TempFolder folder;
};

TEST_F(PostinstTest, CreatesBothGroupsAsSystemGroupsOnAStockSystem) {
  EXPECT_EQ(Postinst("configure ''"), 0);
  EXPECT_EQ(AddgroupCalls(),
            "addgroup --quiet --system i2c\n"
            "addgroup --quiet --system gpio\n");
  EXPECT_EQ(ReadBytes(groups()), "root\nlp\ni2c\ngpio\n");
}

TEST_F(PostinstTest, LeavesAGroupThatExistsAlone) {
  WriteBytes(groups(), "root\ni2c\n");  // i2c-tools made it
  EXPECT_EQ(Postinst("configure ''"), 0);
  EXPECT_EQ(AddgroupCalls(), "addgroup --quiet --system gpio\n");
  // An upgrade, with both there.
  WriteBytes(calls(), "");
  EXPECT_EQ(Postinst("configure 1.0.0"), 0);
  EXPECT_EQ(AddgroupCalls(), "");
}

TEST_F(PostinstTest, OtherCallsChangeNothing) {
  for (const char* arguments : {"abort-upgrade 1.0.0", "abort-remove", "triggered x"}) {
    EXPECT_EQ(Postinst(arguments), 0) << arguments;
  }
  EXPECT_FALSE(fs::exists(calls()));
}

TEST_F(PostinstTest, AGroupThatCannotBeMadeFailsTheInstallation) {
  EXPECT_NE(Postinst("configure ''", "ADDGROUP_STATUS=1"), 0);
}

// Devices already there get their group at once where udev runs (its
// folder in /run); in a chroot or a container without udev nothing is
// triggered.
TEST_F(PostinstTest, TriggersUdevOnlyWhereItRuns) {
  EXPECT_EQ(Postinst("configure ''"), 0);
  const std::string all = fs::exists(calls()) ? ReadBytes(calls()) : "";
  const bool triggered = all.find("udevadm trigger") != std::string::npos;
  EXPECT_EQ(triggered, fs::is_directory("/run/udev")) << all;
  if (triggered) {
    EXPECT_NE(all.find("--subsystem-match=i2c-dev"), std::string::npos);
    EXPECT_NE(all.find("--subsystem-match=gpio"), std::string::npos);
  }
}

// The groups may be used by other packages and by the administrator's own
// rules: no script of the package removes them, not even on purge.
TEST(MaintainerScripts, NeverRemoveTheGroups) {
  int scripts = 0;
  for (const auto& entry : fs::directory_iterator(kDebian)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() ||
        !std::set<std::string>{"postinst", "postrm", "preinst", "prerm", "lcdbench.postinst",
                               "lcdbench.postrm", "lcdbench.preinst", "lcdbench.prerm"}
             .contains(name)) {
      continue;
    }
    ++scripts;
    const std::string text = ReadBytes(entry.path());
    for (const char* removal : {"delgroup", "groupdel", "deluser"}) {
      EXPECT_EQ(text.find(removal), std::string::npos) << name << " calls " << removal;
    }
  }
  EXPECT_GE(scripts, 1);
}

}  // namespace
}  // namespace lcdbench
