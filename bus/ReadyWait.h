// SPDX-License-Identifier: GPL-3.0-or-later
// The ready wait's limits, shared by every link, and the record of the
// controllers that did not answer within them: a controller whose busy flag
// is still set at the limit is given up on for the rest of the command, so
// that it costs the limit once, not before every byte; in the commands after
// it, it is waited for only briefly, until its busy flag clears again.
#pragma once

#include <chrono>
#include <cstdint>

namespace lcdbench {

// The longest a link waits for one controller's busy flag to clear.
inline constexpr std::chrono::seconds kReadyWaitLimit{5};
// The limit for a controller that did not answer in an earlier command and
// has not answered since: longer than a working controller ever needs (a
// clear takes 41 ms at 10 kHz), short enough that the window does not stand
// still for the full limit on every command to a dead one.
inline constexpr std::chrono::milliseconds kKnownSilentWaitLimit{100};
// The wait before a byte where the busy flag is not read (the parallel
// port without "Bidirektional", or a controller given up on).
inline constexpr std::int32_t kFixedReadyWaitMs = 3;

// Controllers 0 and 1 as bits: bit c for controller c.
class SilentControllerRecord {
 public:
  // A new command: every controller is asked again; one that did not answer
  // in the command before (and not since) only up to the short limit.
  void Clear() {
    knownSilent_ |= silent_;
    silent_ = 0;
  }
  void Mark(std::uint8_t controllers) { silent_ |= static_cast<std::uint8_t>(controllers & 0x03); }
  void MarkController(std::uint8_t ctrl) { Mark(Bit(ctrl)); }
  // Its busy flag cleared within the limit: the full limit holds again.
  void Answered(std::uint8_t ctrl) { knownSilent_ &= static_cast<std::uint8_t>(~Bit(ctrl)); }
  bool IsSilent(std::uint8_t ctrl) const { return (silent_ & Bit(ctrl)) != 0; }
  std::uint8_t Bits() const { return silent_; }
  // How long the busy flag of `ctrl` is waited for in this command; after it,
  // how long a controller named in Bits() was waited for.
  std::chrono::milliseconds WaitLimit(std::uint8_t ctrl) const {
    return (knownSilent_ & Bit(ctrl)) != 0 ? kKnownSilentWaitLimit : kReadyWaitLimit;
  }

  // Bit c for controller c (0 or 1); 0 for any other number.
  static constexpr std::uint8_t Bit(std::uint8_t ctrl) {
    return ctrl <= 1 ? static_cast<std::uint8_t>(1u << ctrl) : 0;
  }

 private:
  std::uint8_t silent_ = 0;       // timed out (or marked) since the command began
  std::uint8_t knownSilent_ = 0;  // silent in an earlier command, no answer since
};

}  // namespace lcdbench
