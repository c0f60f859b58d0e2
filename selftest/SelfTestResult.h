// SPDX-License-Identifier: GPL-3.0-or-later
// What the self-test found, as plain values: per controller each check's
// outcome and figures, the data lines the evidence names, what the link
// could check and whether the display came back. What explains what is
// decided in selftest/Diagnosis; the words for people are made from both in
// ui/SelfTestReportText.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "bus/DataLineFaults.h"

namespace lcdbench {

enum class CheckOutcome {
  Ok,
  Failed,
  NotRun,
  NotMeasurable,  // ran, but what it reads back cannot give the figure
};

// How a controller answered the busy-flag check.
enum class Presence {
  Answers,          // busy set after an instruction, then cleared in time
  Floating,         // every read the same, whatever was sent: nothing drives the lines
  BusyNeverSet,     // the flag never read set
  BusyNeverClears,  // still set long after the slowest datasheet time
};

// Data lines named by the evidence (lines are shared by both controllers).
struct LineFindings {
  std::uint8_t StuckLow = 0;   // bit n: Dn hangs at 0
  std::uint8_t StuckHigh = 0;  // bit n: Dn hangs at 1
  // Lines that read alike: every pair of a net (D3, D4 and D5 joined give
  // three pairs), lower line first.
  LineShorts Shorts;

  bool Any() const { return StuckLow != 0 || StuckHigh != 0 || !Shorts.empty(); }
  // The lines named, stuck or shorted.
  std::uint8_t Named() const;
  // Adds what `other` names.
  void Merge(const LineFindings& other);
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
  // After a write at the end of the first line the counter went on in the
  // same line (0x28): the controller is in one-line mode.
  bool OneLine = false;
};

// Where the oscillator stands against the datasheet's 190-350 kHz.
enum class ClockRating {
  InRange,
  TooSlow,
  FarTooSlow,  // more than three times slower than the slowest part
  TooFast,
};

// Why the clock could not be measured.
enum class ClockProblem {
  None,
  BusyFlagUnusable,  // the flag never set or never cleared: nothing to time
  ClearLikeAWrite,   // a clear took as long as a 37 us instruction: it did not arrive as a clear
};

// Which of the two timings the figure is taken from.
enum class ClockSource {
  Clear,  // clear display, 1.52 ms at 270 kHz: the finer figure
  Home,   // return home, as long, where the clear did not arrive
  Write,  // the 37 us instructions, where the long ones did not come out right
};

struct ClockCheck {
  CheckOutcome Outcome = CheckOutcome::NotRun;
  ClockProblem Problem = ClockProblem::None;
  // The shortest of the clean measurements (a hold-up of the PC only
  // lengthens one), in microseconds, and how many were clean.
  double ClearMicros = 0;
  int Clears = 0;
  double WriteMicros = 0;
  int Writes = 0;
  // Return home, timed where the clear did not arrive; 0 when not.
  double HomeMicros = 0;
  // What each timing alone says, in whole kHz.
  int ClearKhz = 0;
  int WriteKhz = 0;
  // Whether the writes were long enough against one poll of the flag to be
  // compared, and whether they agree with the clears (a clear takes about
  // 41 writes).
  bool WriteResolved = false;
  bool Agree = true;
  ClockSource Source = ClockSource::Clear;
  // The figure believed, rounded as shown: the limits are compared with it.
  int Khz = 0;
  ClockRating Rating = ClockRating::InRange;
};

// How the controller took the function set, as far as it can be read back.
struct InterfaceCheck {
  // On an 8-bit wiring the controller answered only in 4-bit mode: the
  // checks ran on D4-D7, each byte as two nibbles.
  bool FourBitOnly = false;
};

struct ControllerResult {
  bool Used = false;  // the profile puts text on it
  bool Tested = false;

  CheckOutcome BusyOutcome = CheckOutcome::NotRun;
  Presence Answer = Presence::Answers;
  // With the busy flag stuck set: whether the address counter bits still
  // change with set-address instructions (then D7 is the line at fault,
  // over a 4-bit wiring too, where it also carries a counter bit).
  bool CounterFollows = false;
  // The first value the status gave. Floating: the one value every read
  // gave. ReadsConstant: every read of the checks gave this value too
  // (lines floating with some held low, or a controller that answers
  // nothing in any width).
  std::uint8_t FloatingLevel = 0xFF;
  bool ReadsConstant = false;

  ClockCheck Clock;
  MemoryCheck Ddram;
  MemoryCheck Cgram;
  CounterCheck Counter;
  InterfaceCheck Interface;

  LineFindings Lines;

  // Not used and not answering: no fault, the module has no such controller.
  bool NotUsed() const { return !Used && Answer == Presence::Floating; }
  // Every check passed.
  bool AllOk() const;
};

// What the link lets the test see.
struct LinkScope {
  int DataLines = 8;      // 4: D4-D7 only, D0-D3 not connected
  bool ReadWrite = true;  // R/W wired: without it nothing can be read back
  bool ReadBack = false;  // and read-back switched on
  // The slowest oscillator the link's waits covered before the test.
  int CoveredKhz = 0;
};

// Reading back what the restore wrote.
struct RestoreCheck {
  CheckOutcome Outcome = CheckOutcome::NotRun;
  int CellsChecked = 0;
  int Errors = 0;
  // The first cell that read wrong.
  int Controller = 0;
  bool InCgram = false;
  std::uint8_t Address = 0;
  std::uint8_t Expected = 0;
  std::uint8_t Read = 0;
  // Used controllers that did not answer and were not read back: bit c.
  std::uint8_t NotChecked = 0;
  // The waits of the link were stretched for a module this slow (kHz), for
  // the restore and the rest of the session; 0 when they needed no change.
  int WaitsStretchedForKhz = 0;
};

struct SelfTestResult {
  bool ReadBack = false;
  bool Cancelled = false;
  LinkScope Scope;
  // The function set the test sent.
  std::uint8_t FunctionSet = 0;
  std::array<ControllerResult, 2> Controllers;
  RestoreCheck Restore;
  double Milliseconds = 0;

  // Neither controller answers: nothing drives the lines.
  bool NoControllerAnswers() const;
  // The lines named by either controller, each once.
  LineFindings Lines() const;
  // The data lines the checks could see: D0-D7, or D4-D7 on a 4-bit link or
  // where a controller answered only in 4-bit mode.
  std::uint8_t LinesChecked() const;
  bool ModuleOk() const;
};

}  // namespace lcdbench
