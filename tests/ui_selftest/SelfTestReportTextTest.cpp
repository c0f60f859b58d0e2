// SPDX-License-Identifier: GPL-3.0-or-later
// The self-test's words: each verdict, each row of the check tables, what
// the link could check, the restore and the whole plain-text report, made
// from results built by hand, and the words of real runs on the simulated
// module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/selftest/SelfTestRig.h"
#include "ui/SelfTestReportText.h"

namespace lcdbench {
namespace {

// Pins the German wording by filling result structures by hand and comparing the verdict, table
// rows, scope, restore text and whole report with literal strings. HealthyController makes one
// good controller and HealthyResult two; With and Changed then apply a change to a fresh copy, so
// a case differs from healthy only by its fault. VerdictCases and RowCases feed the two
// parameterised tests. The closing tests take their results from SelfTestRig runs with faults set,
// and look for phrases rather than whole texts.
ControllerResult HealthyController() {
  ControllerResult c;
  c.Used = true;
  c.Tested = true;
  c.BusyOutcome = CheckOutcome::Ok;
  c.Clock.Outcome = CheckOutcome::Ok;
  // The fractions show the rounding: the tables print 1520 µs and 37 µs.
  c.Clock.ClearMicros = 1520.4;
  c.Clock.WriteMicros = 37.2;
  c.Clock.WriteResolved = true;
  c.Clock.Khz = 270;
  // In order: outcome, patterns, comparisons, errors, then address, expected and read value of the
  // first error. 80 cells times 5 patterns are 400 comparisons.
  c.Ddram = {CheckOutcome::Ok, 5, 400, 0, 0, 0, 0};
  // 64 cells times 5 patterns are 320.
  c.Cgram = {CheckOutcome::Ok, 5, 320, 0, 0, 0, 0};
  c.Counter.Outcome = CheckOutcome::Ok;
  c.Counter.Steps = 5;
  return c;
}

// The base of the verdict cases. It must read as "Modul in Ordnung", or each case built on it
// would carry a second finding.
SelfTestResult HealthyResult() {
  SelfTestResult result;
  result.ReadBack = true;
  result.Scope.ReadBack = true;
  // Tells slow clocks apart in the verdict: with 10 a clock of 20 kHz is said to work because the
  // link waits for the busy flag, while the case that sets 180 gets the words for fixed waits.
  result.Scope.CoveredKhz = 10;
  result.FunctionSet = 0x38;
  result.Controllers = {HealthyController(), HealthyController()};
  result.Restore.Outcome = CheckOutcome::Ok;
  result.Restore.CellsChecked = 236;
  // Printed as 124 ms, rounded to the nearest.
  result.Milliseconds = 123.6;
  return result;
}

// Controller 2 never reached: cancelled or cut short.
SelfTestResult SecondUntested() {
  SelfTestResult result = HealthyResult();
  ControllerResult& c = result.Controllers[1];
  c = ControllerResult{};
  // The reset also clears Used, which has to come back: a controller that is needed but not tested
  // is what makes the test incomplete.
  c.Used = true;
  return result;
}

// Program, date, interface, mode and display type, then the wiring advice, which the verdict tests
// pass on to Verdict as well.
const ReportHeader kHeader{"lcdbench 1.0.0", "21.12.2026 12:00:00",   "Simulierte Anzeige (0x378)",
                           "bidirektional",  "WD-C2704M-1HNN (27x4)", SelfTestAdvice{}};

// What kHeader must turn into. The line "Prüfumfang" is the exception: it comes from the scope of
// the result, so a test with another scope has to replace it.
const char* const kHeaderText =
    "lcdbench 1.0.0 - Selbsttest des Displays\n"
    "\n"
    "Datum:         21.12.2026 12:00:00\n"
    "Schnittstelle: Simulierte Anzeige (0x378)\n"
    "Modus:         bidirektional\n"
    "Prüfumfang:    alle Datenleitungen (D0-D7)\n"
    "Displaytyp:    WD-C2704M-1HNN (27x4)\n"
    "\n";

// The rows for HealthyController. The name column is 18 characters wide and the outcome column 16,
// and the width counts characters, not UTF-8 bytes: "Adresszähler" takes one byte more than it
// shows and still lines up.
const char* const kHealthyTable =
    "  Busy-Flag         OK              gesetzt, gelöscht nach 1520 µs (Display löschen)\n"
    "  Takt              OK              Löschen 1520 µs, Schreiben 37 µs: 270 kHz (Datenblatt "
    "190-350 kHz)\n"
    "  DDRAM             OK              80 Zellen, 5 Muster, 0 Fehler\n"
    "  CGRAM (Bits 4-0)  OK              64 Zellen, 5 Muster, 0 Fehler\n"
    "  Adresszähler      OK              5 Schritte\n";

// Compares the complete report, so blank lines, the order of the sections and the closing duration
// are fixed too.
TEST(SelfTestReportText, HealthyReportWordForWord) {
  EXPECT_EQ(ReportText(kHeader, HealthyResult()),
            std::string(kHeaderText) + "Ergebnis: Modul in Ordnung\n\nController 1:\n" +
                kHealthyTable + "\nController 2:\n" + kHealthyTable +
                "\nAnzeige wiederhergestellt\n\nDauer: 124 ms\n");
}

// The outcome is padded even when no figures follow, so the expected lines end in blanks; an
// editor that strips them inside the literals would break the test.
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
                "\nAnzeige wiederhergestellt\n\nDauer: 124 ms\n");
}

