// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a parallel port switched to input still reads back its own data
// latch: a port the BIOS left in SPP mode ignores the direction bit, so what
// it reads is what it last wrote, never a controller's output. Two different
// values are written with the direction bit set, and both read back.
#pragma once

#include <cstdint>

namespace lcdbench {

inline constexpr std::uint8_t kLatchProbeA = 0x55;
inline constexpr std::uint8_t kLatchProbeB = 0xAA;

// `write` and `read` reach the data register of a port already switched to
// input, with no enable raised (nothing drives the lines but the port).
template <typename Write, typename Read>
bool ReadsOwnLatch(Write&& write, Read&& read) {
  write(kLatchProbeA);
  const std::uint8_t first = read();
  write(kLatchProbeB);
  const std::uint8_t second = read();
  return first == kLatchProbeA && second == kLatchProbeB;
}

}  // namespace lcdbench
