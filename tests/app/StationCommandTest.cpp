// SPDX-License-Identifier: GPL-3.0-or-later
// lcdbench --selftest with the endurance test (--repeat, --for), the
// timing reserve (--reserve) and the report as a file or JSON, on the
// simulated module; and their bad values.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "app/SelfTestCommand.h"
#include "sim/SimulatedModule.h"
#include "tests/app/NoPortHardware.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

// What one call of Start gave back. ExitCode stays -1 when the options were refused and the
// command was not run.
struct CommandRun {
  int ExitCode = -1;
  std::string Output;
};

// Runs the self-test command in-process on the simulated port. Start parses the arguments, builds
// the link and runs the command; the settings file and the fake clock belong to the fixture, so
// several Start calls in one test share them and the time runs on from one to the next.
class StationCommand : public testing::Test {
 protected:
  StationCommand() { std::ofstream(settings) << "[COMMON]\nLPTBIDIR=1\n"; }

  // Adds the test's own options to the fixed ones and returns the exit code with the text written
  // to stdout. Stderr is not captured here; a test that needs it has to capture it around the
  // call.
  CommandRun Start(QStringList extra) {
    QStringList arguments{QStringLiteral("lcdbench"), QStringLiteral("--port"),
                          QStringLiteral("sim"), QStringLiteral("--selftest")};
    arguments << extra;
    const OptionsOutcome options = ParseOptions(arguments);
    // An ASSERT macro cannot stand here, because it returns without a value and this function
    // returns a CommandRun. The failure is recorded and the early return below keeps the empty
    // options.Run from being dereferenced.
    EXPECT_TRUE(options.Run) << options.Error.toStdString();
    if (!options.Run) {
      return {};
    }
    // StartLink gets the same list as ParseOptions but without the program name, so link and
    // options cannot disagree. The link is built before the capture begins, so Output holds only
    // what is printed from the command onwards.
    const std::unique_ptr<LinkInUse> link = StartLink(arguments.mid(1), settings, clock);
    testing::internal::CaptureStdout();
    CommandRun run;
    run.ExitCode = SelfTestCommand(settings, *link, clock, options.Run->Station);
    run.Output = testing::internal::GetCapturedStdout();
    return run;
  }
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

  QTemporaryDir dir;
  // Must stay declared after dir: members are initialized in the order of declaration, and this
  // initializer calls dir. The constructor body writes the file once both exist.
  std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  FakeClock clock;
};

TEST_F(StationCommand, LooseContactGivesSporadicErrorsWithCountsAndExitOne) {
  // Twenty rounds give the rare fault room to show up in some rounds and not in others. The checks
  // look for the phrases of the report, not for exact error counts.
  const CommandRun run =
      Start({QStringLiteral("--repeat"), QStringLiteral("20"), QStringLiteral("--sim-fault"),
             QStringLiteral("flaky=1e-3,seed=7")});
  EXPECT_EQ(run.ExitCode, kSelfTestModuleFaulty);
  EXPECT_NE(run.Output.find("Dauertest:\n  20 Runden in "), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("zeitweise (in "), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("Erster Fehler nach "), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("Fehlerprotokoll des Dauertests:"), std::string::npos);
}

TEST_F(StationCommand, HealthyModuleRepeatedIsInOrder) {
  const CommandRun run = Start({QStringLiteral("--repeat"), QStringLiteral("20")});
  EXPECT_EQ(run.ExitCode, kSelfTestModuleOk);
  EXPECT_NE(run.Output.find("Ergebnis: Modul in Ordnung\n"), std::string::npos) << run.Output;
  // The run of spaces is part of the expected text, so a change in the column widths of the report
  // fails here too.
  EXPECT_NE(run.Output.find("  Dauertest         OK              20 Runden, 0 Fehler"),
            std::string::npos)
      << run.Output;
}

