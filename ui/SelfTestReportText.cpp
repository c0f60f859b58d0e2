// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SelfTestReportText.h"

#include <bit>
#include <cmath>

#include "bus/HexText.h"
#include "selftest/ControllerProbe.h"
#include "selftest/Diagnosis.h"
#include "selftest/InstructionFaults.h"
#include "selftest/OscillatorRange.h"

namespace lcdbench {
namespace {

// Turns a self-test result into German text at three depths: a one-line verdict, a list of
// findings and a full report with a table for each controller. Findings has Diagnose sort the
// symptoms, words the faults first and then the symptoms no fault explains; Verdict joins that
// list into one line. ReportText puts the verdict, the scope, the rows from CheckRows and the
// restore line together. The small helpers build phrases that fit into each other, so their
// leading spaces, brackets and semicolons are part of the wording. The text depends on the
// arguments and constants alone, with no state kept between calls.
constexpr std::uint8_t kUpperLines = 0xF0;

// A byte as read back: "0x4F".
std::string Hex(int value) {
  // The mask keeps the low byte, so a negative or wider value still prints as one byte: -1 is
  // passed on as 0xFF.
  return HexText(static_cast<unsigned>(value) & 0xFFu);
}

std::string Whole(double value) {
  return std::to_string(static_cast<long>(std::lround(value)));
}

std::string Line(int n) {
  return "D" + std::to_string(n);
}

// The index counts from 0 and the printed name from 1: index 0 gives "E1".
std::string Enable(int index) {
  return "E" + std::to_string(index + 1);
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (const std::string& part : parts) {
    text += (text.empty() ? "" : separator) + part;
  }
  return text;
}

// "A", "A und B", "A, B und C".
std::string Listed(const std::vector<std::string>& parts) {
  // Zero or one part needs no "und". Returning here also keeps end() - 1 and back() below away
  // from an empty vector.
  if (parts.size() <= 1) {
    return Join(parts, "");
  }
  const std::vector<std::string> head(parts.begin(), parts.end() - 1);
  return Join(head, ", ") + " und " + parts.back();
}

// Bit n of the mask stands for data line n: 0x05 gives "D0 und D2 verbunden".
std::string NetText(std::uint8_t net) {
  std::vector<std::string> lines;
  for (int n = 0; n < 8; ++n) {
    if ((net >> n) & 1) {
      lines.push_back(Line(n));
    }
  }
  return Listed(lines) + " verbunden";
}

// "Controller 1", "Controller 1 und 2".
std::string ControllersText(std::uint8_t controllers) {
  // The argument is a bit mask, not an index: bit 0 is controller 1, bit 1 is controller 2. The
  // mask has to have a bit set, since whatever is neither 0x03 nor 0x02 is worded as controller 1.
  if (controllers == 0x03) {
    return "Controller 1 und 2";
  }
  return ControllerName(controllers == 0x02 ? 1 : 0);
}

std::string Outcome(CheckOutcome outcome) {
  switch (outcome) {
    case CheckOutcome::Ok:
      return "OK";
    case CheckOutcome::Failed:
      // FailedChecks in ui/SeriesLog.cpp compares the rows with this exact word. Changed here
      // alone, the failed checks would drop out of its list.
      return "Fehler";
    case CheckOutcome::NotRun:
      return "nicht geprüft";
    case CheckOutcome::NotMeasurable:
      return "nicht messbar";
  }
  return {};
}

std::string MemoryFailure(const std::string& memory, const MemoryCheck& check) {
  return memory + "-Test fehlgeschlagen bei Adresse " + Hex(check.Address) + ": erwartet " +
         Hex(check.Expected) + ", gelesen " + Hex(check.Read);
}

// Each phrase is worded to follow "Adresszähler falsch" in the middle of CounterFailure's
// sentence.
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
      // The time quoted belongs to the command that was timed: cursor home if the clock figure
      // rests on it, clearing the display for any other source.
      if (c.Clock.Source == ClockSource::Home) {
        return "gesetzt, gelöscht nach " + Whole(c.Clock.HomeMicros) + " µs (Cursor home)";
      }
      return "gesetzt, gelöscht nach " + Whole(c.Clock.ClearMicros) + " µs (Display löschen)";
    case Presence::Floating:
      // Only a constant 0xFF is put down to open data lines. Another constant level, say 0x00, is
      // quoted without naming a cause.
      return c.FloatingLevel == 0xFF
                 ? "liest immer 0xFF: keine Antwort, die Datenleitungen sind offen"
                 : "liest immer " + Hex(c.FloatingLevel) + ": keine Antwort";
    case Presence::BusyNeverSet:
      return "wird nach einem Befehl nie gesetzt";
    case Presence::BusyNeverClears:
      // A counter that still follows shows that the controller answers, which says more than the
      // waiting time. The time is printed with "ms" behind the bare count, so the constant has to
      // be a duration in milliseconds.
      return c.CounterFollows
                 ? "bleibt gesetzt, der Adresszähler antwortet aber"
                 : "bleibt gesetzt (nach " + std::to_string(kBusyFlagGiveUp.count()) + " ms noch)";
  }
  return {};
}

