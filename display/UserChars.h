// SPDX-License-Identifier: GPL-3.0-or-later
// The eight user-defined 5x8 characters: character c occupies bytes
// 8c ... 8c + 7, one per pixel row from the top; bit 4 is the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace lcdbench {

inline constexpr int kUserCharCount = 8;
inline constexpr int kUserCharRows = 8;
using UserCharSet = std::array<std::uint8_t, kUserCharCount * kUserCharRows>;

}  // namespace lcdbench