TEST_F(StationCommand, ForEndsAfterItsTime) {
  // The time comes from the fake clock that link and command share, so the limit below is about
  // simulated time and not about how long the test takes. Of the 4000 ms, 3000 belong to the
  // rounds, which leaves less than 1000 for everything else.
  const auto start = clock.Current;
  const CommandRun run = Start({QStringLiteral("--for"), QStringLiteral("3s")});
  EXPECT_EQ(run.ExitCode, kSelfTestModuleOk);
  EXPECT_NE(run.Output.find(" in 3,0 s: "), std::string::npos) << run.Output;
  // The calibration, the self-test, 3 s of rounds and the restore.
  EXPECT_LT(clock.Current - start, std::chrono::milliseconds(4000));
}

TEST_F(StationCommand, ReserveFindsTheSlowerTimesOfASlowClock) {
  const CommandRun run = Start(
      {QStringLiteral("--reserve"), QStringLiteral("--sim-fault"), QStringLiteral("clock=100khz")});
  // Times grow as the clock slows: 37 µs at 270 kHz becomes 37 * 270 / 100 = 99.9 µs at 100 kHz.
  // The text is cut after "10", so any measured value beginning with these digits fits, such as
  // 100.
  EXPECT_NE(run.Output.find("Zeitreserve Controller 1: Schreiben 10"), std::string::npos)
      << run.Output;
  EXPECT_NE(run.Output.find("(Datenblatt 37 µs bei 270 kHz), Löschen 4,1"), std::string::npos);
  // The fixed 3 ms per byte is too short for a clear at this clock.
  EXPECT_NE(run.Output.find("nach dem Löschen 0,7-fache"), std::string::npos);
  EXPECT_NE(run.Output.find("Zeitreserve Controller 2: "), std::string::npos);
}

TEST_F(StationCommand, JsonReportInAFileHoldsTheSameContent) {
  const QString file = Path("bericht.json");
  const CommandRun run =
      Start({QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("--reserve"),
             QStringLiteral("--report"), file, QStringLiteral("--report-format"),
             QStringLiteral("json"), QStringLiteral("--sim-fault"), QStringLiteral("d5=0")});
  EXPECT_EQ(run.ExitCode, kSelfTestModuleFaulty);
  // With --report the text goes to the file alone; stdout stays empty even though the module is
  // found faulty.
  EXPECT_TRUE(run.Output.empty()) << run.Output;
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &error);
  // Stops here on broken JSON, since every later check would only repeat the same failure on an
  // empty object.
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonObject report = document.object();
  EXPECT_EQ(report[QStringLiteral("format")].toString(), QStringLiteral("lcdbench-pruefbericht"));
  EXPECT_EQ(report[QStringLiteral("formatVersion")].toInt(), 1);
  EXPECT_EQ(report[QStringLiteral("version")].toString(), QStringLiteral("1.0.0"));
  EXPECT_FALSE(report[QStringLiteral("moduleOk")].toBool());
  EXPECT_TRUE(report[QStringLiteral("verdict")].toString().startsWith(
      QString::fromUtf8("D5 hängt auf 0 (erklärt: ")));
  // The verdict joins two findings, the stuck line and the endurance test, with a semicolon; the
  // check above covers the first and this one the second.
  EXPECT_TRUE(
      report[QStringLiteral("verdict")].toString().contains(QStringLiteral("; Dauertest: ")));
  EXPECT_EQ(report[QStringLiteral("lines")][QStringLiteral("stuckLow")].toArray(), QJsonArray({5}));
  EXPECT_EQ(report[QStringLiteral("link")].toString(),
            QStringLiteral("Simulierte Anzeige (0x378)"));
  EXPECT_EQ(report[QStringLiteral("profile")][QStringLiteral("columns")].toInt(), 27);
  // The key has to be present with the value null. A missing key gives an undefined value, for
  // which isNull is false.
  EXPECT_TRUE(report[QStringLiteral("serial")].isNull());
  EXPECT_TRUE(report[QStringLiteral("time")].toString().contains(u'T'));
  const QJsonArray controllers = report[QStringLiteral("controllers")].toArray();
  // An ASSERT because controllers[0] is read next.
  ASSERT_EQ(controllers.size(), 2);
  const QJsonObject first = controllers[0].toObject();
  EXPECT_EQ(first[QStringLiteral("ddram")][QStringLiteral("outcome")].toString(),
            QStringLiteral("failed"));
  EXPECT_GT(first[QStringLiteral("ddram")][QStringLiteral("errors")].toInt(), 0);
  // Checks the type only: either answer is fine, but a missing key would not be a bool.
  EXPECT_TRUE(
      first[QStringLiteral("timingReserve")][QStringLiteral("write")][QStringLiteral("found")]
          .isBool());
  EXPECT_EQ(first[QStringLiteral("rows")].toArray().size(), 7);
  const QJsonObject endurance = report[QStringLiteral("endurance")].toObject();
  EXPECT_EQ(endurance[QStringLiteral("rounds")].toInt(), 3);
  EXPECT_EQ(endurance[QStringLiteral("pattern")].toString(), QStringLiteral("steady"));
  EXPECT_GT(endurance[QStringLiteral("errors")].toArray()[0].toInt(), 0);
  EXPECT_FALSE(endurance[QStringLiteral("log")].toArray().isEmpty());
}