std::string ClockRangeText() {
  return std::to_string(kSlowestClockKhz) + "-" + std::to_string(kFastestClockKhz) + " kHz";
}

// The text goes straight behind the range in ClockFault, hence the leading space, and nothing at
// all for a clock in range.
std::string RatingText(ClockRating rating) {
  switch (rating) {
    case ClockRating::InRange:
      return "";
    case ClockRating::TooSlow:
      return " (zu langsam)";
    case ClockRating::FarTooSlow:
      return " (viel zu langsam)";
    case ClockRating::TooFast:
      return " (zu schnell)";
  }
  return {};
}

// Whether the module still works over this link with its clock.
std::string LinkFitText(const SelfTestResult& result, const ClockCheck& clock) {
  // Asked before the stretched waits, which are noted once for the whole result and may be there
  // for the other controller. One that is too fast is done before a wait ends, so longer waits are
  // no news for it.
  if (clock.Rating == ClockRating::TooFast) {
    return "; an dieser Verbindung arbeitet es trotzdem (es ist früher fertig, als gewartet wird)";
  }
  if (result.Restore.WaitsStretchedForKhz > 0) {
    return "; die festen Wartezeiten dieser Verbindung reichen dafür nicht, bis zum Programmende "
           "wird länger gewartet";
  }
  // CoveredKhz is the slowest clock that the link can still serve without longer waits;
  // RestoreText compares the measured clocks with it in the same sense. At or below the slowest
  // tested clock the text credits the busy flag, above it the fixed waits.
  return result.Scope.CoveredKhz <= kSlowestTestedClockKhz
             ? "; an dieser Verbindung arbeitet es trotzdem (sie wartet auf das Busy-Flag)"
             : "; an dieser Verbindung arbeitet es trotzdem (ihre Wartezeiten reichen dafür)";
}

// Both controllers with the same figure are said once.
std::string ClockFault(std::uint8_t controllers, int index, const SelfTestResult& result) {
  // The figures are those of `index` alone while the name covers the whole mask. The mask may
  // therefore hold only controllers with equal figures, as SameClock returns it.
  const ClockCheck& clock = result.Controllers[index].Clock;
  return ControllersText(controllers) + ": Takt " + std::to_string(clock.Khz) + " kHz außerhalb " +
         ClockRangeText() + RatingText(clock.Rating) + LinkFitText(result, clock);
}

// The controllers whose clock fault reads as the one of `index`.
std::uint8_t SameClock(const SelfTestResult& result, const Diagnosis& diagnosis, int index) {
  // Collects bit c for controller c. If both have a clock fault at 150 kHz with the same rating,
  // either index gives 0x03 and ClockFault says "Controller 1 und 2"; at 150 and 160 kHz each
  // index gives only its own bit.
  std::uint8_t same = 0;
  const ClockCheck& clock = result.Controllers[index].Clock;
  for (const Fault& f : diagnosis.Faults) {
    // A fault that belongs to no controller has a negative index. Controller 0 stands in for it so
    // that the lookup stays inside the array; the test of the kind below then sorts such a fault
    // out.
    const ClockCheck& other = result.Controllers[f.Controller < 0 ? 0 : f.Controller].Clock;
    if (f.Kind == FaultKind::ClockOutOfRange && other.Khz == clock.Khz &&
        other.Rating == clock.Rating) {
      same = static_cast<std::uint8_t>(same | (1u << f.Controller));
    }
  }
  return same;
}

