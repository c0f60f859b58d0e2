// SPDX-License-Identifier: GPL-3.0-or-later
// "Pin-Belegung erkennen": which known pin map a backpack has, found by
// trying each one - the 4-bit reset, a test pattern written into DDRAM and
// read back - and taking the first that reads back. Needs R/W wired, as
// every known map has it. Safe on the PCF8574: its pins only pull up weakly
// where written high, so a wrong guess drives nothing against the module.
// The pattern overwrites the first four cells of the first line.
#pragma once

#include <cstdint>
#include <optional>

#include "bus/i2c/Pcf8574PinMap.h"

namespace lcdbench {

class LineLink;
class Pcf8574Lines;

// The map found, left set on `lines` (with the second enable kept where it
// is free under that map); none found: the wiring as it was.
std::optional<Pcf8574PinMap> DetectPcf8574PinMap(Pcf8574Lines& lines, LineLink& link,
                                                 std::uint8_t functionSet);

}  // namespace lcdbench
