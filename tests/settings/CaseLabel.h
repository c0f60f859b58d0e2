// SPDX-License-Identifier: GPL-3.0-or-later
// Short labels for table cases: ctest names parameterised tests by the printed
// parameter, so it must be deterministic and free of characters that the
// test list or a shell would take apart.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace lcdbench::testing {

inline std::string CaseLabel(std::string_view text, std::size_t limit = 48) {
  std::string label;
  for (char c : text.substr(0, limit)) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
        std::string_view("_+-.$/=,").find(c) != std::string_view::npos) {
      label.push_back(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "_x%02X", u);
      label += hex;
    }
  }
  return label.empty() ? "empty" : label;
}

}  // namespace lcdbench::testing