std::string ClockProblemText(const ControllerResult& c) {
  switch (c.Clock.Problem) {
    case ClockProblem::None:
      return "";
    case ClockProblem::BusyFlagUnusable:
      // The clock problem does not say in which way the flag is unusable, so the presence answer
      // chooses the wording.
      return c.Answer == Presence::BusyNeverClears
                 ? "das Busy-Flag wird nicht gelöscht, nichts zu messen"
                 : "das Busy-Flag wird nie gesetzt, nichts zu messen";
    case ClockProblem::ClearLikeAWrite:
      return "Löschen nach " + Whole(c.Clock.ClearMicros) +
             " µs fertig, so schnell wie ein einfacher Befehl: „Display löschen“ kommt nicht als "
             "solches an (Function Set oder D0 prüfen)";
  }
  return {};
}

// The wiring to check depends on the link, so those words come from the advice; supply and
// contrast are worded the same for each link.
std::string CandidateText(Candidate candidate, const SelfTestAdvice& advice) {
  switch (candidate) {
    case Candidate::ReadWrite:
      return advice.ReadWrite;
    case Candidate::Enable1:
      return advice.Enables[0];
    case Candidate::Enable2:
      return advice.Enables[1];
    case Candidate::SupplyAndContrast:
      return "Versorgung und Kontrast (V0)";
  }
  return {};
}

// How the function set arrived, where the symptom says so; on a 4-bit link
// the reset's nibble.
std::string ArrivalText(const Symptom& s) {
  // Nothing is added when the symptom carries no sent byte or when the byte arrived unchanged.
  if (s.Sent == 0 || s.Sent == s.Arrived) {
    return "";
  }
  // A function set has bit 5 set and is therefore at least 0x20, so a value up to 0x0F can only be
  // the nibble of the reset. 0x03 arriving as 0x02 is worded here, 0x38 arriving as 0x28 below.
  if (s.Sent <= 0x0F) {
    return " (das Halbbyte " + Hex(s.Sent) + " des Rücksetzens kommt als " + Hex(s.Arrived) +
           " an)";
  }
  return " (Function Set " + Hex(s.Sent) + " kommt als " + Hex(s.Arrived) + " an)";
}

// What a fault explains, in few words.
std::string ExplainedText(const std::vector<Symptom>& symptoms, const LineFindings& lines) {
  // The memories and the counter are collected apart so that they share one phrase, and they come
  // first whatever the order of the symptoms: "Fehler in DDRAM und CGRAM; Takt nicht messbar".
  std::vector<std::string> memories;
  std::vector<std::string> others;
  for (const Symptom& s : symptoms) {
    switch (s.Kind) {
      case SymptomKind::DdramErrors:
        memories.push_back("DDRAM");
        break;
      case SymptomKind::CgramErrors:
        memories.push_back("CGRAM");
        break;
      case SymptomKind::CounterErrors:
        memories.push_back("Adresszähler");
        break;
      case SymptomKind::BusyNeverSet:
        others.push_back("Busy-Flag wird nie gesetzt");
        break;
      case SymptomKind::BusyNeverClears:
        others.push_back("Busy-Flag wird nicht gelöscht");
        break;
      case SymptomKind::ClockNotMeasurable:
        others.push_back("Takt nicht messbar");
        break;
      case SymptomKind::ClearNotExecuted:
        others.push_back("„Display löschen“ kommt nicht an");
        break;
      case SymptomKind::FourBitMode: {
        std::string text = ControllersText(s.Controllers) + " nur im 4-Bit-Modus";
        // 0x01 is the command that clears the display. Even if the function set arrives unchanged,
        // a line fault can turn the clear into another function set: with D5 stuck at 1 it becomes
        // 0x21, whose bit 4 is 0 and selects 4-bit mode.
        const std::uint8_t clear = ArrivesAs(lines, 0x01);
        // A changed function set explains the mode directly, so the detour over the clear is named
        // only when there is none.
        if (s.Arrived != s.Sent) {
          text += ArrivalText(s);
        } else if (AsFunctionSet(clear)) {
          text += " („Display löschen“ kommt als Function Set " + Hex(clear) + " an)";
        }
        others.push_back(text);
        break;
      }
      case SymptomKind::OneLineMode:
        others.push_back(ControllersText(s.Controllers) + " einzeilig" + ArrivalText(s));
        break;
      case SymptomKind::RestoreFailed:
        others.push_back("Anzeige nicht wiederhergestellt");
        break;
    }
  }
  std::vector<std::string> parts;
  if (!memories.empty()) {
    parts.push_back("Fehler in " + Listed(memories));
  }
  parts.insert(parts.end(), others.begin(), others.end());
  return Join(parts, "; ");
}

