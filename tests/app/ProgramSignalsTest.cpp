// SPDX-License-Identifier: GPL-3.0-or-later
// The program itself, started as a user starts it and ended by a signal:
// what its exit status and its output say.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace lcdbench {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProgramSignalsTest : public ::testing::Test {
 protected:
  ~ProgramSignalsTest() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // The program with `arguments`, offscreen, its output into files.
  void Start(const std::vector<std::string>& arguments) {
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      const int out = ::open(Out().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open(Err().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
        ::_exit(126);
      }
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      std::vector<char*> argv{const_cast<char*>(LCDBENCH_PROGRAM)};
      for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
      }
      argv.push_back(nullptr);
      ::execv(LCDBENCH_PROGRAM, argv.data());
      ::_exit(127);
    }
  }

  // Whether the program handles `signal` itself now, as /proc says; waits
  // for it up to 20 s (a start on a loaded machine).
  bool Catches(int signal) const {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    const std::string status = "/proc/" + std::to_string(pid_) + "/status";
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string text = ReadText(status);
      const std::size_t at = text.find("SigCgt:\t");
      if (at != std::string::npos &&
          ((std::stoull(text.substr(at + 8, 16), nullptr, 16) >> (signal - 1)) & 1) != 0) {
        return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // The exit status, or -1 when the program has not ended within 20 s.
  int ExitStatus() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }

  fs::path Out() const { return fs::path(dir_.path().toStdString()) / "out.txt"; }
  fs::path Err() const { return fs::path(dir_.path().toStdString()) / "err.txt"; }
  fs::path File(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }

  QTemporaryDir dir_;
  pid_t pid_ = -1;
};

// The self-test on a slow module takes seconds; a kill in the middle ends
// it with the display restored, the report so far, and exit status 4.
TEST_F(ProgramSignalsTest, ASignalStopsTheHeadlessSelfTestWithItsOwnExitStatus) {
  std::ofstream(File("lcdbench.INI")) << "[COMMON]\nLPTBIDIR=1\n";
  Start({"--port", "sim", "--settings", File("lcdbench.INI").string(), "--selftest", "--sim-fault",
         "clock=10khz"});
  ASSERT_TRUE(Catches(SIGTERM)) << "no handling of SIGTERM during the self-test";
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  EXPECT_EQ(ExitStatus(), 4) << ReadText(Err());
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 3s) << "the whole test ran";
  EXPECT_NE(ReadText(Out()).find("Ergebnis: Test abgebrochen"), std::string::npos)
      << ReadText(Out());
}

// Closed by a signal with a settings file that cannot be written: the
// program ends, says so, and its exit status is not success.
TEST_F(ProgramSignalsTest, AFailedSaveOnASignalEndsWithAFailure) {
  Start({"--port", "sim", "--settings", File("fehlt/lcdbench.INI").string()});
  ASSERT_TRUE(Catches(SIGTERM));
  ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  EXPECT_EQ(ExitStatus(), 1) << ReadText(Err());
  EXPECT_NE(ReadText(Err()).find("das Programm endet ohne zu speichern"), std::string::npos)
      << ReadText(Err());
}

// The same close with a file that can be written ends in success.
TEST_F(ProgramSignalsTest, ASavedCloseOnASignalEndsInSuccess) {
  Start({"--port", "sim", "--settings", File("lcdbench.INI").string()});
  ASSERT_TRUE(Catches(SIGTERM));
  ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  EXPECT_EQ(ExitStatus(), 0) << ReadText(Err());
  EXPECT_NE(ReadText(File("lcdbench.INI")).find("LPTADDRESS="), std::string::npos);
}

}  // namespace
}  // namespace lcdbench
