// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel port shared as the kernel means it: a window left open on the
// port does not lock a second instance out, and a port that another program
// holds is said to be busy instead of hanging the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "tests/harness/HarnessFixture.h"

namespace lcdbench::harness {
namespace {

TEST_F(HarnessRun, SecondInstanceTestsWhileAWindowIsOpenOnThePort) {
  std::vector<std::string> environment = FakeWiring("ppdev");
  environment.push_back("LCDBENCH_FAKE_ROOT=" + Root());
  RunningProgram window({"--settings", SettingsFile(), "--port", "ppdev"},
                        HarnessEnvironment(environment));
  // Up and calibrated, its port opened.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));

  const ProgramRun second =
      Run({"--port", "ppdev", "--selftest"}, FakeWiring("ppdev"), std::chrono::seconds(20));
  EXPECT_FALSE(second.TimedOut) << "the second instance waits for the first";
  EXPECT_EQ(second.ExitCode, 0) << second.Out << second.Err;

  window.Signal(SIGTERM);
  const ProgramRun first = window.Wait(std::chrono::seconds(10));
  EXPECT_FALSE(first.TimedOut);
  EXPECT_EQ(first.ExitCode, 0) << first.Err;
}

TEST_F(HarnessRun, PortHeldByAnotherProgramIsSaidToBeBusy) {
  // Another program holds the port (as a printer driver would) for as long
  // as this test runs.
  const std::string lock = Root() + "/parport0.lock";
  const int held = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  const ProgramRun run =
      Run({"--port", "ppdev", "--selftest"}, FakeWiring("ppdev"), std::chrono::seconds(10));
  ::close(held);
  ASSERT_FALSE(run.TimedOut) << "hangs on the claim";
  EXPECT_EQ(run.ExitCode, 3) << run.Out << run.Err;
  EXPECT_NE(run.Err.find("Die Druckerschnittstelle ist belegt"), std::string::npos) << run.Err;
  EXPECT_LT(run.Took, std::chrono::seconds(3));
}

}  // namespace
}  // namespace lcdbench::harness