TEST(SelfTestReportText, WithoutReadBackSaysWhatToDoInstead) {
  const std::string advice =
      "Das Zurücklesen braucht eine bidirektionale Schnittstelle: „Bidirektional“ unter "
      "„Druckerschnittstelle“ einschalten. Ohne sie helfen die Testmuster dem Auge.";
  EXPECT_EQ(NoReadBackText(), advice);
  std::string header = kHeaderText;
  // 27 is the length of the text being replaced, all of it ASCII.
  header.replace(header.find("alle Datenleitungen (D0-D7)"), 27, "ohne Zurücklesen: nur Schreiben");
  // Without read-back the report ends after the verdict and the advice: no controller tables, no
  // restore line and no duration.
  EXPECT_EQ(ReportText(kHeader, SelfTestResult{}),
            header +
                "Ergebnis: Zurücklesen nicht möglich (keine bidirektionale Schnittstelle)\n\n" +
                advice + "\n");
}

TEST(SelfTestReportText, NamesTheControllers) {
  EXPECT_EQ(ControllerName(0), "Controller 1");
  EXPECT_EQ(ControllerName(1), "Controller 2");
}

// The changes add up on one result, so their order matters: once R/W is missing, that text wins
// over the four data lines set before.
TEST(SelfTestReportText, SaysWhatTheLinkCanCheck) {
  SelfTestResult result = HealthyResult();
  EXPECT_EQ(ScopeText(result), "alle Datenleitungen (D0-D7)");
  result.Scope.DataLines = 4;
  EXPECT_EQ(ScopeText(result), "4-Bit-Verbindung: D0-D3 nicht angeschlossen, nicht geprüft");
  EXPECT_EQ(Verdict(result), "Modul in Ordnung (D4-D7 geprüft)");
  result.Scope.ReadWrite = false;
  EXPECT_EQ(ScopeText(result), "ohne R/W: nur Schreiben");
  // A fresh result, because here all eight lines are wired and one controller alone has fallen
  // back to four bits.
  SelfTestResult fellIntoFourBits = HealthyResult();
  fellIntoFourBits.Controllers[1].Interface.FourBitOnly = true;
  EXPECT_EQ(ScopeText(fellIntoFourBits),
            "D0-D3 nicht geprüft (ein Controller arbeitet nur im 4-Bit-Modus)");
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct VerdictCase {
  const char* name;
  SelfTestResult result;
  const char* verdict;
};

void PrintTo(const VerdictCase& c, std::ostream* out) {
  *out << c.name;
}

// Takes a plain function pointer, to which a lambda converts only when it captures nothing. A case
// that needs a value from outside therefore gets a helper of its own, such as CounterFault.
SelfTestResult With(void (*change)(SelfTestResult&)) {
  SelfTestResult result = HealthyResult();
  change(result);
  return result;
}

// Uses the same two values for each step, so the cases differ only in the words that say where the
// counter went wrong.
SelfTestResult CounterFault(CounterCheck::Step step) {
  SelfTestResult result = HealthyResult();
  CounterCheck& counter = result.Controllers[0].Counter;
  counter.Outcome = CheckOutcome::Failed;
  counter.FailedStep = step;
  counter.Expected = 0x28;
  counter.Read = 0x27;
  return result;
}

// The flag and the address counter arrive in the same byte, the flag in bit 7. If the counter's
// bits are right while bit 7 stays set, line D7 is to blame (0x80) and not the controller. The
// clock is timed by this flag, so it cannot be measured in either case.
void BusyNeverClears(ControllerResult& c, bool counterFollows) {
  c.BusyOutcome = CheckOutcome::Failed;
  c.Answer = Presence::BusyNeverClears;
  c.CounterFollows = counterFollows;
  c.Lines.StuckHigh = counterFollows ? 0x80 : 0;
  c.Clock.Outcome = CheckOutcome::NotMeasurable;
  c.Clock.Problem = ClockProblem::BusyFlagUnusable;
}

// Gives both controllers the same clock, which lets the verdict name them together as "Controller
// 1 und 2". It sets whatever rating it is given, so the case of a clock that is too fast uses it
// as well.
void SlowClock(SelfTestResult& r, int khz, ClockRating rating) {
  for (ControllerResult& c : r.Controllers) {
    c.Clock.Outcome = CheckOutcome::Failed;
    c.Clock.Khz = khz;
    c.Clock.Rating = rating;
  }
}

std::vector<VerdictCase> VerdictCases() {
  return {
      {"Healthy", HealthyResult(), "Modul in Ordnung"},
      {"NoReadBack", SelfTestResult{},
       "Zurücklesen nicht möglich (keine bidirektionale Schnittstelle)"},
      {"BusyNeverSet", With([](SelfTestResult& r) {
         // A flag that is never set leaves nothing to time, so the clock has to be unmeasurable
         // too; the verdict names only the cause.
         r.Controllers[0].BusyOutcome = CheckOutcome::Failed;
         r.Controllers[0].Answer = Presence::BusyNeverSet;
         r.Controllers[0].Clock.Outcome = CheckOutcome::NotMeasurable;
         r.Controllers[0].Clock.Problem = ClockProblem::BusyFlagUnusable;
       }),
       "Controller 1: Busy-Flag wird nie gesetzt"},
      {"BusyNeverClears", With([](SelfTestResult& r) { BusyNeverClears(r.Controllers[1], false); }),
       "Controller 2: Busy-Flag wird nicht gelöscht"},
      // The counter answers: D7 is at fault, which explains the flag.
      {"BusyNeverClearsCounterFollows",
       With([](SelfTestResult& r) { BusyNeverClears(r.Controllers[1], true); }),
       "D7 hängt auf 1 (erklärt: Busy-Flag wird nicht gelöscht)"},
      {"Memories", With([](SelfTestResult& r) {
         // Three errors, but the verdict quotes the first address alone. Findings of different
         // controllers are joined by a semicolon, in the order of the controllers.
         r.Controllers[0].Ddram = {CheckOutcome::Failed, 5, 400, 3, 0x4F, 0x55, 0x54};
         r.Controllers[1].Cgram = {CheckOutcome::Failed, 5, 320, 1, 0x3F, 0x1F, 0x0F};
       }),
       "Controller 1: DDRAM-Test fehlgeschlagen bei Adresse 0x4F: erwartet 0x55, gelesen 0x54; "
       "Controller 2: CGRAM-Test fehlgeschlagen bei Adresse 0x3F: erwartet 0x1F, gelesen 0x0F"},
      // A named line explains the memories, and says so.
      {"LineExplainsTheMemories", With([](SelfTestResult& r) {
         r.Controllers[0].Ddram = {CheckOutcome::Failed, 5, 400, 3, 0x4F, 0x55, 0x54};
         r.Controllers[1].Cgram = {CheckOutcome::Failed, 5, 320, 1, 0x3F, 0x1F, 0x0F};
         // Bit 0 stands for D0. The line is noted at the first controller, yet it also explains
         // the CGRAM error of the second, because the two share the data lines; the addresses then
         // drop out of the text.
         r.Controllers[0].Lines.StuckLow = 0x01;
       }),
       "D0 hängt auf 0 (erklärt: Fehler in DDRAM und CGRAM)"},
      {"JoinedLines", With([](SelfTestResult& r) {
         // Three pairs over the same three lines become one group, "D3, D4 und D5", instead of
         // three findings.
         r.Controllers[0].Lines.Shorts = {{3, 4}, {3, 5}, {4, 5}};
         r.Controllers[0].Ddram = {CheckOutcome::Failed, 5, 400, 3, 0x4F, 0x55, 0x54};
       }),
       "D3, D4 und D5 verbunden (erklärt: Fehler in DDRAM)"},
      {"FellIntoFourBits", With([](SelfTestResult& r) {
         for (ControllerResult& c : r.Controllers) {
           // Bit 4 held at 0 turns the function set 0x38 into 0x28, which selects the 4-bit
           // interface. The data shows the same loss: 0x55 is read as 0x45.
           c.Lines.StuckLow = 0x10;
           c.Interface.FourBitOnly = true;
           c.Ddram = {CheckOutcome::Failed, 5, 400, 3, 0x4F, 0x55, 0x45};
         }
       }),
       "D4 hängt auf 0 (erklärt: Fehler in DDRAM; Controller 1 und 2 nur im 4-Bit-Modus (Function "
       "Set 0x38 kommt als 0x28 an))"},
      {"ClearTurnedIntoAFunctionSet", With([](SelfTestResult& r) {
         for (ControllerResult& c : r.Controllers) {
           // Bit 5 held at 1 turns the clear command 0x01 into 0x21, a function set with the 4-bit
           // interface. So a clear is enough to upset the controller.
           c.Lines.StuckHigh = 0x20;
           c.Interface.FourBitOnly = true;
         }
       }),
       "D5 hängt auf 1 (erklärt: Controller 1 und 2 nur im 4-Bit-Modus („Display löschen“ kommt "
       "als Function Set 0x21 an))"},
      {"EveryFindingKept", With([](SelfTestResult& r) {
         r.Controllers[0].Lines.StuckLow = 0x20;
         r.Controllers[0].Ddram = {CheckOutcome::Failed, 5, 400, 3, 0x4F, 0x55, 0x54};
         // Replaces the second controller by one that was tested and did not answer. The stuck
         // line explains the memory error but not this silence, so both findings must stay in the
         // verdict.
         r.Controllers[1] = ControllerResult{};
         r.Controllers[1].Used = true;
         r.Controllers[1].Tested = true;
         r.Controllers[1].Answer = Presence::Floating;
       }),
       "D5 hängt auf 0 (erklärt: Fehler in DDRAM); E2 (Controller 2) fehlt"},
      {"NothingAnswers", With([](SelfTestResult& r) {
         // When neither controller answers, a shared cause is likelier than two missing enables,
         // so the verdict gives one finding with a list of connections to check in place of E1 and
         // E2.
         for (ControllerResult& c : r.Controllers) {
           c = ControllerResult{};
           c.Used = true;
           c.Tested = true;
           c.Answer = Presence::Floating;
         }
       }),
       "Kein Controller antwortet (oder das Modul ist nicht angeschlossen); zu prüfen: R/W an "
       "D-Sub-Pin 16 (Modul-Pin 5) und die Richtungsumschaltung (Bidirektional?), E von "
       "Controller 1 an D-Sub-Pin 1 (Modul-Pin 6), E von Controller 2 an D-Sub-Pin 17, "
       "Versorgung und Kontrast (V0)"},
      {"SlowClockWithStretchedWaits", With([](SelfTestResult& r) {
         SlowClock(r, 150, ClockRating::TooSlow);
         // A value other than 0 says the waits were lengthened for that clock, which brings in the
         // sentence about waiting longer until the program ends.
         r.Restore.WaitsStretchedForKhz = 150;
       }),
       "Controller 1 und 2: Takt 150 kHz außerhalb 190-350 kHz (zu langsam); die festen "
       "Wartezeiten dieser Verbindung reichen dafür nicht, bis zum Programmende wird länger "
       "gewartet"},
      {"ClocksApart", With([](SelfTestResult& r) {
         SlowClock(r, 150, ClockRating::TooSlow);
         // A difference of 1 kHz is enough to give each controller a sentence of its own.
         r.Controllers[1].Clock.Khz = 149;
         r.Scope.CoveredKhz = 180;
         r.Restore.WaitsStretchedForKhz = 0;
       }),
       "Controller 1: Takt 150 kHz außerhalb 190-350 kHz (zu langsam); an dieser Verbindung "
       "arbeitet es trotzdem (ihre Wartezeiten reichen dafür); Controller 2: Takt 149 kHz "
       "außerhalb 190-350 kHz (zu langsam); an dieser Verbindung arbeitet es trotzdem (ihre "
       "Wartezeiten reichen dafür)"},
      {"FarTooSlowOnTheBusyFlag",
       With([](SelfTestResult& r) { SlowClock(r, 20, ClockRating::FarTooSlow); }),
       "Controller 1 und 2: Takt 20 kHz außerhalb 190-350 kHz (viel zu langsam); an dieser "
       "Verbindung arbeitet es trotzdem (sie wartet auf das Busy-Flag)"},
      {"TooFast", With([](SelfTestResult& r) { SlowClock(r, 400, ClockRating::TooFast); }),
       "Controller 1 und 2: Takt 400 kHz außerhalb 190-350 kHz (zu schnell); an dieser "
       "Verbindung arbeitet es trotzdem (es ist früher fertig, als gewartet wird)"},
      {"ClearNotArriving", With([](SelfTestResult& r) {
         // A clear should take about 1.5 ms. Done after 37 µs, it was carried out as some simple
         // command, so its time says nothing about the clock.
         r.Controllers[0].Clock.Outcome = CheckOutcome::NotMeasurable;
         r.Controllers[0].Clock.Problem = ClockProblem::ClearLikeAWrite;
         r.Controllers[0].Clock.ClearMicros = 37.4;
       }),
       "Controller 1: Takt nicht messbar: Löschen nach 37 µs fertig, so schnell wie ein einfacher "
       "Befehl: „Display löschen“ kommt nicht als solches an (Function Set oder D0 prüfen)"},
      {"RestoreFailedAlone", With([](SelfTestResult& r) {
         // In order: outcome, bytes checked, bytes wrong, controller index, whether the address is
         // in CG RAM, address, expected, read, then the mask of controllers not read back and the
         // clock the waits were lengthened for. A failed restore does not make the module faulty,
         // so the verdict keeps "Modul in Ordnung" and adds the rest.
         r.Restore = {CheckOutcome::Failed, 236, 1, 0, false, 0x02, 0x69, 0x6C, 0, 0};
       }),
       "Modul in Ordnung; Anzeige nicht wiederhergestellt: 1 Byte falsch, erstes bei Controller 1, "
       "Adresse 0x02: erwartet 0x69, gelesen 0x6C"},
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
         // The same untested controller as in the case before; the flag alone changes
         // "unvollständig" to "abgebrochen".
         r.Cancelled = true;
         return r;
       }(),
       "Test abgebrochen"},
      {"SilentUsedController", With([](SelfTestResult& r) {
         // The silence is reported once, as the missing enable; the failed busy flag and the clock
         // that did not run follow from it and are left out.
         r.Controllers[1].Answer = Presence::Floating;
         r.Controllers[1].BusyOutcome = CheckOutcome::Failed;
         r.Controllers[1].Clock.Outcome = CheckOutcome::NotRun;
       }),
       "E2 (Controller 2) fehlt"},
      {"SilentUnusedController", With([](SelfTestResult& r) {
         // The same silence is no fault when the display type does not use this controller.
         r.Controllers[1].Used = false;
         r.Controllers[1].Answer = Presence::Floating;
         r.Controllers[1].BusyOutcome = CheckOutcome::Failed;
       }),
       "Modul in Ordnung"},
  };
}

