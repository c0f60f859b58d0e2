// SPDX-License-Identifier: GPL-3.0-or-later
// The --trace file: the line of every access of every link, in order, when
// lines reach the file, a file that stops taking them, and the shortening of
// identical polls - the busy-flag waits, the self-test's status reads, on
// every link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "bus/TraceEvents.h"
#include "bus/gpio/TracingGpioSystem.h"
#include "bus/i2c/TracingI2cSystem.h"
#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/TracingPortIo.h"
#include "link/TraceFile.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/RecordingPortIo.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

std::filesystem::path TempFile(const char* what) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  std::replace(name.begin(), name.end(), '/', '_');  // parameterised names
  // The process id too: test runs of other build trees share the folder.
  return std::filesystem::path(::testing::TempDir()) /
         ("lcdbench-" + std::string(what) + "-" + std::to_string(::getpid()) + "-" + name + ".txt");
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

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

// The parallel port traced into a file, as the program wires it: the
// decorator before the port, the file on the decorator's hub.
struct TracedPort {
  TracedPort(PortIo& inner, Clock& clock, const std::filesystem::path& path)
      : hub(clock), file(TraceFile::Open(path, clock, error)), port(inner, hub) {
    if (file != nullptr) {
      hub.Attach(*file);
    }
  }
  std::error_code error;
  TraceHub hub;
  std::unique_ptr<TraceFile> file;
  TracingPortIo port;
};

class TraceFileTest : public ::testing::Test {
 protected:
  TraceFileTest() : path(TempFile("trace")) {
    std::filesystem::remove(path);
    clock.Current = 2h;  // the trace counts from its own start
  }
  ~TraceFileTest() override { std::filesystem::remove(path); }

  std::filesystem::path path;
  RecordingPortIo inner;
  FakeClock clock;
};

TEST_F(TraceFileTest, LogsEveryAccessInOrderAndForwardsIt) {
  inner.ScriptRead(0x378, 0x80);
  {
    TracedPort trace(inner, clock, path);
    ASSERT_NE(trace.file, nullptr);
    trace.port.PortWriteByte(0x37A, 0x0B);
    EXPECT_EQ(trace.port.PortReadByte(0x378), 0x80);
    clock.Advance(1h);
    trace.port.PortWriteByte(0x0001, 0xab);
    trace.port.PortReadByte(0x77A);
  }
  // The opening's clock read is time 0, each access reads the clock once.
  EXPECT_EQ(FileText(path),
            "1 W 037A 0B\n"
            "2 R 0378 80\n"
            "3600000003 W 0001 AB\n"
            "3600000004 R 077A 00\n");
  EXPECT_EQ(inner.Accesses, (std::vector<RecordedAccess>{
                                RecordedAccess::W(0x37A, 0x0B), RecordedAccess::R(0x378, 0x80),
                                RecordedAccess::W(0x0001, 0xAB), RecordedAccess::R(0x77A, 0x00)}));
}

TEST_F(TraceFileTest, FlushMakesTheLinesSoFarReachTheFile) {
  TracedPort trace(inner, clock, path);
  trace.port.PortWriteByte(0x378, 0x41);
  trace.file->Flush();
  EXPECT_EQ(FileText(path), "1 W 0378 41\n");
  trace.port.PortWriteByte(0x378, 0x42);
  trace.hub.CommandEnded();
  EXPECT_EQ(FileText(path), "1 W 0378 41\n2 W 0378 42\n");
}

