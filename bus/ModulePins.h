// SPDX-License-Identifier: GPL-3.0-or-later
// Where a link's wiring puts each signal of the module: RS, R/W, the two
// enables, DB0-DB7 and the backlight, each on a pin of the link's own
// connector (a D-Sub pin of the parallel port, an expander pin P0-P7, a GPIO
// line) and, where the wiring fixes it, the module's pin beside it. The
// words that send a person to a wire (ui/) are made from this, and so can a
// picture of the lines.
#pragma once

#include <array>

namespace lcdbench {

// Pins of the usual HD44780 module header (14 or 16 pins, one controller):
// VSS 1, VDD 2, V0 3, RS 4, R/W 5, E 6, DB0-DB7 7-14, backlight 15 and 16.
namespace module_header {
inline constexpr int kRs = 4;
inline constexpr int kReadWrite = 5;
inline constexpr int kEnable = 6;
constexpr int DataPin(int line) {
  return 7 + line;
}
}  // namespace module_header

// The link's connector a signal is wired to.
enum class PinPlace {
  None,          // not wired
  ParallelPort,  // a pin of the D-Sub connector
  Expander,      // P0-P7 of an I2C expander
  GpioLine,      // a line of a GPIO chip
};

struct SignalPin {
  PinPlace Place = PinPlace::None;
  int Number = -1;     // the D-Sub pin, the expander pin, the GPIO line
  int ModulePin = -1;  // the module's header pin, where the wiring fixes it

  bool Wired() const { return Place != PinPlace::None; }
  bool operator==(const SignalPin&) const = default;
};

struct LinkPins {
  SignalPin Rs;
  SignalPin ReadWrite;
  std::array<SignalPin, 2> Enable;  // of controller 0 and 1
  std::array<SignalPin, 8> Data;    // DB0-DB7
  SignalPin Backlight;

  bool operator==(const LinkPins&) const = default;
};

}  // namespace lcdbench
