// SPDX-License-Identifier: GPL-3.0-or-later
// A controller that does not answer, on every link: the first command waits
// the full 5 s for its busy flag, every later command only 100 ms, until the
// flag clears again; then the full limit is back. The simulated module with
// D7 stuck high stands in for the dead controller: its busy flag never
// clears, whatever it is asked.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "bus/LinkText.h"
#include "bus/ReadyWait.h"
#include "link/LinkInUse.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/LinkSystemsFor.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

struct LinkCase {
  const char* name;
  const char* port;  // a --port link, or "sim" for the parallel port
};

void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.name;
}

class KnownSilentController : public testing::TestWithParam<LinkCase> {
 protected:
  KnownSilentController() {
    clock.Step = 10us;
    const std::string port = GetParam().port;
    link = std::make_unique<LinkInUse>(
        port == "sim" ? SimStart() : StartOn(*ParseLinkText(port).Settings), NoHardware(), clock);
    // The parallel port reads the busy flag only in bidirectional mode.
    link->ApplyPortSettings({.LptAddress = 0x378, .LptBidir = true});
    link->ParallelPortBus().SetLoopsPerMs(100);  // as calibrated for this clock
  }

  void Dead(bool dead) {
    SimFaults faults;
    faults.StuckHigh = dead ? 0x80 : 0x00;  // D7: the busy flag
    ASSERT_TRUE(link->SetSimFaults(faults));
  }

  // One command to controller 1: a clear and the byte after it, whose wait
  // reads the busy flag on every link. How long it took.
  Clock::Duration Command() {
    DisplayLink& display = link->Display();
    display.BeginCommand();
    const Clock::Duration start = clock.Now();
    display.SendCommand(0x01, 0);
    display.SendCommand(0x02, 0);
    return clock.Now() - start;
  }

  FakeClock clock;
  std::unique_ptr<LinkInUse> link;
};

TEST_P(KnownSilentController, IsGivenUpAfter100MsUntilItAnswersAgain) {
  ASSERT_TRUE(link->Display().CanReadBack());
  Dead(true);
  DisplayLink& display = link->Display();

  // The first command: the full limit.
  EXPECT_EQ(display.ReadyWaitLimit(0), kReadyWaitLimit);
  Clock::Duration took = Command();
  EXPECT_GE(took, 5s);
  EXPECT_LT(took, 5s + 50ms);
  EXPECT_EQ(display.SilentControllers(), 0b01);
  EXPECT_EQ(display.ReadyWaitLimit(0), 5s) << "the limit it was given up after";

  // Every later command: 100 ms, and it is still named.
  for (int command = 0; command < 3; ++command) {
    took = Command();
    EXPECT_GE(took, 100ms) << command;
    EXPECT_LT(took, 150ms) << command;
    EXPECT_EQ(display.SilentControllers(), 0b01) << command;
    EXPECT_EQ(display.ReadyWaitLimit(0), 100ms) << command;
  }
  // The other controller was never silent: its limit stays the full one.
  EXPECT_EQ(display.ReadyWaitLimit(1), kReadyWaitLimit);

  // It answers again: nothing is given up, and the full limit is back for
  // the next time it falls silent.
  Dead(false);
  took = Command();
  EXPECT_EQ(display.SilentControllers(), 0);
  EXPECT_LT(took, 100ms);
  EXPECT_EQ(display.ReadyWaitLimit(0), kReadyWaitLimit);
  Dead(true);
  took = Command();
  EXPECT_GE(took, 5s);
  EXPECT_EQ(display.SilentControllers(), 0b01);
}

// A healthy module never meets the short limit, however many commands.
TEST_P(KnownSilentController, AnsweringControllerKeepsTheFullLimit) {
  DisplayLink& display = link->Display();
  for (int command = 0; command < 3; ++command) {
    Command();
    EXPECT_EQ(display.SilentControllers(), 0);
    EXPECT_EQ(display.ReadyWaitLimit(0), kReadyWaitLimit);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLink, KnownSilentController,
                         testing::Values(LinkCase{"ParallelPort", "sim"},
                                         LinkCase{"I2c", "sim:i2c"}, LinkCase{"Gpio4", "sim:gpio4"},
                                         LinkCase{"Gpio8", "sim:gpio8"}),
                         [](const testing::TestParamInfo<LinkCase>& info) {
                           return std::string(info.param.name);
                         });

// The record alone: what a command's timeout and an answer do to the limit.
TEST(SilentControllerRecord, RemembersASilentControllerAcrossCommandsUntilItAnswers) {
  SilentControllerRecord record;
  record.MarkController(1);
  EXPECT_EQ(record.WaitLimit(1), kReadyWaitLimit) << "named with the limit it timed out at";
  record.Clear();
  EXPECT_EQ(record.Bits(), 0);
  EXPECT_EQ(record.WaitLimit(1), kKnownSilentWaitLimit);
  EXPECT_EQ(record.WaitLimit(0), kReadyWaitLimit);
  record.Clear();
  EXPECT_EQ(record.WaitLimit(1), kKnownSilentWaitLimit) << "no answer in between";
  record.Answered(1);
  EXPECT_EQ(record.WaitLimit(1), kReadyWaitLimit);
  record.Clear();
  EXPECT_EQ(record.WaitLimit(1), kReadyWaitLimit);
  // A controller known not to answer (the self-test's finding) counts as one.
  record.Mark(0b01);
  record.Clear();
  EXPECT_EQ(record.WaitLimit(0), kKnownSilentWaitLimit);
  EXPECT_EQ(record.WaitLimit(2), kReadyWaitLimit) << "no controller there";
}

}  // namespace
}  // namespace lcdbench
