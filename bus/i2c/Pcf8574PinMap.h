// SPDX-License-Identifier: GPL-3.0-or-later
// How a PCF8574 backpack ties the expander's pins P0-P7 to the module: the
// maps sold, by name, and the choices a user adds to one (a second enable,
// the backlight and its polarity).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "bus/ModulePins.h"

namespace lcdbench {

inline constexpr int kNoPin = -1;

struct Pcf8574PinMap {
  std::string_view Name;
  std::uint8_t Rs;
  std::uint8_t Rw;
  std::uint8_t E;
  std::uint8_t Backlight;
  std::array<std::uint8_t, 4> Data;  // the pins of D4, D5, D6, D7
};

// The known maps; the first is the common one (P0 RS, P1 R/W, P2 E,
// P3 backlight, P4-P7 D4-D7).
std::span<const Pcf8574PinMap> KnownPcf8574PinMaps();
// A known map by name, without regard to case; nullptr for none.
const Pcf8574PinMap* FindPcf8574PinMap(std::string_view name);

struct Pcf8574Wiring {
  Pcf8574PinMap Map = KnownPcf8574PinMaps().front();
  // The pin of E for a second controller; kNoPin when there is none. It may
  // take the backlight pin, which then carries no backlight.
  int SecondEnable = kNoPin;
  bool BacklightOn = true;
  bool BacklightActiveLow = false;

  // Whether SecondEnable is a pin of the expander that RS, R/W, E and the
  // data lines leave free.
  bool Valid() const;
  // The expander pins of every signal (D4-D7 only), with the module header's
  // pins beside them, where a backpack sits.
  LinkPins Pins() const;
};

}  // namespace lcdbench
