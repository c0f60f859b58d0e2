// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a whole module test, pinned: the timing reserve and its
// margin, the endurance test's lines and finding, the headline, and the
// text report's added rows and sections.
#include <gtest/gtest.h>

#include <chrono>

#include "ui/ModuleTestText.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// Builds module test results by hand and compares the German text made from them. Healthy gives
// one good controller and InOrder a result with two; Reserve and WithEndurance add the figures of
// the two further tests, and single fields are then changed to reach the special wordings. The
// rows, the verdict, the headline and the full report are made from the same result, so they are
// checked side by side.
ControllerResult Healthy() {
  ControllerResult c;
  c.Used = c.Tested = true;
  c.BusyOutcome = c.Clock.Outcome = CheckOutcome::Ok;
  c.Clock.ClearMicros = 1520;
  c.Clock.WriteMicros = 37;
  c.Clock.WriteResolved = true;
  c.Clock.Khz = 270;
  for (MemoryCheck* m : {&c.Ddram, &c.Cgram}) {
    m->Outcome = CheckOutcome::Ok;
    m->Patterns = 5;
  }
  c.Counter.Outcome = CheckOutcome::Ok;
  c.Counter.Steps = 5;
  return c;
}

// ReadBack has to be set: a default result reads as "Zurücklesen nicht möglich" whatever its
// controllers say. The plan stays at its default, so a test switches on the parts it needs.
ModuleTestResult InOrder() {
  ModuleTestResult result;
  result.SelfTest.ReadBack = true;
  result.SelfTest.Controllers = {Healthy(), Healthy()};
  return result;
}

// Takes both times in microseconds and marks them as found and not bounded by the link. Tests for
// those two states change the flags afterwards.
TimingReserve Reserve(double write, double clear) {
  TimingReserve reserve;
  reserve.Measured = true;
  reserve.Write = {true, write, false};
  reserve.Clear = {true, clear, false};
  return reserve;
}

TEST(ModuleTestText, TimingReserveAndTheMarginOfTheFixedWait) {
  const TimingReserve reserve = Reserve(41, 1680);
  EXPECT_EQ(ReserveFigures(reserve),
            "Schreiben 41 µs (Datenblatt 37 µs bei 270 kHz), Löschen 1,68 ms (Datenblatt 1,52 "
            "ms)");
  // The margin is 3000 µs divided by the measured time and cut off, not rounded up: 3000 / 41 =
  // 73.2 gives 73, and 3000 / 1680 = 1.79 gives 1,7. So the text does not promise more reserve
  // than there is.
  EXPECT_EQ(FixedWaitMargin(reserve), "3 ms je Byte: 73-fache Reserve, nach dem Löschen 1,7-fache");
  // A clear slower than 3 ms: the fixed wait is too short, and says so.
  EXPECT_EQ(FixedWaitMargin(Reserve(100, 4104)),
            "3 ms je Byte: 30-fache Reserve, nach dem Löschen 0,7-fache");

  // When the link itself needs 620 µs for a byte, a shorter write time cannot be seen, so the
  // figure becomes an upper bound ("höchstens").
  TimingReserve slowLink = Reserve(620, 1530);
  slowLink.Write.AtLinkLimit = true;
  EXPECT_EQ(ReserveFigures(slowLink),
            "Schreiben höchstens 620 µs (Datenblatt 37 µs bei 270 kHz; so lange braucht die "
            "Verbindung je Byte), Löschen 1,53 ms (Datenblatt 1,52 ms)");
  TimingReserve lost = Reserve(0, 1520);
  lost.Write.Found = false;
  // The first 50 characters are plain ASCII, so bytes and characters agree; the cut falls just
  // before the last letter of "verloren".
  EXPECT_EQ(ReserveFigures(lost).substr(0, 50),
            "Schreiben: Bytes gehen bei jeder Wartezeit verlore");
  // Without a write time there is no margin at all, although the clear time was found.
  EXPECT_EQ(FixedWaitMargin(lost), "");

  ModuleTestResult result = InOrder();
  result.Plan.Reserve = true;
  // Only the first controller gets figures. Because the plan asks for the reserve, the second
  // still has the row, as "nicht geprüft".
  result.Reserve[0] = reserve;
  const std::vector<CheckRow> rows = ModuleCheckRows(result, 0);
  // Five rows from the self-test plus the reserve; the ASSERT guards the index 5 below.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[5].Check, "Zeitreserve");
  EXPECT_EQ(rows[5].Outcome, "OK");
  EXPECT_EQ(rows[5].Figures,
            "Schreiben 41 µs, Löschen 1,68 ms; 3 ms je Byte: 73-/1,7-fache Reserve");
  EXPECT_EQ(ModuleCheckRows(result, 1)[5].Outcome, "nicht geprüft");
  const std::string report = ModuleReportText({"lcdbench 1.0.0", "d", "p", "m", "t"}, result);
  EXPECT_NE(report.find("\nZeitreserve Controller 1: Schreiben 41 µs (Datenblatt 37 µs bei 270 "
                        "kHz), Löschen 1,68 ms (Datenblatt 1,52 ms); 3 ms je Byte: 73-fache "
                        "Reserve, nach dem Löschen 1,7-fache\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Ergebnis: Modul in Ordnung\n"), std::string::npos);
}

