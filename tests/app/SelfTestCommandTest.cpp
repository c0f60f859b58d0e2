// SPDX-License-Identifier: GPL-3.0-or-later
// lcdbench --selftest: the report on standard output and the exit code, on
// the simulated module, with and without read-back, healthy and faulty.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "app/LinkAccess.h"
#include "app/Options.h"
#include "app/PortAccess.h"
#include "app/SelfTestCommand.h"
#include "sim/SimulatedModule.h"
#include "tests/app/NoPortHardware.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

struct HeadlessCase {
  const char* name;
  const char* settings;  // the settings file's text
  const char* faults;    // --sim-fault, or ""
  int exitCode;
  const char* verdictLine;
};

void PrintTo(const HeadlessCase& c, std::ostream* out) {
  *out << c.name;
}

class HeadlessSelfTestCommand : public testing::TestWithParam<HeadlessCase> {};

TEST_P(HeadlessSelfTestCommand, PrintsTheReportAndExitsWithTheVerdict) {
  const HeadlessCase& c = GetParam();
  QTemporaryDir dir;
  const std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  std::ofstream(settings) << c.settings;

  QStringList arguments{QStringLiteral("lcdbench"), QStringLiteral("--port"), QStringLiteral("sim"),
                        QStringLiteral("--selftest")};
  if (*c.faults != '\0') {
    arguments << QStringLiteral("--sim-fault") << QString::fromUtf8(c.faults);
  }
  const OptionsOutcome options = ParseOptions(arguments);
  ASSERT_TRUE(options.Run);
  ASSERT_TRUE(options.Run->SelfTest);

  FakeClock clock;
  PortAccess port(options.Run->Port, 0x378, clock, NoPortHardware());
  ASSERT_NE(port.Module(), nullptr);
  port.Module()->SetFaults(options.Run->SimFault);

  testing::internal::CaptureStdout();
  const int exitCode = SelfTestCommand(settings, &port, nullptr, nullptr, clock);
  const std::string report = testing::internal::GetCapturedStdout();
  EXPECT_EQ(exitCode, c.exitCode);
  EXPECT_NE(report.find(std::string("Ergebnis: ") + c.verdictLine), std::string::npos) << report;
  EXPECT_NE(report.find("Schnittstelle: Simulierte Anzeige (0x378)"), std::string::npos) << report;
  EXPECT_NE(report.find("Displaytyp:    WD-C2704M-1HNN (27x4)"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessSelfTestCommand,
    testing::Values(HeadlessCase{"Healthy", "[COMMON]\nLPTBIDIR=1\n", "", 0, "Modul in Ordnung\n"},
                    HeadlessCase{"StuckLine", "[COMMON]\nLPTBIDIR=1\n", "d5=0", 1,
                                 "D5 hängt auf 0"},
                    HeadlessCase{"MissingEnable", "[COMMON]\nLPTBIDIR=1\n", "e2=none", 1,
                                 "E2 (Controller 2) fehlt"},
                    HeadlessCase{"NotBidirectional", "[COMMON]\nLPTBIDIR=0\n", "", 3,
                                 "Zurücklesen nicht möglich (keine bidirektionale Schnittstelle)"}),
    [](const testing::TestParamInfo<HeadlessCase>& info) { return std::string(info.param.name); });

struct LinkFaultCase {
  const char* name;
  const char* port;    // a --port link
  const char* faults;  // --sim-fault
  int exitCode;
  const char* verdict;
};

void PrintTo(const LinkFaultCase& c, std::ostream* out) {
  *out << c.name;
}

class SelfTestOverLinks : public testing::TestWithParam<LinkFaultCase> {};

// The same test over the other links; on a 4-bit wiring a fault is named by
// its pin, not by the two bits of the byte it spoils.
TEST_P(SelfTestOverLinks, NamesTheFaultyPin) {
  const LinkFaultCase& c = GetParam();
  QStringList arguments{QStringLiteral("lcdbench"), QStringLiteral("--port"),
                        QString::fromUtf8(c.port), QStringLiteral("--selftest")};
  if (*c.faults != '\0') {
    arguments << QStringLiteral("--sim-fault") << QString::fromUtf8(c.faults);
  }
  const OptionsOutcome options = ParseOptions(arguments);
  ASSERT_TRUE(options.Run && options.Run->Link) << options.Error.toStdString();
  LinkSystems none;
  FakeClock clock;
  LinkAccess link(*options.Run->Link, clock, none);
  ASSERT_NE(link.Module(), nullptr);
  link.Module()->SetFaults(options.Run->SimFault);

  QTemporaryDir dir;
  const std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  testing::internal::CaptureStdout();
  const int exitCode = SelfTestCommand(settings, nullptr, &link, &*options.Run->Link, clock);
  const std::string report = testing::internal::GetCapturedStdout();
  EXPECT_EQ(exitCode, c.exitCode);
  EXPECT_NE(report.find(std::string("Ergebnis: ") + c.verdict), std::string::npos) << report;
  // What the link cannot check is said in the header.
  const bool fourBit = std::string(c.port) != "sim:gpio8";
  EXPECT_EQ(report.find("Prüfumfang:    4-Bit-Verbindung: D0-D3 nicht angeschlossen, nicht "
                        "geprüft\n") != std::string::npos,
            fourBit)
      << report;
}

INSTANTIATE_TEST_SUITE_P(
    Links, SelfTestOverLinks,
    testing::Values(
        LinkFaultCase{"Gpio4Healthy", "sim:gpio4", "", 0, "Modul in Ordnung (D4-D7 geprüft)\n"},
        LinkFaultCase{"Gpio4StuckD5", "sim:gpio4", "d5=0", 1, "D5 hängt auf 0"},
        LinkFaultCase{"Gpio4D6ShortedToD7", "sim:gpio4", "d6=d7", 1, "D6 und D7 verbunden"},
        LinkFaultCase{"I2cHealthy", "sim:i2c", "", 0, "Modul in Ordnung (D4-D7 geprüft)\n"},
        LinkFaultCase{"I2cUnseenLine", "sim:i2c", "d2=0", 0, "Modul in Ordnung (D4-D7 geprüft)\n"},
        LinkFaultCase{"Gpio8Healthy", "sim:gpio8", "", 0, "Modul in Ordnung\n"},
        LinkFaultCase{"I2cStuckD4", "sim:i2c", "d4=1", 1, "D4 hängt auf 1"},
        LinkFaultCase{"Gpio8StuckD1", "sim:gpio8", "d1=0", 1, "D1 hängt auf 0"}),
    [](const testing::TestParamInfo<LinkFaultCase>& info) { return std::string(info.param.name); });

TEST(SelfTestOverLinks, SaysWhyALinkThatDoesNotOpenCannotBeRead) {
  const OptionsOutcome options = ParseOptions(
      {QStringLiteral("lcdbench"), QStringLiteral("--port"),
       QStringLiteral("gpio:/dev/gpiochip0:rs=1:e=2:d=3,4,5,6"), QStringLiteral("--selftest")});
  ASSERT_TRUE(options.Run && options.Run->Link) << options.Error.toStdString();
  LinkSystems none;  // no GPIO chip at all: the lines cannot be requested
  FakeClock clock;
  LinkAccess link(*options.Run->Link, clock, none);
  ASSERT_FALSE(link.Warning().isEmpty());

  QTemporaryDir dir;
  const std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int exitCode = SelfTestCommand(settings, nullptr, &link, &*options.Run->Link, clock);
  const std::string errors = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(exitCode, kSelfTestNoReadBack);
  EXPECT_NE(errors.find("Kein Zugriff auf die GPIO-Leitungen."), std::string::npos) << errors;
}

TEST(Options, SelfTestIsAFlagAndABadCommandLineStaysExitTwo) {
  EXPECT_FALSE(ParseOptions({QStringLiteral("lcdbench")}).Run->SelfTest);
  const OptionsOutcome bad = ParseOptions({QStringLiteral("lcdbench"), QStringLiteral("--selftest"),
                                           QStringLiteral("--sim-fault=d9=0")});
  EXPECT_FALSE(bad.Run);
  EXPECT_EQ(bad.ExitCode, 2);
}

}  // namespace
}  // namespace lcdbench
