// SPDX-License-Identifier: GPL-3.0-or-later
// How a link's settings wire the module, as the trace says it before the
// link opens: the same pins its description gives once it is open.
#pragma once

#include <cstdint>

#include "bus/LinkSettings.h"
#include "bus/TraceEvents.h"

namespace lcdbench {

// The wiring of the link `settings` name; `portBase` is the parallel port's.
LinkWiringEvent WiringFor(const LinkSettings& settings, std::uint16_t portBase);

}  // namespace lcdbench