// An endurance run with three errors, all on the second controller, with figures that agree with
// one another, since the text combines several of them.
ModuleTestResult WithEndurance() {
  ModuleTestResult result = InOrder();
  result.Plan.Endurance.Until = EndurancePlan::Limit::Rounds;
  result.Plan.Endurance.Rounds = 20;
  EnduranceResult e;
  e.Plan = result.Plan.Endurance;
  e.Rounds = 20;
  e.RoundsWithErrors = 2;
  e.BytesWritten = 6000;
  // 3 errors in 5760 bytes read are 5,2e-04, or one in 1920.
  e.BytesRead = 5760;
  e.Tested = {true, true};
  e.Errors = {0, 3};
  e.Elapsed = 480ms;
  e.Pattern = ErrorPattern::Sporadic;
  // In order: time, round, controller index from 0, check, address, expected and read value. Index
  // 1 appears as "Controller 2".
  e.First = EnduranceError{100ms, 4, 1, EnduranceError::Check::Cgram, 0x38, 0x1E, 0x1F};
  e.Last = EnduranceError{438ms, 18, 1, EnduranceError::Check::AddressCounter, 0x01, 0x01, 0x00};
  e.Log = {*e.First, *e.Last};
  // Two logged errors and one dropped make the three counted above; the report tells the reader
  // about the dropped one.
  e.LogDropped = 1;
  result.Endurance = e;
  return result;
}

TEST(ModuleTestText, EnduranceLinesFindingAndVerdict) {
  const ModuleTestResult result = WithEndurance();
  const std::vector<std::string> lines = EnduranceLines(*result.Endurance);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "20 Runden in 0,5 s: 6000 Bytes geschrieben, 5760 gelesen, Fehlerrate 5,2e-04 (1 "
            "Fehler auf 1920 gelesene Bytes)");
  EXPECT_EQ(lines[1],
            "Fehler: Controller 1 0, Controller 2 3; zeitweise (in 2 von 20 Runden, an "
            "wechselnden Stellen): ein Wackelkontakt oder ein schlechtes Kabel");
  EXPECT_EQ(lines[2],
            "Erster Fehler nach 0,100 s, Runde 4, Controller 2, CGRAM 0x38: geschrieben 0x1E, "
            "gelesen 0x1F");
  EXPECT_EQ(lines[3],
            "Letzter Fehler nach 0,438 s, Runde 18, Controller 2, Adresszähler 0x01: erwartet "
            "0x01, gelesen 0x00");
  // The self-test part is healthy here, so the endurance finding alone makes up the verdict and
  // turns the headline to "Modul fehlerhaft".
  EXPECT_EQ(ModuleVerdict(result),
            "Dauertest: 3 Fehler in 20 Runden (Controller 2), zeitweise (in 2 von 20 Runden, an "
            "wechselnden Stellen): ein Wackelkontakt oder ein schlechtes Kabel");
  EXPECT_EQ(VerdictHeadline(result), "Modul fehlerhaft");
  const std::vector<CheckRow> rows = ModuleCheckRows(result, 1);
  EXPECT_EQ(rows.back().Check, "Dauertest");
  EXPECT_EQ(rows.back().Outcome, "Fehler");
  EXPECT_EQ(rows.back().Figures, "20 Runden, 3 Fehler");
  const std::string report = ModuleReportText({"lcdbench 1.0.0", "d", "p", "m", "t"}, result);
  EXPECT_NE(report.find("Fehlerprotokoll des Dauertests:\n  nach 0,100 s, Runde 4"),
            std::string::npos);
  EXPECT_NE(report.find("  ... und 1 weitere Fehler\n"), std::string::npos) << report;
}

TEST(ModuleTestText, HeadlinesAndAStoppedTest) {
  ModuleTestResult result = InOrder();
  EXPECT_EQ(VerdictHeadline(result), "Modul in Ordnung");
  EXPECT_EQ(ModuleVerdict(result), "Modul in Ordnung");
  // Cancelling the reserve measurement outranks healthy checks in both texts.
  result.ReserveCancelled = true;
  EXPECT_EQ(VerdictHeadline(result), "Test abgebrochen");
  EXPECT_EQ(ModuleVerdict(result), "Test abgebrochen");
  ModuleTestResult none;
  EXPECT_EQ(VerdictHeadline(none), "Zurücklesen nicht möglich");

  ModuleTestResult stopped = WithEndurance();
  // Takes the errors out again but keeps the plan of 20 rounds, so the line can show 7 of 20.
  stopped.Endurance->Errors = {0, 0};
  stopped.Endurance->Pattern = ErrorPattern::None;
  stopped.Endurance->First.reset();
  stopped.Endurance->Stopped = true;
  stopped.Endurance->Rounds = 7;
  const std::vector<std::string> lines = EnduranceLines(*stopped.Endurance);
  EXPECT_EQ(lines[0].substr(0, 17), "7 Runden von 20 i");
  EXPECT_EQ(lines.back(), "Vom Benutzer beendet.");
  // Ending the endurance test early is no fault and does not count as a cancelled test: what ran
  // was in order.
  EXPECT_EQ(VerdictHeadline(stopped), "Modul in Ordnung");
}

}  // namespace
}  // namespace lcdbench
