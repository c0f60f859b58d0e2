// SPDX-License-Identifier: GPL-3.0-or-later
// lcdbench --selftest against the fake kernel with a healthy module behind
// each device, on PCs from the fastest possible (a system call costs
// nothing) to a slow one (1 us): the module passes, no datasheet time is
// broken, no byte is lost, and the display shows the profile's texts again.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/HarnessFixture.h"

namespace lcdbench::harness {
namespace {

struct HealthyCase {
  const char* name;
  const char* port;  // --port; the I2C bus clock as a second setting
  int i2cKhz;
  int costNs;
};

void PrintTo(const HealthyCase& c, std::ostream* out) {
  *out << c.name;
}

class HealthyModule : public HarnessRun, public testing::WithParamInterface<HealthyCase> {};

TEST_P(HealthyModule, PassesTheSelfTestWithEveryTimeKept) {
  const HealthyCase& c = GetParam();
  const ProgramRun run =
      Run({"--port", c.port, "--selftest"}, FakeWiring(c.port, c.costNs, c.i2cKhz));
  ASSERT_FALSE(run.TimedOut) << run.Out << run.Err;
  EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Ergebnis: Modul in Ordnung"), std::string::npos) << run.Out << run.Err;
  const ModelReport report = Report(run);
  ASSERT_FALSE(report.Empty());
  EXPECT_EQ(report.Number("violations"), 0) << report["violations"];
  EXPECT_EQ(report.Number("lost0"), 0);
  EXPECT_EQ(report.Number("lost1"), 0);
  const Restored restored = RestoredDisplay(SettingsFile());
  for (int c : {0, 1}) {
    const std::string n = std::to_string(c);
    EXPECT_EQ(report["ddram" + n], restored.Ddram[c]) << "controller " << c;
    EXPECT_EQ(report["cgram" + n], restored.Cgram[c]) << "controller " << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Links, HealthyModule,
                         testing::Values(HealthyCase{"Ppdev0ns", "ppdev", 100, 0},
                                         HealthyCase{"Ppdev300ns", "ppdev", 100, 300},
                                         HealthyCase{"Ppdev1000ns", "ppdev", 100, 1000},
                                         HealthyCase{"I2c100kHz0ns", kI2cLink, 100, 0},
                                         HealthyCase{"I2c100kHz300ns", kI2cLink, 100, 300},
                                         HealthyCase{"I2c100kHz1000ns", kI2cLink, 100, 1000},
                                         HealthyCase{"I2c400kHz0ns", kI2cLink, 400, 0},
                                         HealthyCase{"I2c400kHz300ns", kI2cLink, 400, 300},
                                         HealthyCase{"I2c400kHz1000ns", kI2cLink, 400, 1000},
                                         HealthyCase{"Gpio4Bit0ns", kGpio4Link, 100, 0},
                                         HealthyCase{"Gpio4Bit300ns", kGpio4Link, 100, 300},
                                         HealthyCase{"Gpio4Bit1000ns", kGpio4Link, 100, 1000},
                                         HealthyCase{"Gpio8Bit0ns", kGpio8Link, 100, 0},
                                         HealthyCase{"Gpio8Bit300ns", kGpio8Link, 100, 300},
                                         HealthyCase{"Gpio8Bit1000ns", kGpio8Link, 100, 1000}),
                         [](const testing::TestParamInfo<HealthyCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lcdbench::harness
