// SPDX-License-Identifier: GPL-3.0-or-later
// Each simulated fault as the self-test finds it, in values: whether the
// module is in order, the data lines named, the controllers that do not
// answer and the clock check. The verdicts in words are tested in
// tests/ui_selftest.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/selftest/SelfTestFixture.h"

namespace lcdbench {
namespace {

// Puts a table of simulated faults through the whole self-test, one test per row, and compares the
// findings with that row. The fault text and the choice of module go into a fresh harness before
// it runs; the other fields of a FaultCase are what must come out. Data lines and silent
// controllers are compared for each row, the clock only where it can be judged.
struct FaultCase {
  const char* name;
  const char* faults;  // as --sim-fault takes them; "" for a healthy module
  bool oneController;
  bool ok;
  std::uint8_t stuckLow;
  std::uint8_t stuckHigh;
  std::vector<std::pair<int, int>> shorts;
  std::uint8_t silent;  // bit i: controller i+1 reads as floating
  bool clockFailed;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name
// instead of the struct's raw bytes.
void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

class FaultDiagnosis : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultDiagnosis, FindsWhatIsWrong) {
  const FaultCase& c = GetParam();
  SelfTestHarness harness;
  if (c.oneController) {
    harness.profile = OneControllerProfile();
  }
  // A refused text ends the case here, as the run would otherwise lack the row's fault.
  ASSERT_TRUE(harness.SetFaults(c.faults)) << c.faults;
  const SelfTestResult result = harness.Run();
  EXPECT_EQ(result.ModuleOk(), c.ok);
  const LineFindings lines = result.Lines();
  EXPECT_EQ(lines.StuckLow, c.stuckLow);
  EXPECT_EQ(lines.StuckHigh, c.stuckHigh);
  EXPECT_EQ(lines.Shorts, c.shorts);
  for (int i = 0; i < 2; ++i) {
    const ControllerResult& controller = result.Controllers[i];
    // Comparing two booleans also catches a controller that floats unexpectedly. With silent = 2,
    // bit 0 is 0 and bit 1 is 1, so the second controller alone must float.
    EXPECT_EQ(controller.Answer == Presence::Floating, ((c.silent >> i) & 1) != 0) << i;
    // With a data line named or the controller not answering, the clock is not compared, so
    // clockFailed has no effect in rows such as D5Low.
    if (!lines.Any() && controller.Answer == Presence::Answers) {
      EXPECT_EQ(controller.ClockOutcome, c.clockFailed ? CheckOutcome::Failed : CheckOutcome::Ok)
          << i;
    }
  }
  EXPECT_EQ(result.NoControllerAnswers(), c.silent == 3);
}

using Shorts = std::vector<std::pair<int, int>>;

// Shorts are expected with the lower line first: "d7=d0" gives {0, 7}. The row's name becomes part
// of the test's name, so it must be unique.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultDiagnosis,
    testing::Values(
        FaultCase{"Healthy", "", false, true, 0, 0, {}, 0, false},
        FaultCase{"HealthyOneController", "", true, true, 0, 0, {}, 0, false},
        FaultCase{"D5Low", "d5=0", false, false, 0x20, 0, {}, 0, false},
        FaultCase{"D0Low", "d0=0", false, false, 0x01, 0, {}, 0, false},
        FaultCase{"D2High", "d2=1", false, false, 0, 0x04, {}, 0, false},
        FaultCase{"D6High", "d6=1", false, false, 0, 0x40, {}, 0, false},
        FaultCase{"D7Low", "d7=0", false, false, 0x80, 0, {}, 0, false},
        FaultCase{"D7High", "d7=1", false, false, 0, 0x80, {}, 0, false},
        FaultCase{"D3ShortedToD4", "d3=d4", false, false, 0, 0, Shorts{{3, 4}}, 0, false},
        FaultCase{"D0ShortedToD7", "d7=d0", false, false, 0, 0, Shorts{{0, 7}}, 0, false},
        FaultCase{"E1Missing", "e1=none", false, false, 0, 0, {}, 1, false},
        FaultCase{"E2Missing", "e2=none", false, false, 0, 0, {}, 2, false},
        FaultCase{"E2MissingOnOneControllerModule", "e2=none", true, true, 0, 0, {}, 2, false},
        FaultCase{"ReadWriteMissing", "rw=none", false, false, 0, 0, {}, 3, false},
        FaultCase{"BothControllersDead", "e1=none,e2=none", false, false, 0, 0, {}, 3, false},
        FaultCase{"SlowClock", "clock=150khz", false, false, 0, 0, {}, 0, true},
        FaultCase{"FastClock", "clock=400khz", true, false, 0, 0, {}, 0, true},
        FaultCase{"ClockInRange", "clock=200khz", false, true, 0, 0, {}, 0, false}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lcdbench
