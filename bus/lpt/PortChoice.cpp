// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/lpt/PortChoice.h"

namespace lcdbench {

// Maps port option names to enum values by exact, case-sensitive comparison, so "Auto" gives no
// value; the name list below is kept by hand and must follow these comparisons.
std::optional<PortOption> ParsePortOption(std::string_view name) {
  if (name == "auto") {
    return PortOption::Auto;
  }
  if (name == "ppdev") {
    return PortOption::Ppdev;
  }
  if (name == "direct") {
    return PortOption::Direct;
  }
  if (name == "sim") {
    return PortOption::Sim;
  }
  return std::nullopt;
}

const char* PortOptionNames() {
  return "auto, ppdev, direct, sim";
}

}  // namespace lcdbench