// A full disk must not cut the trace short unnoticed, nor cost every
// command a failing write.
TEST_F(TraceFileTest, AFileThatStopsTakingLinesIsClosedWithItsReason) {
  {
    TracedPort trace(inner, clock, path);
    trace.port.PortWriteByte(0x378, 0x41);
    EXPECT_TRUE(trace.file->Flush());
  }
  if (!std::filesystem::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  TracedPort full(inner, clock, "/dev/full");
  ASSERT_NE(full.file, nullptr);
  full.port.PortWriteByte(0x378, 0x42);
  EXPECT_FALSE(full.file->Flush());
  EXPECT_FALSE(full.file->Flush()) << "a lost line stays reported";
  full.port.PortWriteByte(0x378, 0x43);
  EXPECT_FALSE(full.file->Flush());
  EXPECT_EQ(inner.Accesses.size(), 3u) << "the accesses still reach the port";
  EXPECT_EQ(full.file->WriteError(), std::error_code(ENOSPC, std::generic_category()));
}

// `lcdbench --trace /dev/stdout | head -n 5`: the reader goes away. The
// program ignores SIGPIPE (as here), the write fails with EPIPE, and the
// trace is closed; nothing of it kills the session.
TEST_F(TraceFileTest, APipeWhoseReaderStoppedIsClosedWithItsReason) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const auto former = std::signal(SIGPIPE, SIG_IGN);
  {
    TracedPort trace(inner, clock, "/proc/self/fd/" + std::to_string(ends[1]));
    ASSERT_NE(trace.file, nullptr) << trace.error.message();
    ::close(ends[1]);
    ::close(ends[0]);
    trace.port.PortWriteByte(0x378, 0x41);
    EXPECT_FALSE(trace.file->Flush());
    EXPECT_EQ(trace.file->WriteError(), std::error_code(EPIPE, std::generic_category()));
    for (int i = 0; i < 1000; ++i) {
      trace.port.PortWriteByte(0x378, 0x42);
    }
    EXPECT_FALSE(trace.file->Flush());
  }
  std::signal(SIGPIPE, former);
  EXPECT_EQ(inner.Accesses.size(), 1001u);
}

TEST_F(TraceFileTest, ReplacesAnEarlierTrace) {
  {
    std::ofstream old(path);
    old << "old line\n";
  }
  { TracedPort trace(inner, clock, path); }
  EXPECT_EQ(FileText(path), "");
}

TEST_F(TraceFileTest, AFileThatCannotBeOpenedSaysWhy) {
  std::error_code error;
  EXPECT_EQ(TraceFile::Open(path / "no-such-folder" / "trace.txt", clock, error), nullptr);
  EXPECT_TRUE(error);
}

// --- runs of identical poll groups on the parallel port ----------------------

struct RunCase {
  int busyPolls;  // polls that read the busy flag before the one that reads ready
  long omitted;   // groups the "#" line counts; 0: no such line
  std::size_t busyGroupsWritten;
};

void PrintTo(const RunCase& c, std::ostream* out) {
  *out << c.busyPolls << " busy polls";
}

class PollRunTest : public TraceFileTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(PollRunTest, ARunIsItsFirstThreeGroupsACountAndItsLastGroup) {
  const RunCase c = GetParam();
  for (int i = 0; i < c.busyPolls; ++i) {
    inner.ScriptRead(0x378, 0x80);
  }
  inner.ScriptRead(0x378, 0x00);
  {
    TracedPort trace(inner, clock, path);
    DisplayBus bus(trace.port, clock);
    bus.Apply({.LptBidir = true});
    bus.SendData(0x41, 1);
  }
  const std::vector<std::string> lines = Lines(FileText(path));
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

