// SPDX-License-Identifier: GPL-3.0-or-later
// The trace's shortening: a run of identical consecutive groups of entries
// (a busy-flag poll of any link, the self-test's status reads, any group
// that repeats exactly and asks the module something) is kept as its first
// three groups, a count of the groups left out and the time they took, and
// the run's last group. Every other entry passes as it came, so every byte
// sent and every change of what the module answers still shows, and a
// module that never answers cannot fill the disk.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "bus/Clock.h"

namespace lcdbench {

// One line of the trace before it is written: its time and what happened,
// as a key that is equal for equal accesses whatever their time.
struct TraceEntry {
  Clock::Duration At{};
  std::string Key;
  bool Read = false;  // the entry asks the module (a read)
};

class RepeatedGroups {
 public:
  class Output {
   public:
    virtual ~Output() = default;
    virtual void Write(const TraceEntry& entry) = 0;
    // `groups` identical groups were left out; the first of them began
    // `span` before the group that follows this line.
    virtual void Omitted(long groups, Clock::Duration span) = 0;
  };

  // The longest group recognised; a poll is a few accesses long.
  static constexpr std::size_t kLongestGroup = 32;
  static constexpr long kGroupsShown = 3;

  explicit RepeatedGroups(Output& output) : output_(&output) {}

  void Take(TraceEntry entry);
  // Everything held back goes out; a run does not go on past this.
  void Flush();

 private:
  // Not in a run: the entry goes out, and may complete the third group.
  void TakeFree(TraceEntry entry);
  void EndRun();
  void Forget();

  Output* output_;
  // The entries written lately, the newest last, up to kLongestGroup + 1.
  std::vector<TraceEntry> recent_;
  // matches_[k]: how many entries in a row equal the one k before them.
  std::array<std::size_t, kLongestGroup + 1> matches_{};

  bool inRun_ = false;
  std::vector<TraceEntry> group_;     // the run's group, as first seen
  std::vector<TraceEntry> pending_;   // what of the next group has come so far
  std::vector<TraceEntry> held_;      // the run's latest group, not yet written
  long omitted_ = 0;                  // groups of the run left out so far
  Clock::Duration firstOmittedAt_{};  // when the first of them began
};

}  // namespace lcdbench
