// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a Value Change Dump (IEEE 1364) of the module's lines, as
// GTKWave, PulseView and sigrok-cli read it: one 1-bit wire per line under
// the scope "lcd", named as ModuleLineName() says, times in steps of
// 100 ns: finer than any access of a real link takes, and coarse enough that
// a tool which samples the file (PulseView, sigrok-cli at 10 MHz) copes with
// minutes of it. The values are 0, 1, z (nobody drives the line) and x (not
// known yet). Times only rise: a change within the step of the one before
// (the simulated module answers that fast) is written a step after it, so
// that no pulse is lost.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/LineLevels.h"

namespace lcdbench {

class VcdText {
 public:
  static constexpr std::chrono::nanoseconds kStep{100};

  // The header declaring `lines`, with `comment` in it, and every line's
  // value at time 0: not known.
  void Header(std::string& out, std::span<const ModuleLine> lines, std::string_view comment);
  // The declared lines whose level differs from the last written, at `at`
  // after the start.
  void Changes(std::string& out, Clock::Duration at, const LineLevels& levels);
  // A time with no change, when it is later than the last written: where
  // the recording stands (a reader sees the last change come to an end).
  void Until(std::string& out, Clock::Duration at);
  // A comment among the changes; `text` must not hold "$end".
  static void Comment(std::string& out, std::string_view text);

  bool HeaderWritten() const { return headerWritten_; }
  // Whether `line` has a wire in the header.
  bool Declared(ModuleLine line) const;

 private:
  std::vector<std::pair<ModuleLine, char>> wires_;  // line and its identifier
  LineLevels written_;
  std::int64_t time_ = 0;  // in steps
  bool headerWritten_ = false;
};

}  // namespace lcdbench