std::string FaultText(const Fault& fault, const SelfTestResult& result, const Diagnosis& diagnosis,
                      const SelfTestAdvice& advice) {
  switch (fault.Kind) {
    case FaultKind::StuckLow:
      return Line(fault.Line) + " hängt auf 0";
    case FaultKind::StuckHigh:
      return Line(fault.Line) + " hängt auf 1";
    case FaultKind::Joined:
      return NetText(fault.Net);
    case FaultKind::EnableMissing:
      return Enable(fault.Controller) + " (" + ControllerName(fault.Controller) + ") fehlt";
    case FaultKind::NothingAnswers: {
      std::vector<std::string> candidates;
      // The candidates are listed in the order the diagnosis gave them.
      for (const Candidate c : diagnosis.Candidates) {
        candidates.push_back(CandidateText(c, advice));
      }
      return "Kein Controller antwortet (oder das Modul ist nicht angeschlossen); zu prüfen: " +
             Join(candidates, ", ");
    }
    case FaultKind::ClockOutOfRange:
      // This sentence may speak for both controllers. Findings relies on that and leaves out the
      // second one's fault, so both places have to ask SameClock.
      return ClockFault(SameClock(result, diagnosis, fault.Controller), fault.Controller, result);
  }
  return {};
}

// The count covers all wrong bytes, while controller, address and values describe the first one
// only.
std::string RestoreFailure(const RestoreCheck& r) {
  return std::to_string(r.Errors) + (r.Errors == 1 ? " Byte" : " Bytes") + " falsch, erstes bei " +
         ControllerName(r.Controller) + ", " + (r.InCgram ? "CG-RAM-Adresse " : "Adresse ") +
         Hex(r.Address) + ": erwartet " + Hex(r.Expected) + ", gelesen " + Hex(r.Read);
}

// A symptom no fault explains, in the words of each controller.
void UnexplainedTexts(const Symptom& s, const SelfTestResult& result,
                      std::vector<std::string>& out) {
  // Restoring is one result for the whole display, so it is said once and not per controller. The
  // empty case in the switch below is there only to name each kind.
  if (s.Kind == SymptomKind::RestoreFailed) {
    out.push_back(RestoreText(result));
    return;
  }
  for (int i = 0; i < 2; ++i) {
    // Bit i stands for controller i: a mask of 0x03 adds two texts, each with its controller's own
    // figures.
    if (((s.Controllers >> i) & 1) == 0) {
      continue;
    }
    const ControllerResult& c = result.Controllers[i];
    const std::string name = ControllerName(i) + ": ";
    switch (s.Kind) {
      case SymptomKind::DdramErrors:
        out.push_back(name + MemoryFailure("DDRAM", c.Ddram));
        break;
      case SymptomKind::CgramErrors:
        out.push_back(name + MemoryFailure("CGRAM", c.Cgram));
        break;
      case SymptomKind::CounterErrors:
        out.push_back(name + CounterFailure(c.Counter));
        break;
      case SymptomKind::BusyNeverSet:
        out.push_back(name + "Busy-Flag wird nie gesetzt");
        break;
      case SymptomKind::BusyNeverClears:
        out.push_back(name + "Busy-Flag wird nicht gelöscht");
        break;
      case SymptomKind::ClockNotMeasurable:
        out.push_back(name + "Takt nicht messbar: " + ClockProblemText(c));
        break;
      case SymptomKind::ClearNotExecuted:
        // Here the text of the problem is a full statement of its own, so it needs no "Takt nicht
        // messbar" before it as above.
        out.push_back(name + ClockProblemText(c));
        break;
      case SymptomKind::FourBitMode:
        out.push_back(name + "arbeitet nur im 4-Bit-Modus (D0-D3 nicht geprüft)");
        break;
      case SymptomKind::OneLineMode:
        out.push_back(name + "einzeilig, obwohl zwei Zeilen eingestellt wurden");
        break;
      case SymptomKind::RestoreFailed:
        break;
    }
  }
}

