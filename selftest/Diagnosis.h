// SPDX-License-Identifier: GPL-3.0-or-later
// What the self-test's findings come to: every fault it names (a data line
// stuck or lines joined, a missing enable, a clock out of range, nothing
// answering) with the symptoms each one explains, and the symptoms no named
// fault explains, which stand on their own. Nothing found is dropped. When
// nothing answers, the signals to check.
#pragma once

#include <cstdint>
#include <vector>

#include "selftest/SelfTestResult.h"

namespace lcdbench {

enum class SymptomKind {
  DdramErrors,
  CgramErrors,
  CounterErrors,
  BusyNeverSet,
  BusyNeverClears,
  ClockNotMeasurable,
  ClearNotExecuted,  // a clear ended as soon as a plain instruction: it did not arrive as one
  FourBitMode,       // the controller answered only in 4-bit mode on an 8-bit wiring
  OneLineMode,       // the counter ran on in one line although two were set
  RestoreFailed,
};

struct Symptom {
  SymptomKind Kind = SymptomKind::DdramErrors;
  std::uint8_t Controllers = 0;  // bit c: seen on controller c
  // For FourBitMode and OneLineMode: the function set as sent and as the
  // named faults make it arrive.
  std::uint8_t Sent = 0;
  std::uint8_t Arrived = 0;
};

enum class FaultKind {
  StuckLow,  // Line
  StuckHigh,
  Joined,           // Net: two or more lines
  EnableMissing,    // Controller
  NothingAnswers,   // Candidates say what to check
  ClockOutOfRange,  // Controller; the figure in its ClockCheck
};

struct Fault {
  FaultKind Kind = FaultKind::StuckLow;
  int Line = -1;
  std::uint8_t Net = 0;
  int Controller = -1;
  std::vector<Symptom> Explains;
};

// The signals that, each alone, leave both controllers silent.
enum class Candidate { ReadWrite, Enable1, Enable2, SupplyAndContrast };

struct Diagnosis {
  std::vector<Fault> Faults;
  std::vector<Symptom> Unexplained;
  std::vector<Candidate> Candidates;
};

Diagnosis Diagnose(const SelfTestResult& result);

// What the test sent, and over how many data lines.
struct SentOver {
  std::uint8_t FunctionSet = 0;
  int DataLines = 8;
};
// Whether the named lines explain `symptom` (see Diagnose).
bool LinesExplain(const LineFindings& lines, const SentOver& sent, const Symptom& symptom);

}  // namespace lcdbench
