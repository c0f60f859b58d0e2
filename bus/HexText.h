// SPDX-License-Identifier: GPL-3.0-or-later
// A number as the datasheets and the port addresses are written for people:
// "0x" and upper-case digits, at least `digits` of them ("0x27", "0x378").
#pragma once

#include <cstdio>
#include <string>

namespace lcdbench {

inline std::string HexText(unsigned value, int digits = 2) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

}  // namespace lcdbench