// Pads to `width` characters; UTF-8 continuation bytes take no column.
std::string Padded(std::string text, std::size_t width) {
  std::size_t columns = 0;
  for (unsigned char byte : text) {
    // Continuation bytes have 10 as their top two bits. "Prüfumfang:" is 12 bytes long but counts
    // as 11 columns, so a width of 15 adds four spaces. Counting bytes would shift each row with
    // an umlaut.
    columns += (byte & 0xC0) != 0x80 ? 1 : 0;
  }
  // Text that already fills the width is returned whole, with no space added behind it.
  if (columns < width) {
    text.append(width - columns, ' ');
  }
  return text;
}

std::string ClockFigures(const ControllerResult& c) {
  const ClockCheck& clock = c.Clock;
  // Ok and Failed both go on below, because a clock outside the range has been measured too and
  // its figures are worth showing. Only the other two outcomes have no figure.
  switch (clock.Outcome) {
    case CheckOutcome::NotRun:
      return "";
    case CheckOutcome::NotMeasurable:
      return ClockProblemText(c);
    case CheckOutcome::Ok:
    case CheckOutcome::Failed:
      break;
  }
  // A clear that ends as fast as a plain write was not carried out as a clear, so its time says
  // nothing about the clock. The row gives the problem first and then the kHz with the time it was
  // really taken from.
  if (clock.Problem == ClockProblem::ClearLikeAWrite) {
    const std::string source = clock.Source == ClockSource::Home
                                   ? "aus „Cursor home“ (" + Whole(clock.HomeMicros) + " µs)"
                                   : "aus dem Schreiben (" + Whole(clock.WriteMicros) + " µs)";
    return ClockProblemText(c) + "; " + source + ": " + std::to_string(clock.Khz) +
           " kHz (Datenblatt " + ClockRangeText() + ")";
  }
  std::string text = "Löschen " + Whole(clock.ClearMicros) + " µs, ";
  // A write too short to resolve has no time to quote, and whether it agrees with the clear is not
  // asked either.
  if (!clock.WriteResolved) {
    text += "Schreiben zu kurz zum Messen";
  } else {
    text += "Schreiben " + Whole(clock.WriteMicros) + " µs";
    // When the two times contradict each other, Source tells which of them the kHz figure rests
    // on, and the remark has to name the same one.
    if (!clock.Agree) {
      text += clock.Source == ClockSource::Clear
                  ? " (passt nicht zum Löschen; das Löschen ist genauer)"
                  : " (das Löschen passt nicht dazu; eine Verzögerung des PCs verlängert nur, "
                    "das kürzere zählt)";
    }
  }
  return text + ": " + std::to_string(clock.Khz) + " kHz (Datenblatt " + ClockRangeText() + ")";
}

}  // namespace

std::string ControllerName(int index) {
  return "Controller " + std::to_string(index + 1);
}

std::string NoReadBackText(const SelfTestAdvice& advice) {
  return advice.NoReadBack;
}

std::string ScopeText(const SelfTestResult& result) {
  // Asked from the greatest limit to the smallest; each answer takes for granted that the ones
  // before it did not apply.
  if (!result.Scope.ReadWrite) {
    return "ohne R/W: nur Schreiben";
  }
  if (!result.Scope.ReadBack) {
    return "ohne Zurücklesen: nur Schreiben";
  }
  // Comes before the look at the checked lines: on such a link D0-D3 are missing because of the
  // wiring, and no controller should be blamed for it.
  if (result.Scope.DataLines == 4) {
    return "4-Bit-Verbindung: D0-D3 nicht angeschlossen, nicht geprüft";
  }
  if (result.LinesChecked() == kUpperLines) {
    return "D0-D3 nicht geprüft (ein Controller arbeitet nur im 4-Bit-Modus)";
  }
  return "alle Datenleitungen (D0-D7)";
}

