// SPDX-License-Identifier: GPL-3.0-or-later
// The pins of an HD44780 module as one wiring reaches them: RS, R/W, one E
// per controller and four (D4-D7) or eight data lines. A LineLink speaks the
// controllers' bus protocol over it; each wiring (I2C expander, GPIO lines)
// knows only how to move its pins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bus/AccessFailure.h"
#include "bus/Clock.h"

namespace lcdbench {

class ModuleLines {
 public:
  virtual ~ModuleLines() = default;

  // D0-D7 wired; otherwise D4-D7 only, and a byte travels as two nibbles.
  virtual bool EightBit() const = 0;
  // R/W reaches the module (otherwise it is tied to writing).
  virtual bool HasReadWrite() const = 0;
  // Controller `ctrl` has an enable line.
  virtual bool HasEnable(std::uint8_t ctrl) const = 0;

  // One byte into controller `ctrl` (which has an enable), RS selecting the
  // data register when `dataRegister`: one E pulse on an 8-bit wiring, two
  // (high nibble first) on a 4-bit one.
  virtual void WriteByte(bool dataRegister, std::uint8_t value, std::uint8_t ctrl) = 0;
  // One E pulse into the instruction register carrying DB7-DB4 = the high
  // nibble of `value` (DB3-DB0 likewise on an 8-bit wiring): the reset steps
  // of the 4-bit procedure.
  virtual void WriteNibble(std::uint8_t value, std::uint8_t ctrl) = 0;
  // One byte read from controller `ctrl` with R/W reading, the data lines
  // released first; two E pulses on a 4-bit wiring.
  virtual std::uint8_t ReadByte(bool dataRegister, std::uint8_t ctrl) = 0;

  // Whether the device is open and answering; false once it has failed.
  virtual bool Started() const = 0;
  // Why it is not; none when it is.
  virtual std::optional<AccessFailure> Failure() const = 0;
  // What the bytes go through: the device and its address.
  virtual AccessPoint Describe() const { return {}; }
  // Where the last strobe's enable fell, where the wiring knows it more
  // closely than the call that made it.
  virtual std::optional<StrobeWindow> LastStrobe() const { return std::nullopt; }
  // Where the last read took DB7 (the busy flag), likewise.
  virtual std::optional<StrobeWindow> LastFlagSample() const { return std::nullopt; }

  // The least time the wiring takes from the start of a byte to its first
  // falling enable (a bus that carries the bits): a ready wait may end that
  // much before the controller is ready.
  virtual Clock::Duration StrobeLead() const { return {}; }
};

}  // namespace lcdbench
