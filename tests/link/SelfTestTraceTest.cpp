// SPDX-License-Identifier: GPL-3.0-or-later
// The trace of a self-test on every simulated link: its status reads are
// polls like the busy-flag waits and are shortened as they are, so that a
// module whose flag never clears, or one with a very slow clock, gives a
// trace of a size a person can open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bus/LinkText.h"
#include "display/DisplayOperations.h"
#include "link/LinkInUse.h"
#include "link/TraceFile.h"
#include "selftest/SelfTestRun.h"
#include "sim/SimFaults.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/LinkSystemsFor.h"

namespace lcdbench {
namespace {

// Runs a whole self-test with a fault on each simulated link while a trace is written, then checks
// the size of the file. The link is opened with the trace first, the fault is set next, and only
// then does the self-test run, with an observer that answers true to each progress call. The trace
// file is measured after the link is gone.
class Unattended final : public SelfTestObserver {
 public:
  bool Progress(int, int) override { return true; }
};

struct TraceSizeCase {
  const char* name;
  const char* port;    // "sim" for the parallel port
  const char* faults;  // as --sim-fault takes them
  // Upper limit in bytes; the file must be smaller than this, not equal.
  std::uintmax_t most;
};

void PrintTo(const TraceSizeCase& c, std::ostream* out) {
  *out << c.name;
}

class SelfTestTraceSize : public testing::TestWithParam<TraceSizeCase> {};

TEST_P(SelfTestTraceSize, StaysSmall) {
  const TraceSizeCase& c = GetParam();
  // The process id separates runs, and the case name separates the cases within one run.
  const std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) /
      ("lcdbench-selftest-trace-" + std::to_string(::getpid()) + "-" + c.name + ".txt");
  FakeClock clock;
  {
    std::error_code error;
    const LinkStart start =
        std::string(c.port) == "sim" ? SimStart() : StartOn(*ParseLinkText(c.port).Settings);
    LinkInUse link(start, NoHardware(), clock, TraceFile::Open(path, clock, error));
    ASSERT_FALSE(error);
    link.ApplyPortSettings({0x378, true});
    link.ParallelPortBus().SetLoopsPerMs(1000);
    SimFaultError problem;
    const std::optional<SimFaults> faults = ParseSimFaults(c.faults, problem);
    ASSERT_TRUE(faults) << c.faults;
    link.SetSimFaults(*faults);

    const DisplayProfile profile = BuiltInProfile();
    const DisplayChoices choices;
    const UserCharSet userChars{};
    const std::vector<std::string> lines(profile.Texts.begin(), profile.Texts.end());
    // The objects passed in are locals declared earlier, so they outlive the run even where the
    // setup holds references.
    const SelfTestSetup setup{link.Display(),
                              clock,
                              {link.Display(), profile, choices, userChars},
                              lines,
                              link.Describe().DataLines};
    Unattended observer;
    const SelfTestResult result = RunSelfTest(setup, observer);
    EXPECT_TRUE(result.ReadBack);
    // Shows that the fault took effect; a healthy module would give a short trace and the size
    // check would prove little.
    EXPECT_FALSE(result.ModuleOk()) << "the fault is found";
    link.EndCommand();
    EXPECT_FALSE(link.TraceLoss());
  }
  const std::uintmax_t size = std::filesystem::file_size(path);
  // Removed before the size is checked, so a trace that is too large is not left behind.
  std::filesystem::remove(path);
  EXPECT_LT(size, c.most);
  RecordProperty("bytes", std::to_string(size));
}

constexpr std::uintmax_t kOneMegabyte = 1000 * 1000;

// Each link meets both faults. With D7 stuck high each status read shows busy, since the busy flag
// is bit 7. A 10 kHz clock is about 27 times slower than the usual 270 kHz, so a 37 µs instruction
// takes about 1 ms and is polled far more often, hence the limit of 5,000,000 bytes.
INSTANTIATE_TEST_SUITE_P(
    Links, SelfTestTraceSize,
    testing::Values(TraceSizeCase{"ParallelPortD7High", "sim", "d7=1", kOneMegabyte},
                    TraceSizeCase{"ParallelPortSlowClock", "sim", "clock=10khz", 5 * kOneMegabyte},
                    TraceSizeCase{"I2cD7High", "sim:i2c", "d7=1", kOneMegabyte},
                    TraceSizeCase{"I2cSlowClock", "sim:i2c", "clock=10khz", 5 * kOneMegabyte},
                    TraceSizeCase{"Gpio4D7High", "sim:gpio4", "d7=1", kOneMegabyte},
                    TraceSizeCase{"Gpio4SlowClock", "sim:gpio4", "clock=10khz", 5 * kOneMegabyte},
                    TraceSizeCase{"Gpio8D7High", "sim:gpio8", "d7=1", kOneMegabyte},
                    TraceSizeCase{"Gpio8SlowClock", "sim:gpio8", "clock=10khz", 5 * kOneMegabyte}),
    [](const testing::TestParamInfo<TraceSizeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lcdbench