std::string RestoreText(const SelfTestResult& result) {
  const RestoreCheck& r = result.Restore;
  // Why a controller was not read back: no answer, or no busy flag that
  // the reads could wait for.
  std::vector<std::string> unread;
  for (int c = 0; c < 2; ++c) {
    // NotChecked is a bit mask as well, bit c for controller c.
    if (((r.NotChecked >> c) & 1) != 0) {
      unread.push_back(ControllerName(c) + (result.Controllers[c].Answer == Presence::Floating
                                                ? " antwortet nicht"
                                                : " ohne brauchbares Busy-Flag"));
    }
  }
  // Two silent controllers get one short sentence. The list would otherwise read "Controller 1
  // antwortet nicht und Controller 2 antwortet nicht".
  const bool bothSilent = r.NotChecked == 0x03 &&
                          result.Controllers[0].Answer == Presence::Floating &&
                          result.Controllers[1].Answer == Presence::Floating;
  const std::string silent = bothSilent ? "Controller 1 und 2 antworten nicht" : Listed(unread);
  const std::string notChecked = r.NotChecked != 0 ? "; " + silent + ", nicht zurückgelesen" : "";
  switch (r.Outcome) {
    case CheckOutcome::NotRun:
    case CheckOutcome::NotMeasurable:
      // An empty text means there is nothing to say about restoring; ReportText then leaves the
      // line out.
      return r.NotChecked != 0 ? "Anzeige nicht zurückgelesen: " + silent : "";
    case CheckOutcome::Ok:
      return "Anzeige wiederhergestellt" +
             (r.WaitsStretchedForKhz > 0
                  ? " (mit Wartezeiten für " + std::to_string(r.WaitsStretchedForKhz) +
                        " kHz, die bis zum Programmende gelten)"
                  : std::string()) +
             notChecked;
    case CheckOutcome::Failed:
      break;
  }
  std::string why;
  // Line faults are taken as the reason before the clocks are looked at, since a bad line
  // falsifies the bytes however long the link waits.
  if (result.Lines().Any()) {
    why = "; die Leitungsfehler verfälschen auch sie";
  } else {
    for (const ControllerResult& c : result.Controllers) {
      const bool measured =
          c.Clock.Outcome == CheckOutcome::Ok || c.Clock.Outcome == CheckOutcome::Failed;
      // A clock is named as the reason only if it was measured, is slower than the link covers and
      // the waits were not stretched for it. With 190 kHz covered, a controller at 150 kHz
      // qualifies. The first one that does is named, even if the other is slower.
      if (measured && r.WaitsStretchedForKhz == 0 && c.Clock.Khz < result.Scope.CoveredKhz) {
        why = "; die festen Wartezeiten dieser Verbindung reichen für einen Takt von " +
              std::to_string(c.Clock.Khz) + " kHz nicht";
        break;
      }
    }
  }
  return "Anzeige nicht wiederhergestellt: " + RestoreFailure(r) + why + notChecked;
}

std::vector<std::string> Findings(const SelfTestResult& result, const SelfTestAdvice& advice) {
  std::vector<std::string> out;
  // Without read-back there are no measurements to diagnose, so the reason is the only finding.
  if (!result.ReadBack) {
    out.push_back("Zurücklesen nicht möglich (" + advice.NoReadBackReason + ")");
    return out;
  }
  // First that the test did not run to its end, then what it found so far.
  if (result.Cancelled) {
    out.push_back("Test abgebrochen");
  }
  const Diagnosis diagnosis = Diagnose(result);
  const LineFindings lines = result.Lines();
  for (const Fault& fault : diagnosis.Faults) {
    // Controller 1's clock fault already names both when the figures are equal, so controller 2's
    // is dropped: 150 kHz on both gives one finding, 150 and 160 kHz give two.
    const bool saidWithTheFirst = fault.Kind == FaultKind::ClockOutOfRange &&
                                  fault.Controller == 1 &&
                                  (SameClock(result, diagnosis, 1) & 0x01) != 0;
    if (saidWithTheFirst) {
      continue;
    }
    std::string text = FaultText(fault, result, diagnosis, advice);
    // What the fault explains goes in brackets behind it, so that a single cause does not look
    // like several defects.
    if (!fault.Explains.empty()) {
      text += " (erklärt: " + ExplainedText(fault.Explains, lines) + ")";
    }
    out.push_back(text);
  }
  for (const Symptom& s : diagnosis.Unexplained) {
    UnexplainedTexts(s, result, out);
  }
  return out;
}

