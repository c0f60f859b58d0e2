// SPDX-License-Identifier: GPL-3.0-or-later
// How the parallel port is reached, as --port names it: ppdev when it can be
// claimed and the simulated module otherwise (auto), only ppdev, direct I/O,
// or only the simulated module.
#pragma once

#include <optional>
#include <string_view>

namespace lcdbench {

enum class PortOption { Auto, Ppdev, Direct, Sim };

// "auto", "ppdev", "direct" or "sim"; anything else gives no value.
std::optional<PortOption> ParsePortOption(std::string_view name);
// The names ParsePortOption takes, for messages and help.
const char* PortOptionNames();

}  // namespace lcdbench
