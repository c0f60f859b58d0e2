// SPDX-License-Identifier: GPL-3.0-or-later
// The ready wait's limits, shared by every link, and the record of the
// controllers that did not answer within them: a controller whose busy flag
// is still set at the limit is given up on for the rest of the command, so
// that it costs the limit once, not before every byte.
#pragma once

#include <chrono>
#include <cstdint>

namespace lcdbench {

// The longest a link waits for one controller's busy flag to clear.
inline constexpr std::chrono::seconds kReadyWaitLimit{5};
// The wait before a byte where the busy flag is not read (the parallel
// port without "Bidirektional", or a controller given up on).
inline constexpr std::int32_t kFixedReadyWaitMs = 3;

// Controllers 0 and 1 as bits: bit c for controller c.
class SilentControllerRecord {
 public:
  // A new command: every controller is asked again.
  void Clear() { silent_ = 0; }
  void Mark(std::uint8_t controllers) { silent_ |= static_cast<std::uint8_t>(controllers & 0x03); }
  void MarkController(std::uint8_t ctrl) { Mark(Bit(ctrl)); }
  bool IsSilent(std::uint8_t ctrl) const { return (silent_ & Bit(ctrl)) != 0; }
  std::uint8_t Bits() const { return silent_; }

  // Bit c for controller c (0 or 1); 0 for any other number.
  static constexpr std::uint8_t Bit(std::uint8_t ctrl) {
    return ctrl <= 1 ? static_cast<std::uint8_t>(1u << ctrl) : 0;
  }

 private:
  std::uint8_t silent_ = 0;
};

}  // namespace lcdbench
