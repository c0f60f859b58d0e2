// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/Diagnosis.h"

#include <bit>

#include "bus/Hd44780Instructions.h"
#include "selftest/ControllerProbe.h"
#include "selftest/InstructionFaults.h"

namespace lcdbench {
namespace {

// Turns a self-test result into faults, each carrying the symptoms it accounts for. Line faults
// are listed first, then silent or mistimed controllers, while symptoms are gathered one per kind
// across both controllers. Each symptom then goes to the first line fault that explains it alone,
// failing that to the first fault if all the lines together explain it, and otherwise stays
// unexplained. LinesExplain holds the rules for both attempts, so it is asked with one fault's
// lines or with the whole set.
constexpr int kBusyFlagLine = 7;
// The nibble the 4-bit reset sends three times: a function set with DL.
constexpr std::uint8_t kResetNibble = (hd44780::kFunctionSet | hd44780::kEightBitInterface) >> 4;

bool Has(std::uint8_t lines, int n) {
  return ((lines >> n) & 1) != 0;
}

// One line fault alone, as findings.
LineFindings Alone(const Fault& fault, const LineFindings& all) {
  LineFindings one;
  if (fault.Kind == FaultKind::StuckLow) {
    one.StuckLow = static_cast<std::uint8_t>(1u << fault.Line);
  } else if (fault.Kind == FaultKind::StuckHigh) {
    one.StuckHigh = static_cast<std::uint8_t>(1u << fault.Line);
  } else {
    // A net can join more than two lines, so every recorded pair with both ends in it is kept.
    // Pairs belonging to other nets stay out, or this fault would get credit for their effects.
    for (const auto& [a, b] : all.Shorts) {
      if (Has(fault.Net, a) && Has(fault.Net, b)) {
        one.Shorts.emplace_back(a, b);
      }
    }
  }
  return one;
}

bool IsLineFault(const Fault& fault) {
  return fault.Kind == FaultKind::StuckLow || fault.Kind == FaultKind::StuckHigh ||
         fault.Kind == FaultKind::Joined;
}

// The line faults in the order of their lowest line.
void AddLineFaults(const LineFindings& lines, std::vector<Fault>& faults) {
  const std::vector<std::uint8_t> nets = ShortedNets(lines.Shorts);
  for (int n = 0; n < 8; ++n) {
    if (Has(lines.StuckLow, n)) {
      faults.push_back({FaultKind::StuckLow, n, 0, -1, {}});
    }
    if (Has(lines.StuckHigh, n)) {
      faults.push_back({FaultKind::StuckHigh, n, 0, -1, {}});
    }
    for (const std::uint8_t net : nets) {
      // A net is listed once, at its lowest line: net 0x28 joins D3 and D5, has three trailing
      // zeros and so follows any stuck fault of D3.
      if (std::countr_zero(net) == n) {
        faults.push_back({FaultKind::Joined, -1, net, -1, {}});
      }
    }
  }
}

// Holds one entry per symptom kind, in order of first sighting. The same kind seen on controllers
// 0 and 1 becomes a single symptom with Controllers 0b11.
class Symptoms {
 public:
  void Add(SymptomKind kind, int ctrl) {
    for (Symptom& s : list_) {
      if (s.Kind == kind) {
        s.Controllers = static_cast<std::uint8_t>(s.Controllers | (1u << ctrl));
        return;
      }
    }
    list_.push_back({kind, static_cast<std::uint8_t>(1u << ctrl), 0, 0});
  }
  std::vector<Symptom>& List() { return list_; }

