// SPDX-License-Identifier: GPL-3.0-or-later
// The port the module hangs on, as the settings file, the port dialog and the
// bus hold it: a plain value handed between them.
#pragma once

#include <cstdint>

#include "bus/ParallelPortWiring.h"

namespace lcdbench {

struct PortSettings {
  // Base I/O address: data register at base, control at base + 2,
  // extended control at base + 0x402.
  std::uint16_t LptAddress = lpt::kDefaultBase;
  // true: readiness from the busy flag; false: a fixed 3 ms delay.
  bool LptBidir = false;

  bool operator==(const PortSettings&) const = default;
};

}  // namespace lcdbench
