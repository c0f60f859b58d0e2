// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of the simulated module, acting at its pins as on a real module:
// stuck or shorted data lines, an enable or R/W not connected, a slow or fast
// oscillator. Chosen on the command line as a comma-separated list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bus/Hd44780Instructions.h"

namespace lcdbench {

struct SimFaults {
  std::uint8_t StuckLow = 0;   // bit n: data line Dn reads and writes 0
  std::uint8_t StuckHigh = 0;  // bit n: data line Dn reads and writes 1
  // Data lines joined, two by two as listed; lines joined to each other
  // through any chain of pairs form one net (see bus/DataLineFaults.h).
  std::vector<std::pair<int, int>> Shorts;
  // Index 0: E1 (controller 1), index 1: E2 (controller 2) not connected.
  std::array<bool, 2> EnableMissing{};
  // R/W not connected: tied low, so the module always writes.
  bool ReadWriteMissing = false;
  // Oscillator frequency; it sets every execution time.
  int ClockKhz = hd44780::kNominalClockKhz;
  // A loose contact: each enable strobe is lost with this probability (the
  // controller sees neither its edge nor drives the lines), drawn from a
  // generator seeded with Seed, or at random without one.
  double FlakyRate = 0;
  std::optional<std::uint64_t> Seed;

  bool Any() const;
  // The levels on the data lines when `driven` is put on them.
  std::uint8_t AtPins(std::uint8_t driven) const;

  bool operator==(const SimFaults&) const = default;
};

// What is wrong with a fault list; the words for it are the caller's.
struct SimFaultError {
  enum class Problem {
    EmptyList,
    EmptyEntry,
    NoEquals,
    BadLineValue,   // d<N>= neither 0, 1 nor d<M>
    SameLine,       // d<N>=d<N>
    StuckBothWays,  // d<N>=0 and d<N>=1
    OnlyNone,       // e1, e2, rw take only "none"
    ClockUnit,      // clock= without khz
    ClockRange,
    FlakyRate,  // flaky= not a probability above 0 and at most 1
    SeedValue,  // seed= not a whole number
    UnknownName,
  };
  Problem What = Problem::EmptyList;
  std::string Entry;  // the entry as written, blanks trimmed
};

inline constexpr int kMinSimClockKhz = 10;
inline constexpr int kMaxSimClockKhz = 2000;

// The forms, each as spelled here: d<N>=0, d<N>=1 (N 0-7), d<N>=d<M>,
// e1=none, e2=none, rw=none, clock=<kHz>khz (10-2000), flaky=<rate>
// (0 < rate <= 1, e.g. 1e-4), seed=<n>. Entries are
// separated by commas; blanks around them are allowed. On bad text, nothing
// is returned and `error` says which entry and what is wrong.
std::optional<SimFaults> ParseSimFaults(std::string_view text, SimFaultError& error);

// The faults in the spelling ParseSimFaults takes, comma-separated; empty
// for a healthy module.
std::string FormatSimFaults(const SimFaults& faults);

}  // namespace lcdbench