 private:
  std::vector<Symptom> list_;
};

bool Failed(CheckOutcome outcome) {
  return outcome == CheckOutcome::Failed;
}

void CollectSymptoms(const SelfTestResult& result, bool nothingAnswers, Symptoms& symptoms,
                     std::vector<Fault>& faults) {
  for (int c = 0; c < 2; ++c) {
    const ControllerResult& ctrl = result.Controllers[c];
    if (!ctrl.Tested || ctrl.NotUsed()) {
      continue;
    }
    switch (ctrl.Answer) {
      case Presence::Floating:
        // One silent controller beside an answering one points to its own enable. When neither
        // answers, Diagnose has already added NothingAnswers, and naming both enables as well
        // would contradict it.
        if (!nothingAnswers) {
          faults.push_back({FaultKind::EnableMissing, -1, 0, c, {}});
        }
        // This continues the controller loop, not just the switch: a silent controller's other
        // results are not turned into symptoms.
        continue;
      case Presence::BusyNeverSet:
        symptoms.Add(SymptomKind::BusyNeverSet, c);
        break;
      case Presence::BusyNeverClears:
        symptoms.Add(SymptomKind::BusyNeverClears, c);
        break;
      case Presence::Answers:
        break;
    }
    if (Failed(ctrl.Clock.Outcome)) {
      faults.push_back({FaultKind::ClockOutOfRange, -1, 0, c, {}});
    }
    // Without a busy flag there is nothing to time: the flag's own symptom
    // says it.
    if (ctrl.Clock.Outcome == CheckOutcome::NotMeasurable &&
        ctrl.Clock.Problem != ClockProblem::BusyFlagUnusable) {
      symptoms.Add(SymptomKind::ClockNotMeasurable, c);
    } else if (ctrl.Clock.Problem == ClockProblem::ClearLikeAWrite) {
      symptoms.Add(SymptomKind::ClearNotExecuted, c);
    }
    if (ctrl.Interface.FourBitOnly) {
      symptoms.Add(SymptomKind::FourBitMode, c);
    }
    if (ctrl.Counter.OneLine) {
      symptoms.Add(SymptomKind::OneLineMode, c);
    }
    if (Failed(ctrl.Ddram.Outcome)) {
      symptoms.Add(SymptomKind::DdramErrors, c);
    }
    if (Failed(ctrl.Cgram.Outcome)) {
      symptoms.Add(SymptomKind::CgramErrors, c);
    }
    if (Failed(ctrl.Counter.Outcome)) {
      symptoms.Add(SymptomKind::CounterErrors, c);
    }
  }
  if (Failed(result.Restore.Outcome)) {
    symptoms.Add(SymptomKind::RestoreFailed, result.Restore.Controller);
  }
}

}  // namespace

bool LinesExplain(const LineFindings& lines, const SentOver& sent, const Symptom& symptom) {
  if (!lines.Any()) {
    return false;
  }
  const std::uint8_t named = lines.Named();
  const std::vector<std::uint8_t> others = ControllerProbe::InstructionsSent();
  // On a 4-bit wiring a reset that arrives changed leaves the controller in
  // no known width: nothing after it means what was sent.
  const bool resetLost = sent.DataLines == 4 && FourBitResetArrivesChanged(lines, sent.FunctionSet);
  switch (symptom.Kind) {
    case SymptomKind::DdramErrors:
    case SymptomKind::CgramErrors:
    case SymptomKind::CounterErrors:
    case SymptomKind::RestoreFailed:
      // Every byte crosses the lines, and the addresses with them.
      return true;
    case SymptomKind::BusyNeverSet:
      // A D7 held low, or shorted to another line, can hide the flag. Stuck high is excluded
      // because it would show the opposite symptom, a flag that never clears.
      return Has(named, kBusyFlagLine) && !Has(lines.StuckHigh, kBusyFlagLine);
    case SymptomKind::BusyNeverClears:
      return Has(lines.StuckHigh, kBusyFlagLine);
    case SymptomKind::ClockNotMeasurable:
    case SymptomKind::ClearNotExecuted:
      // Either the flag cannot be read properly, or the clear did not reach the controller as a
      // clear: its byte was changed on the way, or the controller was in the wrong width when it
      // came.
      return Has(named, kBusyFlagLine) || resetLost ||
             ArrivesChanged(lines, hd44780::kClearDisplay,
                            sent.DataLines == 4 ? DataPath::FourBitLink : DataPath::EightBit) ||
             (sent.DataLines == 8 && FallsIntoFourBitMode(lines, sent.FunctionSet, others));
    case SymptomKind::FourBitMode:
      return FallsIntoFourBitMode(lines, sent.FunctionSet, others);
    case SymptomKind::OneLineMode:
      return resetLost || FallsIntoOneLineMode(lines, sent.FunctionSet, others);
  }
  return false;
}

Diagnosis Diagnose(const SelfTestResult& result) {
  Diagnosis diagnosis;
  if (!result.ReadBack) {
    return diagnosis;
  }
  const LineFindings lines = result.Lines();
  std::vector<Fault>& faults = diagnosis.Faults;
  AddLineFaults(lines, faults);
  const bool nothingAnswers = result.NoControllerAnswers();
  // This must come before CollectSymptoms, which leaves out the silent controllers' enable faults
  // on the strength of it.
  if (nothingAnswers) {
    faults.push_back({FaultKind::NothingAnswers, -1, 0, -1, {}});
    diagnosis.Candidates = {Candidate::ReadWrite, Candidate::Enable1, Candidate::Enable2,
                            Candidate::SupplyAndContrast};
  }
  Symptoms symptoms;
  CollectSymptoms(result, nothingAnswers, symptoms, faults);
  const SentOver sent{result.FunctionSet, result.Scope.DataLines};

  // Taken by reference because Sent and Arrived are filled in before the symptom is copied to its
  // fault or to the unexplained list.
  for (Symptom& s : symptoms.List()) {
    if (s.Kind == SymptomKind::FourBitMode || s.Kind == SymptomKind::OneLineMode) {
      if (sent.DataLines == 4) {
        // What the nibble 3 of the reset became.
        s.Sent = kResetNibble;
        // The reset strobe is rebuilt with D3-D0 high, 0x3F, so that shorts to those lines count;
        // the shift back keeps just the nibble that arrived on D7-D4.
        s.Arrived = static_cast<std::uint8_t>((ArrivesAs(lines, kResetNibble << 4 | 0x0F)) >> 4);
      } else {
        s.Sent = result.FunctionSet;
        s.Arrived = ArrivesAs(lines, result.FunctionSet);
      }
    }
    // Points into the fault vector, which is safe from reallocation here since no fault is added
    // once the symptoms are collected.
    Fault* explainer = nullptr;
    for (Fault& f : faults) {
      // The first match wins, so a symptom is attached to one fault only. With D2 and D7 both
      // stuck low, DDRAM errors go to D2, while a busy flag never set goes to D7, as D2 alone
      // cannot explain it.
      if (IsLineFault(f) && LinesExplain(Alone(f, lines), sent, s)) {
        explainer = &f;
        break;
      }
    }
    if (explainer == nullptr && LinesExplain(lines, sent, s)) {
      // LinesExplain refuses an empty set of lines, and line faults were added before the others,
      // so the front element exists and is a line fault.
      explainer = &faults.front();  // the lines together: named with the first
    }
    if (explainer != nullptr) {
      explainer->Explains.push_back(s);
    } else {
      diagnosis.Unexplained.push_back(s);
    }
  }
  return diagnosis;
}

}  // namespace lcdbench
