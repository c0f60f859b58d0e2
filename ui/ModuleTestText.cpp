// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ModuleTestText.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "bus/Hd44780Instructions.h"
#include "bus/HexText.h"

namespace lcdbench {
namespace {

// The wait per byte of the parallel port without read-back.
constexpr double kFixedWaitMicros = 3000;

// Rounds to the nearest whole number, halves away from zero: 40.5 gives "41". Fold passes a value
// it has already floored, so nothing is rounded up there.
std::string Whole(double value) {
  return std::to_string(static_cast<long long>(std::llround(value)));
}

// Thousands apart by a thin space would not survive every terminal: a
// plain number.
std::string Count(long long value) {
  return std::to_string(value);
}

// The unit is chosen before rounding: 1680 gives "1,68 ms" and 41.2 gives "41 µs", while 999.7 is
// still below the limit and reads "1000 µs".
std::string Micros(double micros) {
  if (micros >= 1000) {
    return DecimalText(micros / 1000, 2) + " ms";
  }
  return Whole(micros) + " µs";
}

// "81", "1,9": how many times the wait covers the need, never rounded up.
std::string Fold(double times) {
  // Flooring keeps the stated reserve from looking larger than it is. 3000 / 37 = 81.08 gives
  // "81"; 3000 / 1520 = 1.97 is scaled to 19.7, floored to 19 and shown as "1,9".
  return times >= 10 ? Whole(std::floor(times)) : DecimalText(std::floor(times * 10) / 10, 1);
}

std::string CheckName(EnduranceError::Check check) {
  switch (check) {
    case EnduranceError::Check::BusyFlag:
      return "Busy-Flag";
    case EnduranceError::Check::Ddram:
      return "DDRAM";
    case EnduranceError::Check::Cgram:
      return "CGRAM";
    case EnduranceError::Check::AddressCounter:
      return "Adresszähler";
  }
  // Reached only for a value outside the enumerators. Without a default label, a compiler can warn
  // when a new check has no name here.
  return {};
}

// An empty string means there is no pattern to report; EnduranceFinding and EnduranceLines test
// for it and then leave out their separator too.
std::string PatternText(const EnduranceResult& e) {
  switch (e.Pattern) {
    case ErrorPattern::None:
      return "";
    case ErrorPattern::Steady:
      return "in jeder Runde gleich: eine Leitung oder eine Zelle ist defekt";
    case ErrorPattern::Sporadic:
      return "zeitweise (in " + std::to_string(e.RoundsWithErrors) + " von " +
             std::to_string(e.Rounds) +
             " Runden, an wechselnden Stellen): ein Wackelkontakt oder ein schlechtes Kabel";
    case ErrorPattern::OneRound:
      return "nach einer Runde nicht zu sagen, ob ständig oder zeitweise";
  }
  return {};
}

std::string RoundsText(const EnduranceResult& e) {
  std::string text = std::to_string(e.Rounds) + (e.Rounds == 1 ? " Runde" : " Runden");
  // The target is named only when the plan is limited by rounds and stopped short of it: 3 of 10
  // gives "3 Runden von 10", all ten give "10 Runden".
  if (e.Plan.Until == EndurancePlan::Limit::Rounds && e.Rounds < e.Plan.Rounds) {
    text += " von " + std::to_string(e.Plan.Rounds);
  }
  return text;
}

std::string RateText(const EnduranceResult& e) {
  // Returning here also keeps the division by TotalErrors() below from dividing by zero.
  if (e.TotalErrors() == 0) {
    return "Fehlerrate 0";
  }
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.1e", e.ErrorRate());
  std::string text = rate;
  // Replacing the point works whatever the numeric locale: where snprintf already writes a comma,
  // the loop changes nothing.
  for (char& ch : text) {
    ch = ch == '.' ? ',' : ch;
  }
  // With more errors than bytes the quotient below would drop under one: 4 errors on 1 byte is
  // 0.25, which Whole would show as "1 Fehler auf 0". Errors without a single byte read end here
  // as well.
  if (e.TotalErrors() > e.BytesRead) {
    return "mehr Fehler als gelesene Bytes";
  }
  return "Fehlerrate " + text + " (1 Fehler auf " +
         Whole(static_cast<double>(e.BytesRead) / static_cast<double>(e.TotalErrors())) +
         " gelesene Bytes)";
}

// Meant for a result that has errors: only controllers with errors are named in the parentheses,
// joined by "und" when both have some.
std::string EnduranceFinding(const EnduranceResult& e) {
  std::string text = "Dauertest: " + Count(e.TotalErrors()) + " Fehler in " + RoundsText(e);
  std::string where;
  for (int c = 0; c < 2; ++c) {
    if (e.Errors[c] > 0) {
      where += (where.empty() ? "" : " und ") + ControllerName(c);
    }
  }
  text += " (" + where + ")";
  const std::string pattern = PatternText(e);
  return pattern.empty() ? text : text + ", " + pattern;
}

// The errors are those of controller `c` alone, but the rounds are those of the whole test.
std::string EnduranceRowFigures(const EnduranceResult& e, int c) {
  std::string text = RoundsText(e) + ", " + Count(e.Errors[c]) + " Fehler";
  return text;
}

}  // namespace

std::string DecimalText(double value, int decimals) {
  char text[64];
  // The buffer size bounds the output, so a number too long for it is cut off rather than written
  // past the end.
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result = text;
  for (char& ch : result) {
    ch = ch == '.' ? ',' : ch;
  }
  return result;
}

// The order is fixed: self-test, endurance test, cancellation. ModuleVerdict joins the entries in
// this order, and the list is empty when none of the three applies.
std::vector<std::string> ModuleFindings(const ModuleTestResult& result,
                                        const SelfTestAdvice& advice) {
  std::vector<std::string> findings;
  if (!result.SelfTest.ModuleOk()) {
    findings = Findings(result.SelfTest, advice);
  }
  if (result.EnduranceErrors()) {
    // The dereference relies on EnduranceErrors() being true only when an endurance result is
    // present.
    findings.push_back(EnduranceFinding(*result.Endurance));
  }
  if (result.ReserveCancelled) {
    findings.push_back("Test abgebrochen");
  }
  return findings;
}

std::string ModuleVerdict(const ModuleTestResult& result, const SelfTestAdvice& advice) {
  if (result.ModuleOk()) {
    return Verdict(result.SelfTest, advice);
  }
  // When the self-test is the only thing that failed, its own verdict already says everything; the
  // joined list below is for results where the endurance test or a cancellation adds to it.
  if (!result.SelfTest.ModuleOk() && !result.EnduranceErrors() && !result.ReserveCancelled) {
    return Verdict(result.SelfTest, advice);
  }
  std::string text;
  for (const std::string& finding : ModuleFindings(result, advice)) {
    text += (text.empty() ? "" : "; ") + finding;
  }
  return text;
}

// The order of the checks decides which headline wins: a cancelled test without read-back shows
// "Zurücklesen nicht möglich", and a cancelled one never reaches the choice between good and
// faulty.
std::string VerdictHeadline(const ModuleTestResult& result) {
  if (!result.SelfTest.ReadBack) {
    return "Zurücklesen nicht möglich";
  }
  if (result.Cancelled()) {
    return "Test abgebrochen";
  }
  return result.ModuleOk() ? "Modul in Ordnung" : "Modul fehlerhaft";
}

std::string ReserveFigures(const TimingReserve& reserve) {
  if (!reserve.Measured) {
    return "";
  }
  // `Micros` is used only when a working wait was found. At the link's limit the figure is an
  // upper bound, hence "höchstens" and the added reason. The parenthesis opened before the
  // datasheet value is closed by either ending.
  const auto figure = [](const char* what, const ReserveFigure& f, const std::string& datasheet) {
    if (!f.Found) {
      return std::string(what) + ": Bytes gehen bei jeder Wartezeit verloren";
    }
    std::string text = std::string(what) + " " + (f.AtLinkLimit ? "höchstens " : "") +
                       Micros(f.Micros) + " (Datenblatt " + datasheet;
    return text + (f.AtLinkLimit ? "; so lange braucht die Verbindung je Byte)" : ")");
  };
  // Converting to a floating-point duration keeps fractions of a microsecond and needs no
  // duration_cast.
  const double write = std::chrono::duration<double, std::micro>(hd44780::kExecutionTime).count();
  const double clear = std::chrono::duration<double, std::micro>(hd44780::kClearOrHomeTime).count();
  return figure("Schreiben", reserve.Write,
                Micros(write) + " bei " + std::to_string(hd44780::kNominalClockKhz) + " kHz") +
         ", " + figure("Löschen", reserve.Clear, Micros(clear));
}

std::string FixedWaitMargin(const TimingReserve& reserve) {
  // An empty result stands for "no margin can be given". Excluding zero and negative times
  // protects the divisions below, and ModuleCheckRows uses the same test for its own.
  if (!reserve.Measured || !reserve.Write.Found || !reserve.Clear.Found ||
      reserve.Write.Micros <= 0 || reserve.Clear.Micros <= 0) {
    return "";
  }
  // With 41 µs for writing and 1680 µs for clearing: 3000 / 41 = 73.1 gives "73", 3000 / 1680 =
  // 1.78 gives "1,7".
  return "3 ms je Byte: " + Fold(kFixedWaitMicros / reserve.Write.Micros) +
         "-fache Reserve, nach dem Löschen " + Fold(kFixedWaitMicros / reserve.Clear.Micros) +
         "-fache";
}

// The self-test's rows must stay in front, with additions only appended: ModuleReportText counts
// them to find where the added rows begin. `c` indexes the per-controller arrays.
std::vector<CheckRow> ModuleCheckRows(const ModuleTestResult& result, int c) {
  std::vector<CheckRow> rows = CheckRows(result.SelfTest.Controllers[c]);
  const TimingReserve& reserve = result.Reserve[c];
  if (reserve.Measured) {
    // One figure without a working wait is enough to mark the whole row "Fehler".
    const bool found = reserve.Write.Found && reserve.Clear.Found;
    // Short, for a table cell; the report's own lines say it in full.
    const auto figure = [](const char* what, const ReserveFigure& f) {
      return std::string(what) + (f.Found ? (f.AtLinkLimit ? " höchstens " : " ") + Micros(f.Micros)
                                          : " verliert Bytes");
    };
    std::string figures =
        figure("Schreiben", reserve.Write) + ", " + figure("Löschen", reserve.Clear);
    // A non-empty margin proves that both times were found and are above zero, so both divisions
    // are defined. The cell then ends in, say, "73-/1,7-fache Reserve".
    if (!FixedWaitMargin(reserve).empty()) {
      figures += "; 3 ms je Byte: " + Fold(kFixedWaitMicros / reserve.Write.Micros) + "-/" +
                 Fold(kFixedWaitMicros / reserve.Clear.Micros) + "-fache Reserve";
    }
    rows.push_back({"Zeitreserve", found ? "OK" : "Fehler", figures});
  } else if (result.Plan.Reserve) {
    // Planned but not measured gets a row of its own; if the reserve was not planned either, there
    // is no row at all.
    rows.push_back({"Zeitreserve", "nicht geprüft", ""});
  }
  if (result.Endurance && result.Endurance->Tested[c]) {
    const EnduranceResult& e = *result.Endurance;
    // Judged by this controller's errors alone, so one controller can read "OK" while the other
    // reads "Fehler".
    rows.push_back({"Dauertest", e.Errors[c] == 0 ? "OK" : "Fehler", EnduranceRowFigures(e, c)});
  } else if (result.Plan.Endurance.Enabled()) {
    rows.push_back({"Dauertest", "nicht geprüft", ""});
  }
  return rows;
}

std::string EnduranceErrorText(const EnduranceError& error) {
  const double seconds = std::chrono::duration<double>(error.At).count();
  // For the address counter, `Written` holds the expected value rather than a byte that was sent,
  // so the wording changes while the fields stay the same.
  const std::string what = error.Where == EnduranceError::Check::AddressCounter
                               ? "erwartet " + HexText(error.Written) + ", gelesen "
                               : "geschrieben " + HexText(error.Written) + ", gelesen ";
  return "nach " + DecimalText(seconds, 3) + " s, Runde " + std::to_string(error.Round) + ", " +
         ControllerName(error.Controller) + ", " + CheckName(error.Where) + " " +
         HexText(error.Address) + ": " + what + HexText(error.Read);
}

std::vector<std::string> EnduranceLines(const EnduranceResult& e) {
  std::vector<std::string> lines;
  lines.push_back(RoundsText(e) + " in " + DecimalText(e.Seconds(), 1) +
                  " s: " + Count(e.BytesWritten) + " Bytes geschrieben, " + Count(e.BytesRead) +
                  " gelesen, " + RateText(e));
  std::string errors;
  for (int c = 0; c < 2; ++c) {
    // A tested controller is listed even with 0 errors, unlike in EnduranceFinding; an untested
    // one is left out so that it does not pass for error-free.
    if (e.Tested[c]) {
      errors += (errors.empty() ? "" : ", ") + ControllerName(c) + " " + Count(e.Errors[c]);
    }
  }
  const std::string pattern = PatternText(e);
  lines.push_back("Fehler: " + (errors.empty() ? std::string("kein Controller geprüft") : errors) +
                  (pattern.empty() ? "" : "; " + pattern));
  // `Last` is dereferenced on the strength of `First`, so the two must be set together.
  if (e.First) {
    lines.push_back("Erster Fehler " + EnduranceErrorText(*e.First));
    lines.push_back("Letzter Fehler " + EnduranceErrorText(*e.Last));
  }
  if (e.Stopped) {
    lines.push_back("Vom Benutzer beendet.");
  }
  return lines;
}

// Collects what the self-test's report lacks (verdict, duration, extra sections, extra table rows)
// and leaves the layout to ReportText.
std::string ModuleReportText(const ReportHeader& header, const ModuleTestResult& result) {
  ReportAdditions additions;
  additions.Verdict = ModuleVerdict(result, header.Advice);
  additions.Milliseconds = result.Milliseconds;
  std::string sections;
  for (int c = 0; c < 2; ++c) {
    if (result.Reserve[c].Measured) {
      sections += "Zeitreserve " + ControllerName(c) + ": " + ReserveFigures(result.Reserve[c]);
      const std::string margin = FixedWaitMargin(result.Reserve[c]);
      sections += (margin.empty() ? "" : "; " + margin) + "\n";
    }
  }
  if (result.Endurance) {
    const EnduranceResult& e = *result.Endurance;
    // The blank line is needed only when reserve lines come before the heading.
    sections += (sections.empty() ? "" : "\n") + std::string("Dauertest:\n");
    for (const std::string& line : EnduranceLines(e)) {
      sections += "  " + line + "\n";
    }
    if (!e.Log.empty()) {
      sections += "\nFehlerprotokoll des Dauertests:\n";
      for (const EnduranceError& error : e.Log) {
        sections += "  " + EnduranceErrorText(error) + "\n";
      }
      // Tells the reader that the log is not complete; the count is of errors that were not kept
      // in it.
      if (e.LogDropped > 0) {
        sections += "  ... und " + Count(e.LogDropped) + " weitere Fehler\n";
      }
    }
  }
  if (!sections.empty()) {
    additions.Sections = "\n" + sections;
  }
  for (int c = 0; c < 2; ++c) {
    const std::vector<CheckRow> all = ModuleCheckRows(result, c);
    // The number of self-test rows at the front. ReportText receives the self-test itself, so only
    // the rows behind them are passed on: with 9 own rows out of 11, the last two.
    const std::size_t own = CheckRows(result.SelfTest.Controllers[c]).size();
    additions.Rows[c].assign(all.begin() + static_cast<std::ptrdiff_t>(own), all.end());
  }
  return ReportText(header, result.SelfTest, additions);
}

}  // namespace lcdbench
