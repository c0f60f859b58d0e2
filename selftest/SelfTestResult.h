// SPDX-License-Identifier: GPL-3.0-or-later
// What the self-test found, as plain values: per controller each check's
// outcome and figures, and the data lines the evidence names. The words for
// people are made from it in ui/SelfTestReportText.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "bus/AccessFailure.h"

namespace lcdbench {

enum class CheckOutcome { Ok, Failed, NotRun };

// How a controller answered the busy-flag check.
enum class Presence {
  Answers,          // busy set after an instruction, then cleared in time
  Floating,         // every read 0xFF: nothing drives the data lines
  BusyNeverSet,     // the flag never read set
  BusyNeverClears,  // still set long after the slowest datasheet time
};

// Data lines named by the evidence (lines are shared by both controllers).
struct LineFindings {
  std::uint8_t StuckLow = 0;   // bit n: Dn hangs at 0
  std::uint8_t StuckHigh = 0;  // bit n: Dn hangs at 1
  std::vector<std::pair<int, int>> Shorts;

  bool Any() const { return StuckLow != 0 || StuckHigh != 0 || !Shorts.empty(); }
  bool operator==(const LineFindings&) const = default;
};

struct MemoryCheck {
  CheckOutcome Outcome = CheckOutcome::NotRun;
  int Patterns = 0;
  int CellsChecked = 0;
  int Errors = 0;
  // The first cell that read wrong.
  std::uint8_t Address = 0;
  std::uint8_t Expected = 0;
  std::uint8_t Read = 0;
};

struct CounterCheck {
  CheckOutcome Outcome = CheckOutcome::NotRun;
  int Steps = 0;
  // The first step that read wrong: what it did, expected and read counter.
  enum class Step { SetAddress, AfterWrite, LineWrap, AfterRead, CgramWrap } FailedStep{};
  std::uint8_t Expected = 0;
  std::uint8_t Read = 0;
};

struct ControllerResult {
  bool Used = false;  // the profile puts text on it
  bool Tested = false;

  CheckOutcome BusyOutcome = CheckOutcome::NotRun;
  Presence Answer = Presence::Answers;
  // With the busy flag stuck set: whether the address counter bits still
  // follow a set-address instruction (then D7 is the line at fault).
  bool CounterFollows = false;

  CheckOutcome ClockOutcome = CheckOutcome::NotRun;
  double ClearMicros = 0;  // clear display, measured through the busy flag
  double WriteMicros = 0;  // one data write
  double ClockKhz = 0;     // the oscillator frequency that follows

  MemoryCheck Ddram;
  MemoryCheck Cgram;
  CounterCheck Counter;

  LineFindings Lines;

  // Not used and not answering: no fault, the module has no such controller.
  bool NotUsed() const { return !Used && Answer == Presence::Floating; }
};

struct SelfTestResult {
  bool ReadBack = false;
  // Why nothing could be read back, where the link knows: it does not reach
  // its device (no port, no rights, no answer, lost on the way, held by
  // another program), or the port reads back its own latch. None where
  // read-back is simply off (not bidirectional, R/W not wired).
  std::optional<AccessFailure> NoReadBackBecause;
  bool Cancelled = false;
  std::array<ControllerResult, 2> Controllers;
  double Milliseconds = 0;

  // Neither controller answers: R/W or the port's direction switching.
  bool NoControllerAnswers() const;
  // The lines named by either controller, each once.
  LineFindings Lines() const;
  bool ModuleOk() const;
};

}  // namespace lcdbench