  ASSERT_EQ(lines.size(), expected.size()) << FileText(path);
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

TEST_F(TraceFileTest, FiveSecondBusyWaitStaysAFewLines) {
  inner.DefaultRead = 0x80;  // a display that never answers
  clock.Step = 1us;
  {
    TracedPort trace(inner, clock, path);
    DisplayBus bus(trace.port, clock);
    bus.Apply({.LptBidir = true});
    bus.SendCommand(0x01, 0);
  }
  const std::size_t polls = inner.ReadCount() - 1;  // the first read is the ECR
  ASSERT_GT(polls, 900000u);
  const std::vector<std::string> lines = Lines(FileText(path));
  // ECR read and write, three groups, the count, the last group, the strobe.
  ASSERT_EQ(lines.size(), 2u + 12u + 1u + 4u + 5u) << FileText(path).substr(0, 2000);
  EXPECT_EQ(lines[14].rfind("# " + std::to_string(polls - 4) + " weitere gleiche Abfragen in ", 0),
            0u)
      << lines[14];
  EXPECT_EQ(Access(lines.back()), "W 037A 0B");
  EXPECT_LT(FileText(path).size(), 1000u);
}

TEST_F(TraceFileTest, GroupsThatDifferAreAllWritten) {
  for (int i = 0; i < 8; ++i) {
    inner.ScriptRead(0x378, i % 2 == 0 ? 0x80 : 0x81);
  }
  {
    TracedPort trace(inner, clock, path);
    DisplayBus bus(trace.port, clock);
    bus.Apply({.LptBidir = true});
    bus.SendCommand(0x01, 0);
  }
  const std::vector<std::string> lines = Lines(FileText(path));
  EXPECT_EQ(lines.size(), 2u + 9u * 4u + 5u);
  for (const std::string& line : lines) {
    EXPECT_NE(line[0], '#');
  }
}

TEST_F(TraceFileTest, FlushWritesWhatARunHoldsBack) {
  TracedPort trace(inner, clock, path);
  for (int i = 0; i < 6; ++i) {
    trace.port.PortWriteByte(0x37A, 0x2F);
    trace.port.PortWriteByte(0x37A, 0x2E);
    trace.port.PortReadByte(0x378);
    trace.port.PortWriteByte(0x37A, 0x2F);
  }
  trace.port.PortWriteByte(0x37A, 0x2F);  // the start of a group that never ends
  trace.file->Flush();
  const std::vector<std::string> lines = Lines(FileText(path));
  ASSERT_EQ(lines.size(), 12u + 1u + 4u + 1u) << FileText(path);
  EXPECT_EQ(lines[12], "# 2 weitere gleiche Abfragen in 8 us");
  EXPECT_EQ(lines.back(), "25 W 037A 2F");
}

// The self-test reads the busy flag through ReadStatus: the extended control
// register, then the poll. Such a group is a poll like any other.
TEST_F(TraceFileTest, TheSelfTestsStatusReadsAreShortenedToo) {
  inner.DefaultRead = 0x80;
  {
    TracedPort trace(inner, clock, path);
    DisplayBus bus(trace.port, clock);
    bus.Apply({.LptBidir = true});
    for (int i = 0; i < 1000; ++i) {
      bus.ReadStatus(0);
    }
  }
  const std::vector<std::string> lines = Lines(FileText(path));
  // Seven accesses a read: three reads, the count, the last read.
  ASSERT_EQ(lines.size(), 4u * 7u + 1u) << FileText(path).substr(0, 2000);
  EXPECT_EQ(lines[21].rfind("# 996 weitere gleiche Abfragen in ", 0), 0u) << lines[21];
  EXPECT_EQ(Access(lines.back()), "W 037A 0B");
}

// Bytes the user sent are never shortened, however alike: only a group that
// asks the module something repeats without end.
TEST_F(TraceFileTest, RepeatedWritesAreAllWritten) {
  {
    TracedPort trace(inner, clock, path);
    DisplayBus bus(trace.port, clock);
    for (int i = 0; i < 40; ++i) {
      bus.SendData(' ', 0);
    }
  }
  EXPECT_EQ(Lines(FileText(path)).size(), 40u * 4u);
}

// --- the other links --------------------------------------------------------

TEST_F(TraceFileTest, AnI2cTransactionIsOneLine) {
  std::error_code error;
  auto file = TraceFile::Open(path, clock, error);
  ASSERT_NE(file, nullptr);
  const std::uint8_t written[] = {0x34, 0x30};
  const std::uint8_t read[] = {0x8F};
  file->Take(I2cTransferEvent{2h + 10us, false, 0x27, written, 0});
  file->Take(I2cTransferEvent{2h + 12us, true, 0x3F, read, 0});
  file->Take(I2cTransferEvent{2h + 15us, false, 0x27, written, EREMOTEIO});
  file.reset();
  EXPECT_EQ(FileText(path),
            "10 I2C W 27 34 30\n"
            "12 I2C R 3F 8F\n"
            "15 I2C W 27 34 30 (EREMOTEIO)\n");
}

TEST_F(TraceFileTest, AGpioChangeIsOneLineAndReadsInARowAreOne) {
  std::error_code error;
  auto file = TraceFile::Open(path, clock, error);
  ASSERT_NE(file, nullptr);
  const std::vector<GpioLineLevel> lines = {{2, true, true}, {8, false, false}};
  file->Take(GpioChangeEvent{2h + 1us, {2, true, true}, lines});
  file->Take(GpioChangeEvent{2h + 2us, {8, false, false}, lines});
  file->Take(GpioReadEvent{2h + 3us, 8, true});
  file->Take(GpioReadEvent{2h + 4us, 9, false});
  file->Take(GpioChangeEvent{2h + 5us, {2, true, false}, lines});
  file.reset();
  EXPECT_EQ(FileText(path),
            "1 GPIO W 2=1\n"
            "2 GPIO W 8=z\n"
            "3 GPIO R 8=1 9=0\n"
            "5 GPIO W 2=0\n");
}

// The decorators at the I2C and GPIO seams feed the same file: what the
// link wrote and read, a level set again to what it was no line.
TEST_F(TraceFileTest, TheI2cAndGpioDecoratorsFeedTheFile) {
  struct Answering final : I2cSystem {
    std::vector<std::string> ListAdapters() override { return {}; }
    int Open(const std::string&) override { return 3; }
    int SetSlave(int, std::uint16_t) override { return 0; }
    int Write(int, const std::uint8_t*, std::size_t count) override {
      return static_cast<int>(count);
    }
    int Read(int, std::uint8_t* bytes, std::size_t count) override {
      bytes[0] = 0x5A;
      return static_cast<int>(count);
    }
    void Close(int) override {}
  } i2c;
  struct Chip final : GpioSystem {
    int OpenChip(const std::string&) override { return 0; }
    int RequestOutput(int, int) override { return 0; }
    int SetDirection(int, bool, int) override { return 0; }
    int SetValue(int, int) override { return 0; }
    int GetValue(int line) override { return line == 5 ? 1 : 0; }
    void CloseChip() override {}
  } chip;
  {
    std::error_code error;
    TraceHub hub(clock);
    std::unique_ptr<TraceFile> file = TraceFile::Open(path, clock, error);
    hub.Attach(*file);
    TracingI2cSystem tracedI2c(i2c, hub);
    TracingGpioSystem tracedGpio(chip, hub);
    const int fd = tracedI2c.Open("/dev/i2c-1");
    tracedI2c.SetSlave(fd, 0x27);
    const std::uint8_t bytes[] = {0x0C, 0x08};
    tracedI2c.Write(fd, bytes, 2);
    std::uint8_t got = 0;
    tracedI2c.Read(fd, &got, 1);
    EXPECT_EQ(got, 0x5A);
    tracedGpio.OpenChip("gpiochip0");
    tracedGpio.RequestOutput(4, 0);
    tracedGpio.SetValue(4, 1);
    tracedGpio.SetValue(4, 1);  // no change
    tracedGpio.SetDirection(5, false, 0);
    EXPECT_EQ(tracedGpio.GetValue(5), 1);
  }
  const std::vector<std::string> lines = Lines(FileText(path));
  std::vector<std::string> accesses;
  for (const std::string& line : lines) {
    accesses.push_back(Access(line));
  }
  EXPECT_EQ(accesses, (std::vector<std::string>{"I2C W 27 0C 08", "I2C R 27 5A", "GPIO W 4=0",
                                                "GPIO W 4=1", "GPIO W 5=z", "GPIO R 5=1"}));
}

}  // namespace
}  // namespace lcdbench