class SelfTestVerdict : public testing::TestWithParam<VerdictCase> {};

TEST_P(SelfTestVerdict, SaysWhatIsWrong) {
  // Passes the header's advice along, as the wiring hints for a silent module are part of the
  // expected text.
  EXPECT_EQ(Verdict(GetParam().result, kHeader.Advice), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(Results, SelfTestVerdict, testing::ValuesIn(VerdictCases()),
                         [](const testing::TestParamInfo<VerdictCase>& info) {
                           // googletest accepts only letters, digits and underscores here, which
                           // is why the names in the table have no spaces.
                           return std::string(info.param.name);
                         });

TEST(SelfTestRestoreText, SaysWhatCameBackAndWhy) {
  SelfTestResult r = HealthyResult();
  EXPECT_EQ(RestoreText(r), "Anzeige wiederhergestellt");
  r.Restore.WaitsStretchedForKhz = 120;
  EXPECT_EQ(RestoreText(r),
            "Anzeige wiederhergestellt (mit Wartezeiten für 120 kHz, die bis zum Programmende "
            "gelten)");
  // 40 wrong bytes, the first at index 1 in CG RAM. The mask 0x01 has bit 0 set: the first
  // controller could not be read back.
  r.Restore = {CheckOutcome::Failed, 236, 40, 1, true, 0x05, 0x1F, 0x0F, 0x01, 0};
  // With waits laid out for 180 kHz, a clock of 100 kHz is too slow for them, and the text offers
  // that as the reason for the failure.
  r.Scope.CoveredKhz = 180;
  SlowClock(r, 100, ClockRating::TooSlow);
  r.Controllers[0].Answer = Presence::Floating;
  EXPECT_EQ(RestoreText(r),
            "Anzeige nicht wiederhergestellt: 40 Bytes falsch, erstes bei Controller 2, "
            "CG-RAM-Adresse 0x05: erwartet 0x1F, gelesen 0x0F; die festen Wartezeiten dieser "
            "Verbindung reichen für einen Takt von 100 kHz nicht; Controller 1 antwortet nicht, "
            "nicht zurückgelesen");
  // With a stuck line the bytes read back are themselves in doubt, and the text has to add that to
  // what it says already.
  r.Controllers[0].Lines.StuckLow = 0x04;
  EXPECT_NE(RestoreText(r).find("; die Leitungsfehler verfälschen auch sie"), std::string::npos);
  r.Restore = RestoreCheck{};
  // Bits 0 and 1: neither controller was read back, so the text says "nicht zurückgelesen" and
  // makes no claim about right or wrong bytes. The reason is given for each controller.
  r.Restore.NotChecked = 0x03;
  r.Controllers[0].Answer = Presence::Floating;
  r.Controllers[1].Answer = Presence::BusyNeverSet;
  EXPECT_EQ(RestoreText(r),
            "Anzeige nicht zurückgelesen: Controller 1 antwortet nicht und Controller 2 ohne "
            "brauchbares Busy-Flag");
  // With the same reason on both sides the two are named together.
  r.Controllers[1].Answer = Presence::Floating;
  EXPECT_EQ(RestoreText(r), "Anzeige nicht zurückgelesen: Controller 1 und 2 antworten nicht");
}

// `row` is the index into the table of one controller: 0 busy flag, 1 clock, 2 DDRAM, 3 CGRAM, 4
// address counter.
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

// The counterpart of With for a single controller; here too the lambda must not capture anything.
ControllerResult Changed(void (*change)(ControllerResult&)) {
  ControllerResult c = HealthyController();
  change(c);
  return c;
}

// Each entry looks at one row, so a fault that touches two of them appears twice: a flag that
// never clears is checked in row 0 and again in row 1, where it makes the clock unmeasurable.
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
      {"FloatingWithALineHeldLow", Changed([](ControllerResult& c) {
         c.BusyOutcome = CheckOutcome::Failed;
         c.Answer = Presence::Floating;
         // 0x7F has bit 7 at 0, so something holds that line low. The text then drops the remark
         // that the lines are open, which it makes for 0xFF.
         c.FloatingLevel = 0x7F;
       }),
       0, "Fehler", "liest immer 0x7F: keine Antwort"},
      {"ClockNotRun", Changed([](ControllerResult& c) { c.Clock.Outcome = CheckOutcome::NotRun; }),
       1, "nicht geprüft", ""},
      {"ClockWithoutAFlag", Changed([](ControllerResult& c) { BusyNeverClears(c, false); }), 1,
       "nicht messbar", "das Busy-Flag wird nicht gelöscht, nichts zu messen"},
      {"FlagTimedByReturnHome", Changed([](ControllerResult& c) {
         c.Clock.Problem = ClockProblem::ClearLikeAWrite;
         // With the clear useless as a measure, the time of "Cursor home" takes its place, and the
         // flag's row shows 1521 µs from that command instead of 37 µs.
         c.Clock.Source = ClockSource::Home;
         c.Clock.ClearMicros = 37.0;
         c.Clock.HomeMicros = 1521.0;
       }),
       0, "OK", "gesetzt, gelöscht nach 1521 µs (Cursor home)"},
      {"ClockFromReturnHome", Changed([](ControllerResult& c) {
         // Same data as the entry before, seen in the clock's row: the outcome stays OK because
         // the second command still gave a usable clock.
         c.Clock.Problem = ClockProblem::ClearLikeAWrite;
         c.Clock.Source = ClockSource::Home;
         c.Clock.ClearMicros = 37.0;
         c.Clock.HomeMicros = 1521.0;
       }),
       1, "OK",
       "Löschen nach 37 µs fertig, so schnell wie ein einfacher Befehl: „Display löschen“ kommt "
       "nicht als solches an (Function Set oder D0 prüfen); aus „Cursor home“ (1521 µs): 270 kHz "
       "(Datenblatt 190-350 kHz)"},
      {"ClockWritesDisagree", Changed([](ControllerResult& c) {
         // The two times contradict each other. 37 µs at 270 kHz make 38 µs about 263 kHz, while a
         // clear of 3599 µs would mean some 114 kHz. A delay in the PC can only lengthen a time,
         // so the shorter one decides.
         c.Clock.Agree = false;
         c.Clock.Source = ClockSource::Write;
         c.Clock.ClearMicros = 3599;
         c.Clock.WriteMicros = 38;
         c.Clock.Khz = 263;
       }),
       1, "OK",
       "Löschen 3599 µs, Schreiben 38 µs (das Löschen passt nicht dazu; eine Verzögerung des PCs "
       "verlängert nur, das kürzere zählt): 263 kHz (Datenblatt 190-350 kHz)"},
      {"ClockWritesTooShortToTime",
       Changed([](ControllerResult& c) { c.Clock.WriteResolved = false; }), 1, "OK",
       "Löschen 1520 µs, Schreiben zu kurz zum Messen: 270 kHz (Datenblatt 190-350 kHz)"},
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
         // The first line ends at 0x27 and the second starts at 0x40, so a counter that reads 0x28
         // has simply counted on.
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
  // Must stay an ASSERT: the next lines index with c.row, and a controller reported as unused has
  // a single row. A default ControllerResult still has five, because it is not marked as silent.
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
  // Used stays false. Silence together with "not used" reduces the table to one row; either one
  // alone does not.
  c.Answer = Presence::Floating;
  const std::vector<CheckRow> rows = CheckRows(c);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Check, "Busy-Flag");
  EXPECT_EQ(rows[0].Outcome, "nicht verwendet");
  EXPECT_EQ(rows[0].Figures, "antwortet nicht; der Displaytyp braucht ihn nicht");
}

