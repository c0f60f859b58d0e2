// The tracing decorator: line format, order, forwarding, and when lines reach
// the file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bus/NullPortIo.h"
#include "bus/TracingPortIo.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/RecordingPortIo.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// Runs port accesses through TracingPortIo and compares two results: the text in the trace file
// and the accesses the inner port recorded. The test's own name goes into the file path, and the
// file is removed before and after, so no test sees another's lines. The text is read back after a
// Flush or once the decorator has gone out of scope, because lines may wait in a buffer until
// then. A last test covers NullPortIo, the backend without a port, which also stands in as an
// inner port here.
class TracingPortIoTest : public ::testing::Test {
 protected:
  TracingPortIoTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = std::filesystem::path(::testing::TempDir()) /
           (std::string("lcdbench-trace-") + info->name() + ".txt");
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
    // The inner scope destroys the decorator before the file is read; no Flush is called here, so
    // destruction has to bring the lines out.
    TracingPortIo trace(inner, clock, path);
    ASSERT_TRUE(trace.IsOpen());
    trace.PortWriteByte(0x37A, 0x0B);
    EXPECT_EQ(trace.PortReadByte(0x378), 0x80);
    // The trace counts microseconds: one hour adds 3600000000 to the 2 already reached, and the
    // next access's own clock read adds 1, which gives 3600000003.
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
  EXPECT_EQ(inner.Accesses,
            (std::vector<PortAccess>{PortAccess::W(0x37A, 0x0B), PortAccess::R(0x378, 0x80),
                                     PortAccess::W(0x0001, 0xAB), PortAccess::R(0x77A, 0x00)}));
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
  // /dev/full opens like a normal file but fails writes with ENOSPC, as a full disk would. Systems
  // without it skip the rest of the test.
  if (!std::filesystem::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  TracingPortIo full(inner, clock, "/dev/full");
  ASSERT_TRUE(full.IsOpen());
  full.PortWriteByte(0x378, 0x42);
  EXPECT_FALSE(full.Flush());
  // Nothing new was written since the last Flush, so this only holds if the decorator remembers
  // the earlier loss.
  EXPECT_FALSE(full.Flush()) << "a lost line stays reported";
  full.PortWriteByte(0x378, 0x43);
  EXPECT_FALSE(full.Flush());
  // One access went through the first trace and two through the second; both share the same inner
  // port.
  EXPECT_EQ(inner.Accesses.size(), 3u) << "the accesses still reach the port";
}

TEST_F(TracingPortIoTest, ReplacesAnEarlierTrace) {
  {
    // The scope closes the stream, so the old line is in the file before the trace opens the same
    // path.
    std::ofstream old(path);
    old << "old line\n";
  }
  { TracingPortIo trace(inner, clock, path); }
  EXPECT_EQ(FileText(), "");
}

TEST_F(TracingPortIoTest, FileThatCannotBeOpenedStillPassesAccessesOn) {
  // The constructor removed path, so the folders below it do not exist, and opening a file does
  // not create them.
  TracingPortIo trace(inner, clock, path / "no-such-folder" / "trace.txt");
  EXPECT_FALSE(trace.IsOpen());
  trace.PortWriteByte(0x378, 0x41);
  trace.Flush();
  EXPECT_EQ(inner.Accesses, std::vector<PortAccess>{PortAccess::W(0x378, 0x41)});
}

TEST_F(TracingPortIoTest, IsDescribedAsTheBackendItTraces) {
  struct Named final : PortIo {
    void PortWriteByte(std::uint16_t, std::uint8_t) override {}
    std::uint8_t PortReadByte(std::uint16_t) override { return 0; }
    bool PortDriverStarted() const override { return true; }
    std::string Describe() const override { return "ppdev /dev/parport1"; }
  } named;
  TracingPortIo trace(named, clock, path);
  EXPECT_EQ(trace.Describe(), "ppdev /dev/parport1");
}

TEST_F(TracingPortIoTest, ReportsTheInnerBackendsState) {
  NullPortIo none("kein Zugriff");
  TracingPortIo trace(none, clock, path);
  EXPECT_FALSE(trace.PortDriverStarted());
  EXPECT_EQ(trace.FailureReason(), "kein Zugriff");
  // The 0xFF comes from NullPortIo and must pass through the decorator unchanged.
  EXPECT_EQ(trace.PortReadByte(0x378), 0xFF);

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

TEST(NullPortIoTest, WritesGoNowhereAndReadsAreAnOpenBus) {
  NullPortIo none;
  none.PortWriteByte(0x378, 0x00);
  EXPECT_EQ(none.PortReadByte(0x378), 0xFF);
  EXPECT_EQ(none.PortReadByte(0x77A), 0xFF);
  EXPECT_FALSE(none.PortDriverStarted());
  EXPECT_EQ(NullPortIo("Grund").FailureReason(), "Grund");
}

}  // namespace
}  // namespace lcdbench