std::string Verdict(const SelfTestResult& result, const SelfTestAdvice& advice) {
  if (result.ModuleOk()) {
    std::string ok = "Modul in Ordnung";
    if (result.LinesChecked() == kUpperLines) {
      ok += " (D4-D7 geprüft)";
    }
    // ModuleOk can hold although the display was not restored. Without this addition the one-line
    // verdict would hide that.
    if (result.Restore.Outcome == CheckOutcome::Failed) {
      ok += "; " + RestoreText(result);
    }
    return ok;
  }
  const std::vector<std::string> findings = Findings(result, advice);
  // The module did not pass, yet there is nothing to list, so the text claims neither a good
  // module nor a fault.
  return findings.empty() ? "Test unvollständig" : Join(findings, "; ");
}

std::vector<CheckRow> CheckRows(const ControllerResult& c) {
  // A silent controller that the display type does without gets this single row. Its outcome is
  // not "Fehler", so it does not count as a failed check.
  if (c.NotUsed()) {
    return {{"Busy-Flag", "nicht verwendet", "antwortet nicht; der Displaytyp braucht ihn nicht"}};
  }
  std::vector<CheckRow> rows;
  // The presence answer means something only after a test; an untested controller gets an empty
  // cell.
  rows.push_back({"Busy-Flag", Outcome(c.BusyOutcome), c.Tested ? PresenceText(c) : ""});
  rows.push_back({"Takt", Outcome(c.Clock.Outcome), ClockFigures(c)});
  const auto memory = [](const std::string& name, const MemoryCheck& check, int cells) {
    std::string figures;
    // A test that did not run shows no figures, because "0 Fehler" would read like a pass.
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
  // The cell counts, here and in the next row, go only into the text, so they have to agree with
  // what the test covers.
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
  // The longest label, "Schnittstelle:", has 14 characters, so a width of 15 still leaves a space
  // before the value.
  text += Padded("Datum:", 15) + header.Date + "\n";
  text += Padded("Schnittstelle:", 15) + header.Port + "\n";
  text += Padded("Modus:", 15) + header.Mode + "\n";
  text += Padded("Prüfumfang:", 15) + ScopeText(result) + "\n";
  text += Padded("Displaytyp:", 15) + header.Profile + "\n\n";
  text += "Ergebnis: " +
          (additions.Verdict.empty() ? Verdict(result, header.Advice) : additions.Verdict) + "\n";
  // The report ends here without read-back: the tables, the added rows and sections and the
  // duration are all left out.
  if (!result.ReadBack) {
    return text + "\n" + NoReadBackText(header.Advice) + "\n";
  }
  for (int i = 0; i < 2; ++i) {
    text += "\n" + ControllerName(i) + ":\n";
    std::vector<CheckRow> rows = CheckRows(result.Controllers[i]);
    rows.insert(rows.end(), additions.Rows[i].begin(), additions.Rows[i].end());
    for (const CheckRow& row : rows) {
      // "CGRAM (Bits 4-0)" has 16 characters in 18 columns and "nicht verwendet" 15 in 16, so the
      // columns stay apart. A longer added text is not cut but pushes the rest of its row to the
      // right.
      text += "  " + Padded(row.Check, 18) + Padded(row.Outcome, 16) + row.Figures + "\n";
    }
  }
  const std::string restore = RestoreText(result);
  if (!restore.empty()) {
    text += "\n" + restore + "\n";
  }
  text += additions.Sections;
  // A negative value means that no duration was given; 0 counts as given.
  const double milliseconds =
      additions.Milliseconds >= 0 ? additions.Milliseconds : result.Milliseconds;
  text += "\nDauer: " + Whole(milliseconds) + " ms\n";
  return text;
}

}  // namespace lcdbench
