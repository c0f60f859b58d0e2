// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SelfTestReportText.h"

#include <cmath>

#include "bus/HexText.h"
#include "selftest/ControllerProbe.h"
#include "selftest/OscillatorRange.h"

namespace lcdbench {
namespace {

// A byte as read back: "0x4F".
std::string Hex(int value) {
  return HexText(static_cast<unsigned>(value) & 0xFFu);
}

std::string Whole(double value) {
  return std::to_string(static_cast<long>(std::lround(value)));
}

std::string Line(int n) {
  return "D" + std::to_string(n);
}

std::string Enable(int index) {
  return "E" + std::to_string(index + 1);
}

void LineFindingTexts(const LineFindings& lines, std::vector<std::string>& out) {
  for (int n = 0; n < 8; ++n) {
    if ((lines.StuckLow >> n) & 1) {
      out.push_back(Line(n) + " hängt auf 0");
    }
    if ((lines.StuckHigh >> n) & 1) {
      out.push_back(Line(n) + " hängt auf 1");
    }
  }
  for (const auto& [a, b] : lines.Shorts) {
    out.push_back(Line(a) + " und " + Line(b) + " verbunden");
  }
}

std::string Outcome(CheckOutcome outcome) {
  switch (outcome) {
    case CheckOutcome::Ok:
      return "OK";
    case CheckOutcome::Failed:
      return "Fehler";
    case CheckOutcome::NotRun:
      return "nicht geprüft";
  }
  return {};
}

std::string MemoryFailure(const std::string& memory, const MemoryCheck& check) {
  return memory + "-Test fehlgeschlagen bei Adresse " + Hex(check.Address) + ": erwartet " +
         Hex(check.Expected) + ", gelesen " + Hex(check.Read);
}

std::string CounterStep(CounterCheck::Step step) {
  switch (step) {
    case CounterCheck::Step::SetAddress:
      return "nach dem Setzen der Adresse";
    case CounterCheck::Step::AfterWrite:
      return "nach dem Schreiben";
    case CounterCheck::Step::LineWrap:
      return "am Ende der ersten Zeile";
    case CounterCheck::Step::AfterRead:
      return "nach dem Lesen";
    case CounterCheck::Step::CgramWrap:
      return "am Ende des CG-RAM";
  }
  return {};
}

std::string CounterFailure(const CounterCheck& check) {
  return "Adresszähler falsch " + CounterStep(check.FailedStep) + ": erwartet " +
         Hex(check.Expected) + ", gelesen " + Hex(check.Read);
}

std::string PresenceText(const ControllerResult& c) {
  switch (c.Answer) {
    case Presence::Answers:
      return "gesetzt, gelöscht nach " + Whole(c.ClearMicros) + " µs (Display löschen)";
    case Presence::Floating:
      return "liest immer 0xFF: keine Antwort, die Datenleitungen sind offen";
    case Presence::BusyNeverSet:
      return "wird nach einem Befehl nie gesetzt";
    case Presence::BusyNeverClears:
      return c.CounterFollows
                 ? "bleibt gesetzt, der Adresszähler antwortet aber"
                 : "bleibt gesetzt (nach " + std::to_string(kBusyFlagGiveUp.count()) + " ms noch)";
  }
  return {};
}

std::string ClockRangeText() {
  return std::to_string(kSlowestClockKhz) + "-" + std::to_string(kFastestClockKhz) + " kHz";
}

// What is wrong with one controller apart from named lines.
void ControllerFindings(int index, const ControllerResult& c, std::vector<std::string>& out) {
  const std::string name = ControllerName(index) + ": ";
  switch (c.Answer) {
    case Presence::Floating:
      out.push_back(Enable(index) + " (" + ControllerName(index) + ") fehlt");
      return;
    case Presence::BusyNeverSet:
      out.push_back(name + "Busy-Flag wird nie gesetzt");
      break;
    case Presence::BusyNeverClears:
      if (!c.CounterFollows) {
        out.push_back(name + "Busy-Flag wird nicht gelöscht");
      }
      return;
    case Presence::Answers:
      break;
  }
  if (c.ClockOutcome == CheckOutcome::Failed) {
    out.push_back(name + "Takt " + Whole(c.ClockKhz) + " kHz außerhalb " + ClockRangeText() +
                  (c.ClockKhz < kSlowestClockKhz ? " (zu langsam)" : " (zu schnell)"));
  }
  if (c.Ddram.Outcome == CheckOutcome::Failed) {
    out.push_back(name + MemoryFailure("DDRAM", c.Ddram));
  }
  if (c.Cgram.Outcome == CheckOutcome::Failed) {
    out.push_back(name + MemoryFailure("CGRAM", c.Cgram));
  }
  if (c.Counter.Outcome == CheckOutcome::Failed) {
    out.push_back(name + CounterFailure(c.Counter));
  }
}

// Pads to `width` characters; UTF-8 continuation bytes take no column.
std::string Padded(std::string text, std::size_t width) {
  std::size_t columns = 0;
  for (unsigned char byte : text) {
    columns += (byte & 0xC0) != 0x80 ? 1 : 0;
  }
  if (columns < width) {
    text.append(width - columns, ' ');
  }
  return text;
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (const std::string& part : parts) {
    text += (text.empty() ? "" : separator) + part;
  }
  return text;
}

}  // namespace

std::string ControllerName(int index) {
  return "Controller " + std::to_string(index + 1);
}

std::string NoReadBackText(const SelfTestAdvice& advice) {
  return advice.NoReadBack;
}

std::vector<std::string> Findings(const SelfTestResult& result, const SelfTestAdvice& advice) {
  std::vector<std::string> out;
  if (!result.ReadBack) {
    out.push_back("Zurücklesen nicht möglich (" + advice.NoReadBackReason + ")");
    return out;
  }
  if (result.NoControllerAnswers()) {
    out.push_back(advice.NothingAnswers +
                  " funktioniert nicht: kein Controller antwortet (oder das Modul ist nicht "
                  "angeschlossen)");
    return out;
  }
  const LineFindings lines = result.Lines();
  LineFindingTexts(lines, out);
  // Named lines explain the rest: the failed memory cells and a clock
  // measured on a garbled instruction add nothing.
  if (!lines.Any()) {
    for (int i = 0; i < 2; ++i) {
      const ControllerResult& c = result.Controllers[i];
      if (c.Tested && !c.NotUsed()) {
        ControllerFindings(i, c, out);
      }
    }
  }
  if (result.Cancelled) {
    out.push_back("Test abgebrochen");
  }
  return out;
}

std::string Verdict(const SelfTestResult& result, const SelfTestAdvice& advice) {
  if (result.ModuleOk()) {
    return "Modul in Ordnung";
  }
  const std::vector<std::string> findings = Findings(result, advice);
  return findings.empty() ? "Test unvollständig" : Join(findings, "; ");
}

std::vector<CheckRow> CheckRows(const ControllerResult& c) {
  if (c.NotUsed()) {
    return {{"Busy-Flag", "nicht verwendet", "antwortet nicht; der Displaytyp braucht ihn nicht"}};
  }
  std::vector<CheckRow> rows;
  rows.push_back({"Busy-Flag", Outcome(c.BusyOutcome), c.Tested ? PresenceText(c) : ""});
  std::string clock;
  if (c.ClockOutcome != CheckOutcome::NotRun) {
    clock = "Löschen " + Whole(c.ClearMicros) + " µs, Schreiben " + Whole(c.WriteMicros) +
            " µs: " + Whole(c.ClockKhz) + " kHz (Datenblatt " + ClockRangeText() + ")";
  }
  rows.push_back({"Takt", Outcome(c.ClockOutcome), clock});
  const auto memory = [](const std::string& name, const MemoryCheck& check, int cells) {
    std::string figures;
    if (check.Outcome != CheckOutcome::NotRun) {
      figures = std::to_string(cells) + " Zellen, " + std::to_string(check.Patterns) + " Muster, " +
                std::to_string(check.Errors) + " Fehler";
      if (check.Errors > 0) {
        figures += "; erster bei " + Hex(check.Address) + ": erwartet " + Hex(check.Expected) +
                   ", gelesen " + Hex(check.Read);
      }
    }
    return CheckRow{name, Outcome(check.Outcome), figures};
  };
  rows.push_back(memory("DDRAM", c.Ddram, 80));
  rows.push_back(memory("CGRAM (Bits 4-0)", c.Cgram, 64));
  std::string counter;
  if (c.Counter.Outcome == CheckOutcome::Ok) {
    counter = std::to_string(c.Counter.Steps) + " Schritte";
  } else if (c.Counter.Outcome == CheckOutcome::Failed) {
    counter = CounterFailure(c.Counter);
  }
  rows.push_back({"Adresszähler", Outcome(c.Counter.Outcome), counter});
  return rows;
}

std::string ReportText(const ReportHeader& header, const SelfTestResult& result,
                       const ReportAdditions& additions) {
  std::string text = header.Program + " - Selbsttest des Displays\n\n";
  text += Padded("Datum:", 15) + header.Date + "\n";
  text += Padded("Schnittstelle:", 15) + header.Port + "\n";
  text += Padded("Modus:", 15) + header.Mode + "\n";
  text += Padded("Displaytyp:", 15) + header.Profile + "\n\n";
  text += "Ergebnis: " +
          (additions.Verdict.empty() ? Verdict(result, header.Advice) : additions.Verdict) + "\n";
  if (!result.ReadBack) {
    return text + "\n" + NoReadBackText(header.Advice) + "\n";
  }
  for (int i = 0; i < 2; ++i) {
    text += "\n" + ControllerName(i) + ":\n";
    std::vector<CheckRow> rows = CheckRows(result.Controllers[i]);
    rows.insert(rows.end(), additions.Rows[i].begin(), additions.Rows[i].end());
    for (const CheckRow& row : rows) {
      text += "  " + Padded(row.Check, 18) + Padded(row.Outcome, 16) + row.Figures + "\n";
    }
  }
  text += additions.Sections;
  const double milliseconds =
      additions.Milliseconds >= 0 ? additions.Milliseconds : result.Milliseconds;
  text += "\nDauer: " + Whole(milliseconds) + " ms\n";
  return text;
}

}  // namespace lcdbench
