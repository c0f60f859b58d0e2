// SPDX-License-Identifier: GPL-3.0-or-later
// The tracing decorator: line format, order, forwarding, and when lines reach
// the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/NullPortIo.h"
#include "bus/lpt/TracingPortIo.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/RecordingPortIo.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

class TracingPortIoTest : public ::testing::Test {
 protected:
  TracingPortIoTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised names
    // The process id too: test runs of other build trees share the folder.
    path = std::filesystem::path(::testing::TempDir()) /
           ("lcdbench-trace-" + std::to_string(::getpid()) + "-" + name + ".txt");
    std::filesystem::remove(path);
    clock.Current = 2h;  // the trace counts from its own start
  }
  ~TracingPortIoTest() override { std::filesystem::remove(path); }

  std::string FileText() const {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::filesystem::path path;
  RecordingPortIo inner;
  FakeClock clock;
};

TEST_F(TracingPortIoTest, LogsEveryAccessInOrderAndForwardsIt) {
  inner.ScriptRead(0x378, 0x80);
  {
    TracingPortIo trace(inner, clock, path);
    ASSERT_TRUE(trace.IsOpen());
    trace.PortWriteByte(0x37A, 0x0B);
    EXPECT_EQ(trace.PortReadByte(0x378), 0x80);
    clock.Advance(1h);
    trace.PortWriteByte(0x0001, 0xab);
    trace.PortReadByte(0x77A);
  }
  // The constructor's clock read is time 0, each access reads the clock once.
  EXPECT_EQ(FileText(),
            "1 W 037A 0B\n"
            "2 R 0378 80\n"
            "3600000003 W 0001 AB\n"
            "3600000004 R 077A 00\n");
  EXPECT_EQ(inner.Accesses, (std::vector<RecordedAccess>{
                                RecordedAccess::W(0x37A, 0x0B), RecordedAccess::R(0x378, 0x80),
                                RecordedAccess::W(0x0001, 0xAB), RecordedAccess::R(0x77A, 0x00)}));
}

TEST_F(TracingPortIoTest, FlushMakesTheLinesSoFarReachTheFile) {
  TracingPortIo trace(inner, clock, path);
  trace.PortWriteByte(0x378, 0x41);
  trace.Flush();
  EXPECT_EQ(FileText(), "1 W 0378 41\n");
  trace.PortWriteByte(0x378, 0x42);
  trace.Flush();
  EXPECT_EQ(FileText(), "1 W 0378 41\n2 W 0378 42\n");
}

