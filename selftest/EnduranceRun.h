// SPDX-License-Identifier: GPL-3.0-or-later
// The endurance test: round after round, on every controller that answers,
// a clear display timed through the busy flag, all 80 DDRAM cells and all
// 64 CGRAM bytes written and read back with a pattern that changes every
// round, and the address counter checked after every byte. Runs in slices
// of a given time, so that a window stays responsive between them.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "bus/Clock.h"
#include "bus/DisplayLink.h"
#include "selftest/EnduranceResult.h"
#include "selftest/LineDiagnosis.h"

namespace lcdbench {

struct EnduranceSetup {
  DisplayLink& Link;
  Clock& Time;
  EndurancePlan Plan;
  // The controllers to test (bit c for controller c): those that answered.
  std::uint8_t Controllers = 0x03;
  // The function set that brings the interface back after an error: on a
  // 4-bit wiring a lost strobe leaves the nibbles out of step.
  std::uint8_t FunctionSet = 0x38;
  int DataLines = 8;
};

class EnduranceRun {
 public:
  explicit EnduranceRun(const EnduranceSetup& setup);

  // Works on for about `slice` (one byte more at most); false once the plan
  // is done. Never runs before the first call.
  bool RunFor(Clock::Duration slice);
  // The user ends the test; the result counts what has run.
  void Stop();
  bool Done() const { return done_; }
  const EnduranceResult& Result() const { return result_; }

 private:
  // One step of the current round: a clear, or one byte and its wait.
  void Step();
  void NextController();
  void Resync();
  void EndRound();
  bool LimitReached() const;
  // The wait for the controller's end of an operation; the status read
  // that shows it ready (busy flag, address counter), or nothing when the
  // flag stays set past `limit`.
  std::optional<std::uint8_t> Settle(Clock::Duration limit);
  void SpinUntil(Clock::Duration end);
  void SetAddress(std::uint8_t instruction);
  // After a write or read: the counter must have moved to `next`.
  void CheckCounter(const std::optional<std::uint8_t>& status, std::uint8_t next,
                    std::uint8_t addressInstruction);
  void Error(EnduranceError::Check where, std::uint8_t address, std::uint8_t written,
             std::uint8_t read);

  DisplayLink& link_;
  Clock& clock_;
  EnduranceSetup setup_;
  EnduranceResult result_;
  Clock::Duration start_{};
  bool started_ = false;
  bool done_ = false;
  int controller_ = -1;  // the controller of the round's current part
  int step_ = 0;
  bool errorInRound_ = false;
  bool errorSinceReset_ = false;
  int resyncs_ = 0;
  std::array<std::uint8_t, 2> dead_{};  // busy flag stuck: no more rounds
  // Per controller in this round: what was written and read, for naming lines.
  std::vector<ReadBackSample> samples_;
  std::vector<LineFindings> roundLines_;
  std::set<int> cellsThisRound_;
  std::set<int> cellsEveryRound_;
  bool linesEveryRound_ = true;
  long long failingCells_ = 0;  // added up over the rounds
};

}  // namespace lcdbench
