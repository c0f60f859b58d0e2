// SPDX-License-Identifier: GPL-3.0-or-later
// What a simulated controller holds for the glass: `length` characters of
// its display data from `address` on, along its address map.
#pragma once

#include <cstdint>
#include <string>

#include "sim/Hd44780.h"

namespace lcdbench {

inline std::string DdramText(const Hd44780& controller, std::uint8_t address, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += static_cast<char>(
        controller.Ddram()[controller.DdramIndex(static_cast<std::uint8_t>(address + i))]);
  }
  return text;
}

}  // namespace lcdbench
