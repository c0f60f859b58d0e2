// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window says when controllers kept their busy flag set for
// the whole 5 s limit during a command: which ones, and what to check.
#pragma once

#include <QString>
#include <cstdint>

namespace lcdbench {

// `silent`: bit c for controller c, as DisplayLink::SilentControllers gives
// it. Empty when no controller is named.
QString SilentControllersText(std::uint8_t silent);

}  // namespace lcdbench