TEST_F(StationCommand, TextReportInAFileAndAFileThatCannotBeWritten) {
  const QString file = Path("bericht.txt");
  // The first run writes its report to a file that can be created; the second, further down, names
  // a folder that does not exist in the fresh temporary folder.
  CommandRun run = Start({QStringLiteral("--report"), file});
  EXPECT_EQ(run.ExitCode, kSelfTestModuleOk);
  EXPECT_TRUE(run.Output.empty());
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_TRUE(in.readAll().startsWith("lcdbench 1.0.0 - Selbsttest des Displays\n"));

  // Start captures stdout only, so the error message is captured around it.
  testing::internal::CaptureStderr();
  run = Start({QStringLiteral("--report"), Path("kein/ordner/bericht.txt")});
  const std::string error = testing::internal::GetCapturedStderr();
  // The failed write decides the exit code although the module itself is in order. The report then
  // appears on stdout, unlike in the first run, so the result of the test is not lost.
  EXPECT_EQ(run.ExitCode, kSelfTestReportNotWritten);
  EXPECT_NE(run.Output.find("Ergebnis: Modul in Ordnung"), std::string::npos);
  EXPECT_NE(error.find("Der Bericht kann nicht nach "), std::string::npos) << error;
}

// Over a 4-bit wiring a lost strobe puts the nibbles out of step: the test
// brings the interface back, so that one strobe costs a few errors, not the
// rest of the round, and tells the contact from a stuck line.
TEST(StationOverLinks, FourBitLinksRecoverFromALostStrobe) {
  // Each row gives the simulated fault, the expected exit code and a text that the report has to
  // contain. An empty fault leaves --sim-fault out altogether.
  const struct {
    const char* faults;
    int exitCode;
    const char* kind;
  } cases[] = {
      {"", kSelfTestModuleOk, "Fehler: Controller 1 0, Controller 2 0"},
      {"flaky=2e-3,seed=3", kSelfTestModuleFaulty, "zeitweise (in "},
      {"d6=1", kSelfTestModuleFaulty, "in jeder Runde gleich"},
  };
  for (const auto& c : cases) {
    QStringList arguments{QStringLiteral("lcdbench"),  QStringLiteral("--port"),
                          QStringLiteral("sim:gpio4"), QStringLiteral("--selftest"),
                          QStringLiteral("--repeat"),  QStringLiteral("10")};
    if (*c.faults != '\0') {
      arguments << QStringLiteral("--sim-fault") << QString::fromUtf8(c.faults);
    }
    const OptionsOutcome options = ParseOptions(arguments);
    ASSERT_TRUE(options.Run && options.Run->Link);
    // Clock, folder and link are new for each case, so no fault or elapsed time carries over. The
    // settings file is only named here, not written.
    FakeClock clock;
    QTemporaryDir dir;
    const std::filesystem::path settings =
        dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
    const std::unique_ptr<LinkInUse> link = StartLink(arguments.mid(1), settings, clock);
    ASSERT_NE(link->Module(), nullptr);
    testing::internal::CaptureStdout();
    const int exitCode = SelfTestCommand(settings, *link, clock, options.Run->Station);
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(exitCode, c.exitCode) << c.faults;
    EXPECT_NE(report.find(c.kind), std::string::npos) << c.faults << "\n" << report;
    // rfind with position 0 can match only at the very start, which makes it a test for the
    // prefix.
    if (std::string(c.faults).rfind("flaky", 0) == 0) {
      // Far fewer errors than bytes: the interface came back each time.
      EXPECT_NE(report.find("Fehlerrate "), std::string::npos) << report;
      EXPECT_EQ(report.find("mehr Fehler als gelesene Bytes"), std::string::npos);
    }
  }
}

