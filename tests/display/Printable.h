// SPDX-License-Identifier: GPL-3.0-or-later
// Readable, stable test names for byte strings: printable ASCII as it is,
// every other byte as <XX>.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace lcdbench {

inline std::string Printable(std::string_view bytes) {
  if (bytes.empty()) {
    return "(empty)";
  }
  std::string text;
  for (char ch : bytes) {
    const auto byte = static_cast<std::uint8_t>(ch);
    if (byte >= 0x20 && byte < 0x7F) {
      text.push_back(ch);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", byte);
      text += hex;
    }
  }
  return text;
}

}  // namespace lcdbench
