// SPDX-License-Identifier: GPL-3.0-or-later
// One position of a profile's tables as the display-type editor's cell
// writes it: the controller, a colon and the address in hex ("1:4F").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lcdbench {

// "1:4F": the address with two upper-case hex digits.
std::string PositionCellText(std::uint8_t controller, std::uint8_t address);
// A cell as typed: blanks around the parts, "0x" before the address allowed;
// a controller up to 255 and an address up to two hex digits. No value for
// anything else.
std::optional<std::pair<std::uint8_t, std::uint8_t>> ParsePositionCell(std::string_view text);

}  // namespace lcdbench
