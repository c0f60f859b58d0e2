// SPDX-License-Identifier: GPL-3.0-or-later
// The self-test's words: each verdict, each row of the check tables and the
// whole plain-text report, made from results built by hand, and the words of
// real runs on the simulated module.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/selftest/SelfTestFixture.h"
#include "ui/SelfTestReportText.h"

namespace lcdbench {
namespace {

ControllerResult HealthyController() {
  ControllerResult c;
  c.Used = true;
  c.Tested = true;
  c.BusyOutcome = CheckOutcome::Ok;
  c.ClockOutcome = CheckOutcome::Ok;
  c.ClearMicros = 1520.4;
  c.WriteMicros = 37.2;
  c.ClockKhz = 270.1;
  c.Ddram = {CheckOutcome::Ok, 5, 400, 0, 0, 0, 0};
  c.Cgram = {CheckOutcome::Ok, 5, 320, 0, 0, 0, 0};
  c.Counter.Outcome = CheckOutcome::Ok;
  c.Counter.Steps = 5;
  return c;
}

SelfTestResult HealthyResult() {
  SelfTestResult result;
  result.ReadBack = true;
  result.Controllers = {HealthyController(), HealthyController()};
  result.Milliseconds = 123.6;
  return result;
}

// Controller 2 never reached: cancelled or cut short.
SelfTestResult SecondUntested() {
  SelfTestResult result = HealthyResult();
  ControllerResult& c = result.Controllers[1];
  c = ControllerResult{};
  c.Used = true;
  return result;
}

const ReportHeader kHeader{"lcdbench 1.0.0", "21.12.2026 12:00:00", "Simulierte Anzeige (0x378)",
                           "bidirektional", "WD-C2704M-1HNN (27x4)"};

const char* const kHeaderText =
    "lcdbench 1.0.0 - Selbsttest des Displays\n"
    "\n"
    "Datum:         21.12.2026 12:00:00\n"
    "Schnittstelle: Simulierte Anzeige (0x378)\n"
    "Modus:         bidirektional\n"
    "Displaytyp:    WD-C2704M-1HNN (27x4)\n"
    "\n";

const char* const kHealthyTable =
    "  Busy-Flag         OK              gesetzt, gelöscht nach 1520 µs (Display löschen)\n"
    "  Takt              OK              Löschen 1520 µs, Schreiben 37 µs: 270 kHz (Datenblatt "
    "190-350 kHz)\n"
    "  DDRAM             OK              80 Zellen, 5 Muster, 0 Fehler\n"
    "  CGRAM (Bits 4-0)  OK              64 Zellen, 5 Muster, 0 Fehler\n"
    "  Adresszähler      OK              5 Schritte\n";

TEST(SelfTestReportText, HealthyReportWordForWord) {
  EXPECT_EQ(ReportText(kHeader, HealthyResult()),
            std::string(kHeaderText) + "Ergebnis: Modul in Ordnung\n\nController 1:\n" +
                kHealthyTable + "\nController 2:\n" + kHealthyTable + "\nDauer: 124 ms\n");
}

TEST(SelfTestReportText, UntestedControllerKeepsItsColumns) {
  EXPECT_EQ(ReportText(kHeader, SecondUntested()),
            std::string(kHeaderText) + "Ergebnis: Test unvollständig\n\nController 1:\n" +
                kHealthyTable +
                "\nController 2:\n"
                "  Busy-Flag         nicht geprüft   \n"
                "  Takt              nicht geprüft   \n"
                "  DDRAM             nicht geprüft   \n"
                "  CGRAM (Bits 4-0)  nicht geprüft   \n"
                "  Adresszähler      nicht geprüft   \n"
                "\nDauer: 124 ms\n");
}

TEST(SelfTestReportText, WithoutReadBackSaysWhatToDoInstead) {
  const std::string advice =
      "Das Zurücklesen braucht eine bidirektionale Schnittstelle: „Bidirektional“ unter "
      "„Druckerschnittstelle“ einschalten. Ohne sie helfen die Testmuster dem Auge.";
  EXPECT_EQ(NoReadBackText(), advice);
  EXPECT_EQ(ReportText(kHeader, SelfTestResult{}),
            std::string(kHeaderText) +
                "Ergebnis: Zurücklesen nicht möglich (keine bidirektionale Schnittstelle)\n\n" +
                advice + "\n");
}

TEST(SelfTestReportText, NoAdviceOnBidirectionalWhereTheDeviceWasNotReached) {
  SelfTestResult result;
  result.NoReadBackBecause = AccessFailure::Make(AccessBackend::Ppdev, AccessFailure::Step::Open,
                                                 EACCES, "/dev/parport0", 0x378);
  const std::string report = ReportText(kHeader, result);
  EXPECT_EQ(report.find("Bidirektional"), std::string::npos) << report;
  EXPECT_NE(report.find("Gruppe lp"), std::string::npos) << report;
}

TEST(SelfTestReportText, StandInSimulationIsNoModule) {
  ReportHeader header = kHeader;
  header.SimulatedInstead = true;
  EXPECT_NE(ReportText(header, HealthyResult())
                .find("Ergebnis: Modul in Ordnung (geprüft wurde die simulierte Anzeige, kein "
                      "Modul)\n"),
            std::string::npos);
}

TEST(SelfTestReportText, NamesTheControllers) {
  EXPECT_EQ(ControllerName(0), "Controller 1");
  EXPECT_EQ(ControllerName(1), "Controller 2");
}

struct VerdictCase {
  const char* name;
  SelfTestResult result;
  const char* verdict;
};

void PrintTo(const VerdictCase& c, std::ostream* out) {
  *out << c.name;
}

SelfTestResult With(void (*change)(SelfTestResult&)) {
  SelfTestResult result = HealthyResult();
  change(result);
  return result;
}

SelfTestResult CounterFault(CounterCheck::Step step) {
  SelfTestResult result = HealthyResult();
  CounterCheck& counter = result.Controllers[0].Counter;
  counter.Outcome = CheckOutcome::Failed;
  counter.FailedStep = step;
  counter.Expected = 0x28;
  counter.Read = 0x27;
  return result;
}

void BusyNeverClears(ControllerResult& c, bool counterFollows) {
  c.BusyOutcome = CheckOutcome::Failed;
  c.Answer = Presence::BusyNeverClears;
  c.CounterFollows = counterFollows;
  c.ClockOutcome = CheckOutcome::NotRun;
}

std::vector<VerdictCase> VerdictCases() {
  return {
      {"Healthy", HealthyResult(), "Modul in Ordnung"},
      {"NoReadBack", SelfTestResult{},
       "Zurücklesen nicht möglich (keine bidirektionale Schnittstelle)"},
      // A link that never reached its device is no unidirectional port.
      {"DeviceNotReached", With([](SelfTestResult& r) {
         r.ReadBack = false;
         r.NoReadBackBecause = AccessFailure::Make(
             AccessBackend::I2c, AccessFailure::Step::NoAnswer, ENXIO, "/dev/i2c-1", 0x27);
       }),
       "Nicht geprüft: An /dev/i2c-1 (Adresse 0x27) antwortet kein Baustein (kein ACK)."},
      {"PortReadsItsOwnLatch", With([](SelfTestResult& r) {
         r.ReadBack = false;
         r.NoReadBackBecause = AccessFailure::Make(
             AccessBackend::Ppdev, AccessFailure::Step::NoTurnaround, 0, "/dev/parport0", 0x378);
       }),
       "Die Schnittstelle kann nicht zurücklesen: im BIOS auf EPP/ECP/bidirektional stellen oder "
       "„Bidirektional“ ausschalten."},
      {"BusyNeverSet", With([](SelfTestResult& r) {
         r.Controllers[0].BusyOutcome = CheckOutcome::Failed;
         r.Controllers[0].Answer = Presence::BusyNeverSet;
         r.Controllers[0].ClockOutcome = CheckOutcome::NotRun;
       }),
       "Controller 1: Busy-Flag wird nie gesetzt"},
      {"BusyNeverClears", With([](SelfTestResult& r) { BusyNeverClears(r.Controllers[1], false); }),
       "Controller 2: Busy-Flag wird nicht gelöscht"},
      // The counter answers: D7 is at fault, which the line check names.
      {"BusyNeverClearsCounterFollows",
       With([](SelfTestResult& r) { BusyNeverClears(r.Controllers[1], true); }),
       "Test unvollständig"},
      {"Memories", With([](SelfTestResult& r) {
         r.Controllers[0].Ddram = {CheckOutcome::Failed, 5, 400, 3, 0x4F, 0x55, 0x54};
         r.Controllers[1].Cgram = {CheckOutcome::Failed, 5, 320, 1, 0x3F, 0x1F, 0x0F};
       }),
       "Controller 1: DDRAM-Test fehlgeschlagen bei Adresse 0x4F: erwartet 0x55, gelesen 0x54; "
       "Controller 2: CGRAM-Test fehlgeschlagen bei Adresse 0x3F: erwartet 0x1F, gelesen 0x0F"},
      {"CounterSetAddress", CounterFault(CounterCheck::Step::SetAddress),
       "Controller 1: Adresszähler falsch nach dem Setzen der Adresse: erwartet 0x28, gelesen "
       "0x27"},
      {"CounterAfterWrite", CounterFault(CounterCheck::Step::AfterWrite),
       "Controller 1: Adresszähler falsch nach dem Schreiben: erwartet 0x28, gelesen 0x27"},
      {"CounterLineWrap", CounterFault(CounterCheck::Step::LineWrap),
       "Controller 1: Adresszähler falsch am Ende der ersten Zeile: erwartet 0x28, gelesen 0x27"},
      {"CounterAfterRead", CounterFault(CounterCheck::Step::AfterRead),
       "Controller 1: Adresszähler falsch nach dem Lesen: erwartet 0x28, gelesen 0x27"},
      {"CounterCgramWrap", CounterFault(CounterCheck::Step::CgramWrap),
       "Controller 1: Adresszähler falsch am Ende des CG-RAM: erwartet 0x28, gelesen 0x27"},
      {"Incomplete", SecondUntested(), "Test unvollständig"},
      {"Cancelled",
       [] {
         SelfTestResult r = SecondUntested();
         r.Cancelled = true;
         return r;
       }(),
       "Test abgebrochen"},
      {"SilentUsedController", With([](SelfTestResult& r) {
         r.Controllers[1].Answer = Presence::Floating;
         r.Controllers[1].BusyOutcome = CheckOutcome::Failed;
         r.Controllers[1].ClockOutcome = CheckOutcome::NotRun;
       }),
       "E2 (Controller 2) fehlt"},
      {"SilentUnusedController", With([](SelfTestResult& r) {
         r.Controllers[1].Used = false;
         r.Controllers[1].Answer = Presence::Floating;
         r.Controllers[1].BusyOutcome = CheckOutcome::Failed;
       }),
       "Modul in Ordnung"},
  };
}

class SelfTestVerdict : public testing::TestWithParam<VerdictCase> {};

TEST_P(SelfTestVerdict, SaysWhatIsWrong) {
  EXPECT_EQ(Verdict(GetParam().result), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(Results, SelfTestVerdict, testing::ValuesIn(VerdictCases()),
                         [](const testing::TestParamInfo<VerdictCase>& info) {
                           return std::string(info.param.name);
                         });

struct RowCase {
  const char* name;
  ControllerResult controller;
  std::size_t row;
  const char* outcome;
  const char* figures;
};

void PrintTo(const RowCase& c, std::ostream* out) {
  *out << c.name;
}

ControllerResult Changed(void (*change)(ControllerResult&)) {
  ControllerResult c = HealthyController();
  change(c);
  return c;
}

std::vector<RowCase> RowCases() {
  return {
      {"BusyNeverSet", Changed([](ControllerResult& c) {
         c.BusyOutcome = CheckOutcome::Failed;
         c.Answer = Presence::BusyNeverSet;
       }),
       0, "Fehler", "wird nach einem Befehl nie gesetzt"},
      {"BusyNeverClears", Changed([](ControllerResult& c) { BusyNeverClears(c, false); }), 0,
       "Fehler", "bleibt gesetzt (nach 100 ms noch)"},
      {"BusyNeverClearsCounterFollows",
       Changed([](ControllerResult& c) { BusyNeverClears(c, true); }), 0, "Fehler",
       "bleibt gesetzt, der Adresszähler antwortet aber"},
      {"Floating", Changed([](ControllerResult& c) {
         c.BusyOutcome = CheckOutcome::Failed;
         c.Answer = Presence::Floating;
       }),
       0, "Fehler", "liest immer 0xFF: keine Antwort, die Datenleitungen sind offen"},
      {"ClockNotRun", Changed([](ControllerResult& c) { c.ClockOutcome = CheckOutcome::NotRun; }),
       1, "nicht geprüft", ""},
      {"DdramFault", Changed([](ControllerResult& c) {
         c.Ddram = {CheckOutcome::Failed, 5, 400, 3, 0x4F, 0x55, 0x54};
       }),
       2, "Fehler", "80 Zellen, 5 Muster, 3 Fehler; erster bei 0x4F: erwartet 0x55, gelesen 0x54"},
      {"CgramFault", Changed([](ControllerResult& c) {
         c.Cgram = {CheckOutcome::Failed, 5, 320, 1, 0x3F, 0x1F, 0x0F};
       }),
       3, "Fehler", "64 Zellen, 5 Muster, 1 Fehler; erster bei 0x3F: erwartet 0x1F, gelesen 0x0F"},
      {"CounterFault", Changed([](ControllerResult& c) {
         c.Counter.Outcome = CheckOutcome::Failed;
         c.Counter.FailedStep = CounterCheck::Step::LineWrap;
         c.Counter.Expected = 0x40;
         c.Counter.Read = 0x28;
       }),
       4, "Fehler", "Adresszähler falsch am Ende der ersten Zeile: erwartet 0x40, gelesen 0x28"},
      {"Untested", ControllerResult{}, 0, "nicht geprüft", ""},
  };
}

class SelfTestCheckRow : public testing::TestWithParam<RowCase> {};

TEST_P(SelfTestCheckRow, ShowsOutcomeAndFigures) {
  const RowCase& c = GetParam();
  const std::vector<CheckRow> rows = CheckRows(c.controller);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[c.row].Outcome, c.outcome);
  EXPECT_EQ(rows[c.row].Figures, c.figures);
}

INSTANTIATE_TEST_SUITE_P(Controllers, SelfTestCheckRow, testing::ValuesIn(RowCases()),
                         [](const testing::TestParamInfo<RowCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(SelfTestCheckRows, UnusedSilentControllerIsOneRow) {
  ControllerResult c;
  c.Answer = Presence::Floating;
  const std::vector<CheckRow> rows = CheckRows(c);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Check, "Busy-Flag");
  EXPECT_EQ(rows[0].Outcome, "nicht verwendet");
  EXPECT_EQ(rows[0].Figures, "antwortet nicht; der Displaytyp braucht ihn nicht");
}

SimFaults Faults(const char* text) {
  SimFaultError error;
  return ParseSimFaults(text, error).value();
}

TEST(SelfTestReportText, NamesWhereItRanAndEveryFigure) {
  SelfTestHarness harness;
  harness.module.SetFaults(Faults("d5=0"));
  const SelfTestResult result = harness.Run();
  const std::string text = ReportText(kHeader, result);
  for (const char* part :
       {"lcdbench 1.0.0", "21.12.2026 12:00:00", "Simulierte Anzeige (0x378)", "bidirektional",
        "WD-C2704M-1HNN (27x4)", "Ergebnis: D5 hängt auf 0",
        "Controller 1:", "Controller 2:", "Busy-Flag", "Takt", "kHz (Datenblatt 190-350 kHz)",
        "DDRAM", "80 Zellen, 5 Muster", "CGRAM (Bits 4-0)", "Adresszähler", "Dauer: "}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
}

TEST(SelfTestRunWords, CancelledRunSaysSo) {
  for (int cancelAfter : {1, 3, 15}) {
    SelfTestHarness harness;
    RecordingObserver observer;
    observer.CancelAfter = cancelAfter;
    const SelfTestResult result = harness.Run(observer);
    EXPECT_NE(Verdict(result).find("Test abgebrochen"), std::string::npos) << cancelAfter;
  }
}

TEST(SelfTestRunWords, RunWithoutReadBackSaysSo) {
  SelfTestHarness harness;
  harness.bus.Apply({.LptAddress = harness.bus.LptAddress(), .LptBidir = false});
  EXPECT_NE(Verdict(harness.Run()).find("Zurücklesen nicht möglich"), std::string::npos);
}

TEST(SelfTestRunWords, UnusedSilentControllerIsNotUsed) {
  SelfTestHarness harness;
  harness.profile = OneControllerProfile();
  harness.module.SetFaults(Faults("e2=none"));
  const std::vector<CheckRow> rows = CheckRows(harness.Run().Controllers[1]);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Outcome, "nicht verwendet");
}

}  // namespace
}  // namespace lcdbench
