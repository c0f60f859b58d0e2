// SPDX-License-Identifier: GPL-3.0-or-later
// The set-up and build steps of run.sh and test.sh: silent when there is
// nothing to do, one line when there is, the whole output when a step fails.
// cmake, dpkg-query and apt-get are stand-ins on PATH that print noise.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/settings/TempFolder.h"

namespace lcdbench {
namespace {

namespace fs = std::filesystem;

// What nproc, which the scripts ask, counts: the processors this process may
// run on (taskset, a container's cpuset), not all the machine has.
int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

struct ScriptRun {
  int status;
  std::string output;  // standard output and error together
};

class QuietScriptsTest : public ::testing::Test {
 protected:
  QuietScriptsTest() {
    fs::create_directories(bin());
    fs::create_directories(project() / "build");
    std::ofstream(project() / "build" / "CMakeCache.txt") << "";
    std::ofstream(project() / "main.cpp") << "int main() {}\n";
    // Its calls are kept outside the project, where they count as no change.
    Tool("cmake",
         "echo \"$*\" >> '" + calls().string() + "'; echo cmake-noise; exit ${CMAKE_STATUS:-0}");
    Tool("dpkg-query",
         "[ -n \"${MISSING:-}\" ] && [ \"$3\" = \"$MISSING\" ] && exit 1; "
         "echo 'install ok installed'");
    Tool("apt-get", "echo apt-noise; exit ${APT_STATUS:-0}");
    Tool("id", "echo 0");  // root: no sudo
  }

  fs::path bin() const { return folder.Path() / "bin"; }
  fs::path project() const { return folder.Path() / "project"; }
  fs::path calls() const { return folder.Path() / "cmake-calls"; }

  void Tool(const std::string& name, const std::string& body) const {
    const fs::path file = bin() / name;
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(file, fs::perms::owner_all);
  }

  // Runs `script` with bash in the project folder, the stand-ins first on PATH.
  ScriptRun Bash(const std::string& script, const std::string& environment = "") const {
    // The preset of the run that runs this test must not leak into the scripts.
    const std::string command = "cd '" + project().string() + "' && unset LCDBENCH_PRESET && " +
                                environment + " PATH='" + bin().string() +
                                ":/usr/bin:/bin' bash -c '" + script + "' 2>&1";
    ScriptRun run{0, {}};
    std::FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
      run.output += buffer;
    }
    run.status = WEXITSTATUS(pclose(pipe));
    return run;
  }

  const std::string quiet = std::string(LCDBENCH_SOURCE_DIR) + "/scripts/quiet.sh";
  const std::string setup = std::string(LCDBENCH_SOURCE_DIR) + "/scripts/setup.sh";
  lcdbench::testing::TempFolder folder;
};

TEST_F(QuietScriptsTest, BuildSaysOneLineWhenThereIsWorkAndNothingWhenNot) {
  const std::string build = ". " + quiet + " && build_quietly run --target lcdbench";
  const ScriptRun first = Bash(build);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.output, "lcdbench: baue in build/ ...\n") << "no build yet";

  const ScriptRun again = Bash(build);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.output, "") << "nothing changed";

  // A source newer than the last good build.
  const fs::path stamp = project() / "build" / ".run-built";
  fs::last_write_time(stamp, fs::last_write_time(stamp) - std::chrono::seconds(10));
  EXPECT_EQ(Bash(build).output, "lcdbench: baue in build/ ...\n");
  EXPECT_EQ(Bash(build).output, "");
}

TEST_F(QuietScriptsTest, AFailingBuildShowsItsWholeOutput) {
  const ScriptRun run = Bash(". " + quiet + " && build_quietly run", "CMAKE_STATUS=3");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("cmake-noise"), std::string::npos) << run.output;
}

TEST_F(QuietScriptsTest, FirstConfigureIsSaidInOneLine) {
  fs::remove(project() / "build" / "CMakeCache.txt");
  const ScriptRun run = Bash(". " + quiet + " && build_quietly test");
  EXPECT_EQ(run.output,
            "lcdbench: richte den Build in build/ ein (cmake) ...\nlcdbench: baue in build/ ...\n");
}

TEST_F(QuietScriptsTest, AnotherPresetBuildsInItsOwnFolder) {
  fs::create_directories(project() / "build-werror");
  const ScriptRun run = Bash(". " + quiet + " && build_quietly test", "LCDBENCH_PRESET=werror");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output,
            "lcdbench: richte den Build in build-werror/ ein (cmake) ...\n"
            "lcdbench: baue in build-werror/ ...\n");
  std::ifstream file(calls());
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "--preset werror\n--build --preset werror --parallel " +
                      std::to_string(UsableProcessors()) + "\n");
  EXPECT_TRUE(fs::exists(project() / "build-werror" / ".test-built"));
  EXPECT_FALSE(fs::exists(project() / "build" / ".test-built"));
}

TEST_F(QuietScriptsTest, SetupIsSilentWhenEverythingIsInstalled) {
  const ScriptRun run = Bash(setup);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
}

TEST_F(QuietScriptsTest, SetupSaysWhatItInstallsInOneLine) {
  const ScriptRun run = Bash(setup, "MISSING=cmake");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "lcdbench: installiere cmake (apt-get) ...\n");
}

TEST_F(QuietScriptsTest, AFailingInstallShowsAptGetsOutput) {
  const ScriptRun run = Bash(setup, "MISSING=cmake APT_STATUS=100");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("apt-noise"), std::string::npos) << run.output;
}

// One list of what the build needs: the Build-Depends of debian/control.
TEST_F(QuietScriptsTest, SetupInstallsTheBuildDependenciesOfTheDebianPackage) {
  const ScriptRun run = Bash(setup, "MISSING=libgtest-dev");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "lcdbench: installiere libgtest-dev (apt-get) ...\n");
  // The package's own tools only when a package is to be built.
  EXPECT_EQ(Bash(setup, "MISSING=debhelper").output, "");
  EXPECT_EQ(Bash(setup + " --package", "MISSING=debhelper").output,
            "lcdbench: installiere debhelper (apt-get) ...\n");
}

// A user without sudo is told what to install, as root, by hand.
TEST_F(QuietScriptsTest, WithoutSudoSetupSaysWhatToInstallByHand) {
  Tool("id", "echo 1000");
  // Only the tools the script needs, so that no sudo of this machine is found.
  const fs::path tools = folder.Path() / "tools";
  fs::create_directories(tools);
  for (const char* tool :
       {"bash", "env", "awk", "tr", "sed", "sort", "grep", "dirname", "mktemp", "cat", "rm"}) {
    for (const char* place : {"/usr/bin/", "/bin/"}) {
      const fs::path real = std::string(place) + tool;
      if (fs::exists(real)) {
        fs::create_symlink(real, tools / tool);
        break;
      }
    }
  }
  const std::string command = "cd '" + project().string() + "' && MISSING=cmake PATH='" +
                              bin().string() + ":" + tools.string() + "' '" + setup + "' 2>&1";
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    output += buffer;
  }
  const int status = WEXITSTATUS(pclose(pipe));
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("ohne sudo"), std::string::npos) << output;
  EXPECT_NE(output.find("\n  apt-get install --no-install-recommends cmake\n"), std::string::npos)
      << output;
  EXPECT_EQ(output.find("apt-noise"), std::string::npos) << "apt-get ran: " << output;
}

}  // namespace
}  // namespace lcdbench
