// SPDX-License-Identifier: GPL-3.0-or-later
// lcdbench --selftest: the report on standard output and the exit code, on
// the simulated module, with and without read-back, healthy and faulty.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Options.h"
#include "app/SelfTestCommand.h"
#include "sim/SimulatedModule.h"
#include "tests/app/DdramText.h"
#include "tests/app/NoPortHardware.h"
#include "tests/bus/i2c/FakeI2cSystem.h"
#include "tests/fixtures/ChildProcess.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/LinkSystemsFor.h"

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

class HeadlessSelfTestCommand : public ::testing::TestWithParam<HeadlessCase> {};

TEST_P(HeadlessSelfTestCommand, PrintsTheReportAndExitsWithTheVerdict) {
  const HeadlessCase& c = GetParam();
  QTemporaryDir dir;
  const std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  std::ofstream(settings) << c.settings;

  QStringList arguments{QStringLiteral("--port"), QStringLiteral("sim"),
                        QStringLiteral("--selftest")};
  if (*c.faults != '\0') {
    arguments << QStringLiteral("--sim-fault") << QString::fromUtf8(c.faults);
  }
  FakeClock clock;
  const std::unique_ptr<LinkInUse> link = StartLink(arguments, settings, clock);
  ASSERT_NE(link, nullptr);
  ASSERT_NE(link->Module(), nullptr);

  ::testing::internal::CaptureStdout();
  const int exitCode = SelfTestCommand(settings, *link, clock);
  const std::string report = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(exitCode, c.exitCode);
  EXPECT_NE(report.find(std::string("Ergebnis: ") + c.verdictLine), std::string::npos) << report;
  EXPECT_NE(report.find("Schnittstelle: Simulierte Anzeige (0x378)"), std::string::npos) << report;
  EXPECT_NE(report.find("Displaytyp:    WD-C2704M-1HNN (27x4)"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessSelfTestCommand,
    ::testing::Values(
        HeadlessCase{"Healthy", "[COMMON]\nLPTBIDIR=1\n", "", 0, "Modul in Ordnung\n"},
        HeadlessCase{"StuckLine", "[COMMON]\nLPTBIDIR=1\n", "d5=0", 1, "D5 hängt auf 0"},
        HeadlessCase{"MissingEnable", "[COMMON]\nLPTBIDIR=1\n", "e2=none", 1,
                     "E2 (Controller 2) fehlt"},
        HeadlessCase{"NotBidirectional", "[COMMON]\nLPTBIDIR=0\n", "", 3,
                     "Zurücklesen nicht möglich (keine bidirektionale Schnittstelle)"}),
    [](const ::testing::TestParamInfo<HeadlessCase>& info) {
      return std::string(info.param.name);
    });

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

class SelfTestOverLinks : public ::testing::TestWithParam<LinkFaultCase> {};

// The same test over the other links; on a 4-bit wiring a fault is named by
// its pin, not by the two bits of the byte it spoils.
TEST_P(SelfTestOverLinks, NamesTheFaultyPin) {
  const LinkFaultCase& c = GetParam();
  QStringList arguments{QStringLiteral("--port"), QString::fromUtf8(c.port),
                        QStringLiteral("--selftest")};
  if (*c.faults != '\0') {
    arguments << QStringLiteral("--sim-fault") << QString::fromUtf8(c.faults);
  }
  QTemporaryDir dir;
  const std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  FakeClock clock;
  const std::unique_ptr<LinkInUse> link = StartLink(arguments, settings, clock);
  ASSERT_NE(link, nullptr);
  ASSERT_NE(link->Module(), nullptr);

  ::testing::internal::CaptureStdout();
  const int exitCode = SelfTestCommand(settings, *link, clock);
  const std::string report = ::testing::internal::GetCapturedStdout();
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
    ::testing::Values(
        LinkFaultCase{"Gpio4Healthy", "sim:gpio4", "", 0, "Modul in Ordnung (D4-D7 geprüft)\n"},
        LinkFaultCase{"Gpio4StuckD5", "sim:gpio4", "d5=0", 1, "D5 hängt auf 0"},
        LinkFaultCase{"Gpio4D6ShortedToD7", "sim:gpio4", "d6=d7", 1, "D6 und D7 verbunden"},
        LinkFaultCase{"I2cHealthy", "sim:i2c", "", 0, "Modul in Ordnung (D4-D7 geprüft)\n"},
        LinkFaultCase{"I2cUnseenLine", "sim:i2c", "d2=0", 0, "Modul in Ordnung (D4-D7 geprüft)\n"},
        LinkFaultCase{"Gpio8Healthy", "sim:gpio8", "", 0, "Modul in Ordnung\n"},
        LinkFaultCase{"I2cStuckD4", "sim:i2c", "d4=1", 1, "D4 hängt auf 1"},
        LinkFaultCase{"Gpio8StuckD1", "sim:gpio8", "d1=0", 1, "D1 hängt auf 0"}),
    [](const ::testing::TestParamInfo<LinkFaultCase>& info) {
      return std::string(info.param.name);
    });

TEST(SelfTestOverLinks, SaysWhyALinkThatDoesNotOpenCannotBeRead) {
  QTemporaryDir dir;
  const std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  FakeClock clock;
  // No GPIO chip at all: the lines cannot be requested.
  const std::unique_ptr<LinkInUse> link =
      StartLink({QStringLiteral("--port"), QStringLiteral("gpio:/dev/gpiochip0:rs=1:e=2:d=3,4,5,6"),
                 QStringLiteral("--selftest")},
                settings, clock, LinkSystems{});
  ASSERT_FALSE(link->Reaches());

  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int exitCode = SelfTestCommand(settings, *link, clock);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(exitCode, kSelfTestNoReadBack);
  EXPECT_NE(errors.find("Kein Zugriff auf die GPIO-Leitungen."), std::string::npos) << errors;
}

// The report on standard output, and the exit code, of --selftest on the
// link `arguments` name, with the settings file `settingsText`.
struct HeadlessRun {
  int ExitCode = -1;
  std::string Report;
};

HeadlessRun RunHeadless(const QStringList& arguments, const std::string& settingsText = "",
                        LinkSystems systems = NoPortHardware()) {
  QTemporaryDir dir;
  const std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  std::ofstream(settings, std::ios::binary) << settingsText;
  FakeClock clock;
  const std::unique_ptr<LinkInUse> link = StartLink(
      arguments + QStringList{QStringLiteral("--selftest")}, settings, clock, std::move(systems));
  const OptionsOutcome options = ParseOptions(QStringList{QStringLiteral("lcdbench")} + arguments +
                                              QStringList{QStringLiteral("--selftest")});
  HeadlessRun run;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  run.ExitCode = SelfTestCommand(settings, *link, clock, options.Run->Station);
  ::testing::internal::GetCapturedStderr();
  run.Report = ::testing::internal::GetCapturedStdout();
  return run;
}

// The settings file keeps a profile's name in Windows-1252; the report is
// UTF-8, as the dialog's is.
TEST(HeadlessReport, NamesTheProfileInUtf8) {
  const HeadlessRun run = RunHeadless({QStringLiteral("--port"), QStringLiteral("sim")},
                                      "[COMMON]\nLPTBIDIR=1\nDISPLAYTYPE=Gr\xF6\xDF"
                                      "e 16x2\n[Gr\xF6\xDF"
                                      "e 16x2]\n"
                                      "TxtResX=16\nTxtResY=2\n");
  EXPECT_NE(run.Report.find("Displaytyp:    Größe 16x2 (16x2)\n"), std::string::npos) << run.Report;
  EXPECT_EQ(run.Report.find("\xF6"), std::string::npos) << "no Windows-1252 byte in the report";
}

TEST(HeadlessReport, NamesTheProfileInUtf8InTheJsonReportToo) {
  const HeadlessRun run = RunHeadless({QStringLiteral("--port"), QStringLiteral("sim"),
                                       QStringLiteral("--report-format"), QStringLiteral("json")},
                                      "[COMMON]\nLPTBIDIR=1\nDISPLAYTYPE=Gr\xF6\xDF"
                                      "e 16x2\n[Gr\xF6\xDF"
                                      "e 16x2]\n"
                                      "TxtResX=16\nTxtResY=2\n");
  EXPECT_NE(run.Report.find("\"Größe 16x2\""), std::string::npos) << run.Report;
  EXPECT_EQ(run.Report.find("\xEF\xBF\xBD"), std::string::npos) << "no replacement character";
}

// The words of the report come from the link it ran over: its name, its
// mode, and what to do when it cannot read back; never the parallel port's
// "Bidirektional" on another link.
struct ReportWordsCase {
  const char* name;
  const char* port;
  const char* faults;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

void PrintTo(const ReportWordsCase& c, std::ostream* out) {
  *out << c.name;
}

class HeadlessReportWords : public ::testing::TestWithParam<ReportWordsCase> {};

TEST_P(HeadlessReportWords, AreThoseOfTheLinkInUse) {
  const ReportWordsCase& c = GetParam();
  QStringList arguments{QStringLiteral("--port"), QString::fromUtf8(c.port)};
  if (*c.faults != '\0') {
    arguments << QStringLiteral("--sim-fault") << QString::fromUtf8(c.faults);
  }
  const HeadlessRun run = RunHeadless(arguments, "[COMMON]\nLPTBIDIR=1\n");
  for (const std::string& part : c.present) {
    EXPECT_NE(run.Report.find(part), std::string::npos) << part << "\n" << run.Report;
  }
  for (const std::string& part : c.absent) {
    EXPECT_EQ(run.Report.find(part), std::string::npos) << part << "\n" << run.Report;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, HeadlessReportWords,
    ::testing::Values(
        ReportWordsCase{
            "ParallelPort",
            "sim",
            "rw=none",
            {"Schnittstelle: Simulierte Anzeige (0x378)\n", "Modus:         bidirektional\n",
             "Kein Controller antwortet (oder das Modul ist nicht angeschlossen); zu prüfen: R/W "
             "an D-Sub-Pin 16 (Modul-Pin 5) und die Richtungsumschaltung (Bidirektional?), E von "
             "Controller 1 an D-Sub-Pin 1 (Modul-Pin 6), E von Controller 2 an D-Sub-Pin 17, "
             "Versorgung und Kontrast (V0)"},
            {}},
        ReportWordsCase{
            "I2cWithoutReadWrite",
            "sim:i2c",
            "rw=none",
            {"Schnittstelle: Simulierte Anzeige an PCF8574 /dev/i2c-sim (Adresse 0x27)\n",
             "Modus:         Busy-Flag lesen (R/W an P1)\n",
             "Ergebnis: Kein Controller antwortet (oder das Modul ist nicht angeschlossen); zu "
             "prüfen: R/W an P1, E von Controller 1 an P2, E von Controller 2 an P3, Versorgung "
             "und Kontrast (V0)"},
            {"Bidirektional", "bidirektional", "Druckerschnittstelle"}},
        ReportWordsCase{"I2cWithReadBackOff",
                        "sim:i2c:readback=off",
                        "",
                        {"Modus:         nur schreiben\n",
                         "Zurücklesen nicht möglich („Busy-Flag lesen (R/W)“ ist aus)",
                         "unter „Verbindung einstellen...“ „Busy-Flag lesen (R/W)“ einschalten"},
                        {"Bidirektional", "bidirektional", "Druckerschnittstelle"}},
        ReportWordsCase{"Gpio",
                        "sim:gpio4",
                        "rw=none",
                        {"Schnittstelle: Simulierte Anzeige an GPIO gpiochip-sim\n",
                         "Ergebnis: Kein Controller antwortet",
                         "zu prüfen: R/W an Leitung 1, E "
                         "von Controller 1 an Leitung 2, E von Controller 2 an Leitung 3,"},
                        {"Bidirektional", "bidirektional", "Druckerschnittstelle"}}),
    [](const ::testing::TestParamInfo<ReportWordsCase>& info) {
      return std::string(info.param.name);
    });

// An expander that may not be opened: the report says why, with the group
// that gives access, not to switch on "Bidirektional".
TEST(HeadlessReport, AnI2cDeviceWithoutRightsNamesTheGroup) {
  FakeI2cBus bus;
  bus.OpenError = EACCES;
  FakeI2cSystem system(bus);
  const HeadlessRun run = RunHeadless(
      {QStringLiteral("--port"), QStringLiteral("i2c:/dev/i2c-1:0x27")}, "", SystemsOnI2c(system));
  EXPECT_EQ(run.ExitCode, kSelfTestNoReadBack);
  EXPECT_NE(run.Report.find("Zurücklesen nicht möglich (kein Zugriff auf den I2C-Baustein)"),
            std::string::npos)
      << run.Report;
  EXPECT_NE(run.Report.find("Gruppe i2c"), std::string::npos) << run.Report;
  EXPECT_EQ(run.Report.find("Bidirektional"), std::string::npos) << run.Report;
}

// The profile's name and texts read as the window reads them: a name
// stored decomposed is the one the menu shows, in the UTF-8 report, and the
// restored text has the display's "ä".
TEST(HeadlessSelfTest, ReadsTheProfileAsTheWindowDoes) {
  QTemporaryDir dir;
  const std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  std::ofstream(settings) << "[COMMON]\nLPTBIDIR=1\nDISPLAYTYPE=A\xCC\x88rger\n"
                             "[A\xCC\x88rger]\nTxtResX=16\nTxtResY=2\nText1=a\xCC\x88\n";
  FakeClock clock;
  LinkInUse link(SimStart(), NoPortHardware(), clock);
  ASSERT_NE(link.Module(), nullptr);
  ::testing::internal::CaptureStdout();
  const int exitCode = SelfTestCommand(settings, link, clock);
  const std::string report = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(exitCode, kSelfTestModuleOk) << report;
  EXPECT_NE(report.find("Displaytyp:    \xC3\x84rger (16x2)\n"), std::string::npos) << report;
  EXPECT_EQ(DdramText(link.Module()->Controller(0), 0, 1), "\xE1");
}

// Fake time that sends the process a signal at the first reading from
// `raiseAt` on: in the middle of whatever waits then, as a kill would.
class SignallingClock final : public Clock {
 public:
  SignallingClock(Duration raiseAt, int signal) : raiseAt_(raiseAt), signal_(signal) {}
  Duration Now() override {
    const Duration now = time_.Now();
    if (signal_ != 0 && now >= raiseAt_) {
      std::raise(std::exchange(signal_, 0));
    }
    return now;
  }
  Duration Current() const { return time_.Current; }

 private:
  FakeClock time_;
  Duration raiseAt_;
  int signal_;
};

// The self-test's own time, from "Dauer: 27 ms".
Clock::Duration TestDuration(const std::string& report) {
  const std::size_t at = report.find("Dauer: ");
  return at == std::string::npos ? Clock::Duration{}
                                 : std::chrono::milliseconds(std::stoi(report.substr(at + 7)));
}

struct StopSignal {
  int number;
  const char* name;
};

void PrintTo(const StopSignal& s, std::ostream* out) {
  *out << s.name;
}

class HeadlessSelfTestSignal : public ::testing::TestWithParam<StopSignal> {
 protected:
  // The command on the simulated module with `clock`: its exit code, the
  // start of the first line on the glass, the report.
  static std::string Run(const std::filesystem::path& settings, Clock& clock) {
    LinkInUse link(SimStart(), NoPortHardware(), clock);
    ::testing::internal::CaptureStdout();
    const int exitCode = SelfTestCommand(settings, link, clock);
    const std::string report = ::testing::internal::GetCapturedStdout();
    return std::to_string(exitCode) + "\n" + DdramText(link.Module()->Controller(0), 0, 10) + "\n" +
           report;
  }
};

// A kill, a closed terminal or Ctrl+C in the middle of the test: it stops
// after the step under way, the display shows the profile's text again,
// and the report of the steps done says it was cancelled.
TEST_P(HeadlessSelfTestSignal, StopsAfterTheStepRestoresAndReportsCancelled) {
  QTemporaryDir dir;
  const std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  std::ofstream(settings) << "[COMMON]\nLPTBIDIR=1\n[WD-C2704M-1HNN]\nText1=Guten Tag\n";
  SignallingClock whole(Clock::Duration{}, 0);
  const std::string healthy = Run(settings, whole);
  ASSERT_TRUE(healthy.starts_with("0\nGuten Tag \n")) << healthy;

  // A third into the self-test's time (which ends with the restore): in the
  // middle of its steps, after the calibration before it.
  const Clock::Duration test = TestDuration(healthy);
  ASSERT_GT(test, std::chrono::milliseconds(3));
  const auto outcome = testing::RunInChild(
      [&] {
        SignallingClock clock(whole.Current() - test + test / 3, GetParam().number);
        return Run(settings, clock);
      },
      false);
  ASSERT_TRUE(outcome);
  ASSERT_EQ(outcome->Signal, 0) << "ended by the signal itself";
  EXPECT_TRUE(outcome->Report.starts_with("4\nGuten Tag \n")) << outcome->Report;
  EXPECT_NE(outcome->Report.find("Ergebnis: Test abgebrochen\n"), std::string::npos)
      << outcome->Report;
  // Stopped in the middle: steps done, and steps left out.
  EXPECT_NE(outcome->Report.find("  Busy-Flag         OK"), std::string::npos);
  EXPECT_NE(outcome->Report.find("nicht gepr\xC3\xBC"
                                 "ft"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, HeadlessSelfTestSignal,
                         ::testing::Values(StopSignal{SIGTERM, "SIGTERM"},
                                           StopSignal{SIGHUP, "SIGHUP"},
                                           StopSignal{SIGINT, "SIGINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

// After the command the signals are as they were: the window installs its
// own handling later, and a caller's choice stays.
TEST(HeadlessSelfTest, LeavesTheSignalsAsTheyWere) {
  QTemporaryDir dir;
  const std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
  FakeClock clock;
  LinkInUse link(SimStart(), NoPortHardware(), clock);
  ::testing::internal::CaptureStdout();
  SelfTestCommand(settings, link, clock);
  ::testing::internal::GetCapturedStdout();
  struct sigaction after {};
  ::sigaction(SIGHUP, &before, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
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