// A full disk must not cut the trace short unnoticed.
TEST_F(TracingPortIoTest, FlushTellsWhenLinesDidNotReachTheFile) {
  {
    TracingPortIo trace(inner, clock, path);
    trace.PortWriteByte(0x378, 0x41);
    EXPECT_TRUE(trace.Flush());
  }
  if (!std::filesystem::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  TracingPortIo full(inner, clock, "/dev/full");
  ASSERT_TRUE(full.IsOpen());
  full.PortWriteByte(0x378, 0x42);
  EXPECT_FALSE(full.Flush());
  EXPECT_FALSE(full.Flush()) << "a lost line stays reported";
  full.PortWriteByte(0x378, 0x43);
  EXPECT_FALSE(full.Flush());
  EXPECT_EQ(inner.Accesses.size(), 3u) << "the accesses still reach the port";
  EXPECT_EQ(full.WriteError(), std::error_code(ENOSPC, std::generic_category()));
}

TEST_F(TracingPortIoTest, ReplacesAnEarlierTrace) {
  {
    std::ofstream old(path);
    old << "old line\n";
  }
  { TracingPortIo trace(inner, clock, path); }
  EXPECT_EQ(FileText(), "");
}

TEST_F(TracingPortIoTest, FileThatCannotBeOpenedStillPassesAccessesOn) {
  TracingPortIo trace(inner, clock, path / "no-such-folder" / "trace.txt");
  EXPECT_FALSE(trace.IsOpen());
  trace.PortWriteByte(0x378, 0x41);
  trace.Flush();
  EXPECT_EQ(inner.Accesses, std::vector<RecordedAccess>{RecordedAccess::W(0x378, 0x41)});
}

TEST_F(TracingPortIoTest, IsDescribedAsTheBackendItTraces) {
  struct Named final : PortIo {
    void PortWriteByte(std::uint16_t, std::uint8_t) override {}
    std::uint8_t PortReadByte(std::uint16_t) override { return 0; }
    bool PortDriverStarted() const override { return true; }
    AccessPoint Describe() const override { return {AccessBackend::Ppdev, "/dev/parport1", 0}; }
  } named;
  TracingPortIo trace(named, clock, path);
  EXPECT_EQ(trace.Describe(), (AccessPoint{AccessBackend::Ppdev, "/dev/parport1", 0}));
}

TEST_F(TracingPortIoTest, ReportsTheInnerBackendsState) {
  AccessFailure reason;
  reason.What = AccessFailure::Step::Unavailable;
  NullPortIo none(reason);
  TracingPortIo trace(none, clock, path);
  EXPECT_FALSE(trace.PortDriverStarted());
  EXPECT_EQ(trace.Failure(), reason);
  EXPECT_EQ(trace.PortReadByte(0x378), 0x00);

  inner.Started = true;
  TracingPortIo started(inner, clock, path);
  EXPECT_TRUE(started.PortDriverStarted());
}

TEST_F(TracingPortIoTest, PassesANewBaseOnWithoutALine) {
  {
    TracingPortIo trace(inner, clock, path);
    trace.UseBase(0x278);
  }
  EXPECT_EQ(inner.Bases, std::vector<std::uint16_t>{0x278});
  EXPECT_EQ(FileText(), "");
}

// --- runs of identical poll groups -------------------------------------------

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The address, kind and value of a trace line, without its time.
std::string Access(const std::string& line) {
  return line.substr(line.find(' ') + 1);
}

struct RunCase {
  int busyPolls;  // polls that read the busy flag before the one that reads ready
  long omitted;   // groups the "#" line counts; 0: no such line
  std::size_t busyGroupsWritten;
};

void PrintTo(const RunCase& c, std::ostream* out) {
  *out << c.busyPolls << " busy polls";
}

class PollRunTest : public TracingPortIoTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(PollRunTest, ARunIsItsFirstThreeGroupsACountAndItsLastGroup) {
  const RunCase c = GetParam();
  for (int i = 0; i < c.busyPolls; ++i) {
    inner.ScriptRead(0x378, 0x80);
  }
  inner.ScriptRead(0x378, 0x00);
  {
    TracingPortIo trace(inner, clock, path);
    DisplayBus bus(trace, clock);
    bus.Apply({.LptBidir = true});
    bus.SendData(0x41, 1);
  }
  const std::vector<std::string> lines = Lines(FileText());
  const std::vector<std::string> busyGroup = {"W 037A 2F", "W 037A 27", "R 0378 80", "W 037A 2F"};
  const std::vector<std::string> readyGroup = {"W 037A 2F", "W 037A 27", "R 0378 00", "W 037A 2F"};
  std::vector<std::string> expected = {"R 077A 00", "W 077A 20"};
  for (std::size_t g = 0; g < c.busyGroupsWritten; ++g) {
    if (c.omitted > 0 && g == 3) {
      expected.push_back("#");
    }
    expected.insert(expected.end(), busyGroup.begin(), busyGroup.end());
  }
  expected.insert(expected.end(), readyGroup.begin(), readyGroup.end());
  expected.insert(expected.end(),
                  {"W 037A 0B", "W 0378 41", "W 037A 09", "W 037A 01", "W 037A 09"});

  ASSERT_EQ(lines.size(), expected.size()) << FileText();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (expected[i] == "#") {
      // One clock read per access and one per round of the loop: a group
      // starts 5 us after the one before.
      EXPECT_EQ(lines[i], "# " + std::to_string(c.omitted) + " weitere gleiche Abfragen in " +
                              std::to_string(5 * c.omitted) + " us");
    } else {
      EXPECT_EQ(Access(lines[i]), expected[i]) << "line " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, PollRunTest,
                         ::testing::Values(RunCase{0, 0, 0}, RunCase{3, 0, 3}, RunCase{4, 0, 4},
                                           RunCase{5, 1, 4}, RunCase{10, 6, 4},
                                           RunCase{1000, 996, 4}));

TEST_F(TracingPortIoTest, FiveSecondBusyWaitStaysAFewLines) {
  inner.DefaultRead = 0x80;  // a display that never answers
  clock.Step = 1us;
  {
    TracingPortIo trace(inner, clock, path);
    DisplayBus bus(trace, clock);
    bus.Apply({.LptBidir = true});
    bus.SendCommand(0x01, 0);
  }
  const std::size_t polls = inner.ReadCount() - 1;  // the first read is the ECR
  ASSERT_GT(polls, 900000u);
  const std::vector<std::string> lines = Lines(FileText());
  // ECR read and write, three groups, the count, the last group, the strobe.
  ASSERT_EQ(lines.size(), 2u + 12u + 1u + 4u + 5u) << FileText().substr(0, 2000);
  EXPECT_EQ(lines[14].rfind("# " + std::to_string(polls - 4) + " weitere gleiche Abfragen in ", 0),
            0u)
      << lines[14];
  EXPECT_EQ(Access(lines.back()), "W 037A 0B");
  EXPECT_LT(FileText().size(), 1000u);
}

TEST_F(TracingPortIoTest, GroupsThatDifferAreAllWritten) {
  for (int i = 0; i < 8; ++i) {
    inner.ScriptRead(0x378, i % 2 == 0 ? 0x80 : 0x81);
  }
  {
    TracingPortIo trace(inner, clock, path);
    DisplayBus bus(trace, clock);
    bus.Apply({.LptBidir = true});
    bus.SendCommand(0x01, 0);
  }
  const std::vector<std::string> lines = Lines(FileText());
  EXPECT_EQ(lines.size(), 2u + 9u * 4u + 5u);
  for (const std::string& line : lines) {
    EXPECT_NE(line[0], '#');
  }
}

TEST_F(TracingPortIoTest, FlushWritesWhatARunHoldsBack) {
  TracingPortIo trace(inner, clock, path);
  for (int i = 0; i < 6; ++i) {
    trace.PortWriteByte(0x37A, 0x2F);
    trace.PortWriteByte(0x37A, 0x2E);
    trace.PortReadByte(0x378);
    trace.PortWriteByte(0x37A, 0x2F);
  }
  trace.PortWriteByte(0x37A, 0x2F);  // the start of a group that never ends
  trace.Flush();
  const std::vector<std::string> lines = Lines(FileText());
  ASSERT_EQ(lines.size(), 12u + 1u + 4u + 1u) << FileText();
  EXPECT_EQ(lines[12], "# 2 weitere gleiche Abfragen in 8 us");
  EXPECT_EQ(lines.back(), "25 W 037A 2F");
}

TEST(NullPortIoTest, WritesGoNowhereAndReadsAnswerReady) {
  NullPortIo none;
  none.PortWriteByte(0x378, 0x80);
  EXPECT_EQ(none.PortReadByte(0x378), 0x00);
  EXPECT_EQ(none.PortReadByte(0x77A), 0x00);
  EXPECT_FALSE(none.PortDriverStarted());
  EXPECT_EQ(none.Failure(), std::nullopt);
  AccessFailure reason;
  reason.Of = AccessFailure::Backend::Direct;
  reason.What = AccessFailure::Step::Unavailable;
  EXPECT_EQ(NullPortIo(reason).Failure(), reason);
}

}  // namespace
}  // namespace lcdbench
