// SPDX-License-Identifier: GPL-3.0-or-later
// Each simulated fault gives its verdict in words and names its line, on
// the 27x4 two-controller module and where it matters on a one-controller
// module. The same faults in values are tested in tests/selftest.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/selftest/SelfTestFixture.h"
#include "ui/SelfTestReportText.h"

namespace lcdbench {
namespace {

struct FaultCase {
  const char* name;
  const char* faults;  // as --sim-fault takes them; "" for a healthy module
  bool oneController;
  bool ok;
  const char* verdict;  // the whole verdict line
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

class FaultVerdict : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultVerdict, NamesWhatIsWrong) {
  const FaultCase& c = GetParam();
  SelfTestHarness harness;
  if (c.oneController) {
    harness.profile = OneControllerProfile();
  }
  ASSERT_TRUE(harness.SetFaults(c.faults)) << c.faults;
  const SelfTestResult result = harness.Run();
  EXPECT_EQ(result.ModuleOk(), c.ok);
  EXPECT_EQ(Verdict(result), c.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultVerdict,
    testing::Values(
        FaultCase{"Healthy", "", false, true, "Modul in Ordnung"},
        FaultCase{"HealthyOneController", "", true, true, "Modul in Ordnung"},
        FaultCase{"D5Low", "d5=0", false, false, "D5 hängt auf 0"},
        FaultCase{"D0Low", "d0=0", false, false, "D0 hängt auf 0"},
        FaultCase{"D2High", "d2=1", false, false, "D2 hängt auf 1"},
        FaultCase{"D6High", "d6=1", false, false, "D6 hängt auf 1"},
        FaultCase{"D7Low", "d7=0", false, false, "D7 hängt auf 0"},
        FaultCase{"D7High", "d7=1", false, false, "D7 hängt auf 1"},
        FaultCase{"D3ShortedToD4", "d3=d4", false, false, "D3 und D4 verbunden"},
        FaultCase{"D0ShortedToD7", "d7=d0", false, false, "D0 und D7 verbunden"},
        FaultCase{"E1Missing", "e1=none", false, false, "E1 (Controller 1) fehlt"},
        FaultCase{"E2Missing", "e2=none", false, false, "E2 (Controller 2) fehlt"},
        FaultCase{"E2MissingOnOneControllerModule", "e2=none", true, true, "Modul in Ordnung"},
        FaultCase{"ReadWriteMissing", "rw=none", false, false,
                  "R/W oder Richtungsumschaltung (Bidirektional?) funktioniert nicht: kein "
                  "Controller antwortet (oder das Modul ist nicht angeschlossen)"},
        FaultCase{"BothControllersDead", "e1=none,e2=none", false, false,
                  "R/W oder Richtungsumschaltung (Bidirektional?) funktioniert nicht: kein "
                  "Controller antwortet (oder das Modul ist nicht angeschlossen)"},
        FaultCase{"SlowClock", "clock=150khz", false, false,
                  "Controller 1: Takt 150 kHz außerhalb 190-350 kHz (zu langsam); Controller 2: "
                  "Takt 150 kHz außerhalb 190-350 kHz (zu langsam)"},
        FaultCase{"FastClock", "clock=400khz", true, false,
                  "Controller 1: Takt 400 kHz außerhalb 190-350 kHz (zu schnell); Controller 2: "
                  "Takt 400 kHz außerhalb 190-350 kHz (zu schnell)"},
        FaultCase{"ClockInRange", "clock=200khz", false, true, "Modul in Ordnung"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lcdbench
