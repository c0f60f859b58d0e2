// SPDX-License-Identifier: GPL-3.0-or-later
// lcdbench --selftest when the device is not there, may not be opened, does
// not answer or fails on the way: the real reason once on standard error,
// the right exit code, no verdict on a module that was never reached, and
// no hang.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/HarnessFixture.h"

namespace lcdbench::harness {
namespace {

struct AccessCase {
  const char* name;
  const char* port;  // "" for none: the default, auto
  const char* faults;
  int exitCode;
  const char* said;  // on standard error, once
};

void PrintTo(const AccessCase& c, std::ostream* out) {
  *out << c.name;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class AccessFailure : public HarnessRun, public testing::WithParamInterface<AccessCase> {};

TEST_P(AccessFailure, SaysWhyOnceAndTestsNothingElse) {
  const AccessCase& c = GetParam();
  std::vector<std::string> arguments = {"--selftest"};
  if (*c.port != '\0') {
    arguments.insert(arguments.end(), {"--port", c.port});
  }
  std::vector<std::string> environment = FakeWiring(c.port);
  environment.push_back(std::string("LCDBENCH_FAKE_FAULTS=") + c.faults);
  const ProgramRun run = Run(arguments, environment, std::chrono::seconds(20));
  ASSERT_FALSE(run.TimedOut) << "hangs:\n" << run.Out << run.Err;
  EXPECT_EQ(run.ExitCode, c.exitCode) << run.Out << run.Err;
  EXPECT_EQ(Occurrences(run.Err, c.said), 1u) << run.Err;
  EXPECT_EQ(run.Out.find("Modul in Ordnung"), std::string::npos) << run.Out;
  // Only a port that truly cannot turn its lines around is blamed for that.
  EXPECT_EQ(run.Out.find("keine bidirektionale Schnittstelle"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("Simulierte Anzeige"), std::string::npos) << run.Out;
}

INSTANTIATE_TEST_SUITE_P(
    Start, AccessFailure,
    testing::Values(
        AccessCase{"AutoWithoutPort", "", "noparport", 3,
                   "Keine Parallelschnittstelle mit der Basisadresse 0x378 gefunden"},
        AccessCase{"AutoWithoutRights", "", "parport-eacces", 3, "Gruppe lp"},
        AccessCase{"PpdevWithoutRights", "ppdev", "parport-eacces", 3, "Gruppe lp"},
        AccessCase{"PortCannotTurnAround", "ppdev", "spp", 3, "kann nicht zurücklesen"},
        AccessCase{"I2cWithoutRights", kI2cLink, "i2c-eacces", 3, "Gruppe i2c"},
        AccessCase{"I2cNoAcknowledge", kI2cLink, "nak", 3, "antwortet kein Baustein (kein ACK)"},
        AccessCase{"I2cRemoteIo", kI2cLink, "remoteio", 3, "antwortet kein Baustein (kein ACK)"},
        AccessCase{"I2cAddressHeld", kI2cLink, "slave-busy", 3,
                   "ein Treiber des Kernels hält die Adresse"},
        AccessCase{"GpioWithoutRights", kGpio4Link, "gpio-eacces", 3, "Gruppe gpio"}),
    [](const testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    OnTheWay, AccessFailure,
    testing::Values(
        AccessCase{"PpdevInputOutputError", "ppdev", "eio-after=3000", 3, "Ein-/Ausgabefehler"},
        AccessCase{"I2cAdapterGone", kI2cLink, "vanish-after=400", 3, "Gerät nicht vorhanden"},
        AccessCase{"GpioInputOutputError", kGpio8Link, "eio-after=3000", 3, "Ein-/Ausgabefehler"}),
    [](const testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.name); });

// An adapter of SMBus only (a PC chipset, a USB bridge) still drives the
// expander, with SMBus byte transfers.
TEST_F(HarnessRun, SmbusOnlyAdapterDrivesTheExpander) {
  std::vector<std::string> environment = FakeWiring(kI2cLink, 0, 100);
  environment.push_back("LCDBENCH_FAKE_FAULTS=smbus-only");
  const ProgramRun run = Run({"--port", kI2cLink, "--selftest"}, environment);
  ASSERT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Ergebnis: Modul in Ordnung"), std::string::npos) << run.Out << run.Err;
  EXPECT_EQ(Report(run).Number("violations"), 0) << Report(run)["violations"];
}

// A controller that hangs busy is named, and costs no wait per byte.
TEST_F(HarnessRun, StuckControllerIsNamedWithoutAHang) {
  std::vector<std::string> environment = FakeWiring(kI2cLink, 0, 400);
  environment.push_back("LCDBENCH_FAKE_FAULTS=stuck=1");
  const ProgramRun run =
      Run({"--port", kI2cLink, "--selftest"}, environment, std::chrono::seconds(30));
  ASSERT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, 1) << run.Out << run.Err;
  // Controller 1 is tested in full; controller 2 fails at its busy flag.
  EXPECT_NE(run.Out.find("Controller 1:\n  Busy-Flag         OK"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Controller 2:\n  Busy-Flag         Fehler"), std::string::npos)
      << run.Out;
  EXPECT_LT(run.Took, std::chrono::seconds(15));
}

}  // namespace
}  // namespace lcdbench::harness