TEST(SelfTestReportText, NamesWhereItRanAndEveryFigure) {
  SelfTestRig rig;
  // Holds D5 at 0 before the run, so the report describes a real fault: the verdict names the
  // line, and the restore fails as well.
  rig.SetFaults("d5=0");
  const SelfTestResult result = rig.Run();
  const std::string text = ReportText(kHeader, result);
  // Searches for parts only, since the clock figures and the duration come out of the run. The
  // restore line shows that the report goes on to its end despite the fault.
  for (const char* part :
       {"lcdbench 1.0.0", "21.12.2026 12:00:00", "Simulierte Anzeige (0x378)", "bidirektional",
        "Prüfumfang:    alle Datenleitungen (D0-D7)", "WD-C2704M-1HNN (27x4)",
        "Ergebnis: D5 hängt auf 0 (erklärt: Fehler in DDRAM", "Controller 1:", "Controller 2:",
        "Busy-Flag", "Takt", "kHz (Datenblatt 190-350 kHz)", "DDRAM", "80 Zellen, 5 Muster",
        "CGRAM (Bits 4-0)", "Adresszähler", "Anzeige nicht wiederhergestellt", "Dauer: "}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
}

// Every finding is kept, also next to a named line (a missing enable, R/W).
TEST(SelfTestRunWords, EveryFaultOfAPairIsNamed) {
  // The fault strings use the rig's own notation, separated by commas: a line tied to a level, a
  // line joined to another, or a connection missing.
  const struct {
    const char* faults;
    std::vector<const char*> phrases;
  } cases[] = {
      {"d5=d7,e2=none", {"D5 und D7 verbunden", "E2 (Controller 2) fehlt"}},
      {"d5=0,e2=none", {"D5 hängt auf 0", "E2 (Controller 2) fehlt"}},
      {"rw=none,d7=0", {"D7 hängt auf 0", "Kein Controller antwortet"}},
  };
  for (const auto& c : cases) {
    SelfTestRig rig;
    rig.SetFaults(c.faults);
    const std::string verdict = Verdict(rig.Run());
    for (const char* phrase : c.phrases) {
      // A search, not a comparison, because the verdict also says what each finding explains. The
      // message gives the fault string and the whole verdict.
      EXPECT_NE(verdict.find(phrase), std::string::npos) << c.faults << ": " << verdict;
    }
  }
}

TEST(SelfTestRunWords, CancelledRunSaysSo) {
  // Stops the run early, a little later and well into it; the verdict must say so wherever the
  // stop falls.
  for (int cancelAfter : {1, 3, 15}) {
    SelfTestRig rig;
    RecordingObserver observer;
    observer.CancelAfter = cancelAfter;
    const SelfTestResult result = rig.Run(observer);
    EXPECT_NE(Verdict(result).find("Test abgebrochen"), std::string::npos) << cancelAfter;
  }
}

TEST(SelfTestRunWords, RunWithoutReadBackSaysSo) {
  SelfTestRig rig;
  // Keeps the rig's address and turns off bidirectional alone, so the missing read-back is the one
  // thing that differs from a normal run.
  rig.Bus()->Apply({.LptAddress = rig.Bus()->LptAddress(), .LptBidir = false});
  EXPECT_NE(Verdict(rig.Run()).find("Zurücklesen nicht möglich"), std::string::npos);
}

TEST(SelfTestRunWords, UnusedSilentControllerIsNotUsed) {
  SelfTestRig rig;
  // The profile and the fault have to be in place before Run. With a display type that needs one
  // controller, the missing second enable must not count as a fault.
  rig.profile = OneControllerRigProfile();
  rig.SetFaults("e2=none");
  // The result still has an entry for the unused controller; its table shrinks to the one row that
  // says so.
  const std::vector<CheckRow> rows = CheckRows(rig.Run().Controllers[1]);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Outcome, "nicht verwendet");
}

}  // namespace
}  // namespace lcdbench
