// SPDX-License-Identifier: GPL-3.0-or-later
// What every backend answers to a read while it has no port access (none
// chosen, access refused, the device gone): "ready", 0x00, the busy flag
// clear. A port that cannot be reached holds no busy flag, and 0xFF (what an
// open bus reads) would make the ready wait spend its full 5 s limit before
// every byte: a text transfer would stand the window still for minutes while
// nothing reaches any display.
#pragma once

#include <cstdint>

namespace lcdbench {

inline constexpr std::uint8_t kNoAccessRead = 0x00;

}  // namespace lcdbench