// Covers options given without --selftest, values out of range or without a unit, two options that
// exclude each other, and an empty file name. Each must leave Run empty and give the usage exit
// code.
TEST(StationOptions, BadValuesAndMisplacedOptionsAreExitTwo) {
  const struct {
    QStringList arguments;
    const char* says;
  } cases[] = {
      {{QStringLiteral("--repeat"), QStringLiteral("3")}, "--repeat gilt nur mit --selftest"},
      {{QStringLiteral("--reserve")}, "--reserve gilt nur mit --selftest"},
      {{QStringLiteral("--selftest"), QStringLiteral("--repeat"), QStringLiteral("0")},
       "ungültiger Wert \"0\" für --repeat"},
      {{QStringLiteral("--selftest"), QStringLiteral("--repeat"), QStringLiteral("x")},
       "ungültiger Wert \"x\" für --repeat"},
      {{QStringLiteral("--selftest"), QStringLiteral("--for"), QStringLiteral("90")},
       "ungültiger Wert \"90\" für --for"},
      {{QStringLiteral("--selftest"), QStringLiteral("--for"), QStringLiteral("31d")},
       "ungültiger Wert \"31d\" für --for"},
      {{QStringLiteral("--selftest"), QStringLiteral("--repeat"), QStringLiteral("2"),
        QStringLiteral("--for"), QStringLiteral("2s")},
       "--repeat und --for schließen einander aus"},
      {{QStringLiteral("--selftest"), QStringLiteral("--report-format"), QStringLiteral("xml")},
       "ungültiger Wert \"xml\" für --report-format; erlaubt sind: text, json"},
      {{QStringLiteral("--selftest"), QStringLiteral("--report=")},
       "--report braucht einen Dateinamen"},
  };
  for (const auto& c : cases) {
    QStringList arguments{QStringLiteral("lcdbench")};
    arguments << c.arguments;
    const OptionsOutcome outcome = ParseOptions(arguments);
    EXPECT_FALSE(outcome.Run) << c.says;
    EXPECT_EQ(outcome.ExitCode, kExitUsage) << c.says;
    // The expected text is only a part of the message. It is read as UTF-8 because of the umlauts.
    EXPECT_TRUE(outcome.Error.contains(QString::fromUtf8(c.says))) << outcome.Error.toStdString();
  }
}

// A duration is a whole number directly followed by s, m or h. The longest one accepted here is
// 720h, which is 30 days, and 721h is refused; zero, a sign, a space, a fraction and the unit d
// are refused as well.
TEST(StationOptions, DurationsAsTyped) {
  EXPECT_EQ(ParseTestDuration("90s"), std::chrono::seconds(90));
  EXPECT_EQ(ParseTestDuration("10m"), std::chrono::minutes(10));
  EXPECT_EQ(ParseTestDuration("2h"), std::chrono::hours(2));
  EXPECT_EQ(ParseTestDuration("720h"), std::chrono::hours(720));
  for (const char* bad : {"", "s", "0s", "-5s", "5", "5 s", "1.5h", "721h", "5d"}) {
    EXPECT_FALSE(ParseTestDuration(bad)) << bad;
  }
}

}  // namespace
}  // namespace lcdbench
