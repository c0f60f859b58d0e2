// SPDX-License-Identifier: GPL-3.0-or-later
// What an endurance test found, as plain values: rounds, bytes, the errors
// per controller with the first and the last, a log of every error with its
// time, and whether the errors came steadily (a line at fault) or now and
// then (a contact). The words are made in ui/.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "bus/Clock.h"

namespace lcdbench {

// How long an endurance test runs.
struct EndurancePlan {
  enum class Limit { Off, Rounds, Duration, UntilStopped };
  Limit Until = Limit::Off;
  int Rounds = 0;                 // for Limit::Rounds
  Clock::Duration Duration{};     // for Limit::Duration
  std::uint64_t PatternSeed = 1;  // the pseudo-random pattern of every fifth round

  bool Enabled() const { return Until != Limit::Off; }
};

struct EnduranceError {
  enum class Check { BusyFlag, Ddram, Cgram, AddressCounter };
  Clock::Duration At{};  // since the endurance test began
  int Round = 0;         // counted from 1
  std::uint8_t Controller = 0;
  Check Where = Check::Ddram;
  // The cell, or for the address counter the address it should have held.
  std::uint8_t Address = 0;
  std::uint8_t Written = 0;  // what was written, or the counter expected
  std::uint8_t Read = 0;

  bool operator==(const EnduranceError&) const = default;
};

// Whether errors came in every round the same way (a stuck or shorted
// line, a dead cell) or now and then (a loose contact, a bad cable).
enum class ErrorPattern { None, Steady, Sporadic, OneRound };

struct EnduranceResult {
  // The errors a log keeps; more are only counted.
  static constexpr std::size_t kLogLimit = 1000;

  EndurancePlan Plan;
  int Rounds = 0;  // finished rounds
  int RoundsWithErrors = 0;
  long long BytesWritten = 0;  // instructions and data bytes sent
  long long BytesRead = 0;     // data bytes read back and compared
  std::array<bool, 2> Tested{};
  std::array<long long, 2> Errors{};
  std::optional<EnduranceError> First;
  std::optional<EnduranceError> Last;
  std::vector<EnduranceError> Log;
  long long LogDropped = 0;
  Clock::Duration Elapsed{};
  // Ended by the user before its limit (a test until stopped always is).
  bool Stopped = false;
  ErrorPattern Pattern = ErrorPattern::None;

  long long TotalErrors() const { return Errors[0] + Errors[1]; }
  // Errors per byte read back; 0 before any.
  double ErrorRate() const;
  double Seconds() const { return std::chrono::duration<double>(Elapsed).count(); }
};

}  // namespace lcdbench
