// SPDX-License-Identifier: GPL-3.0-or-later
// The enable pulses in the module's lines, and what each carried: found as
// the samples come, as a controller sees them. On a wiring with four data
// lines a controller in 4-bit mode takes a byte in two pulses, high nibble
// first; a function set switches its mode, so the reset sequence (3, 3, 3,
// 2) brings the count of nibbles back in step whatever it was, as on the
// real part. The value is taken from the last sample while E is high: a
// write is latched as E falls, a read is driven until then.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "bus/Clock.h"
#include "link/LineLevels.h"

namespace lcdbench {

struct SignalPulse {
  enum class Part : std::uint8_t {
    Byte,        // a whole byte in one pulse
    HighNibble,  // the first of two: Value holds it in bits 7-4
    LowNibble,   // the second of two: Value holds the whole byte
  };
  int Controller = 0;  // 0: E1, 1: E2
  Clock::Duration Rise{};
  Clock::Duration Fall{};
  bool Read = false;          // R/W high: the module answered
  bool DataRegister = false;  // RS high
  bool Known = true;          // every data line was 0 or 1
  Part Piece = Part::Byte;
  std::uint8_t Value = 0;
};

class PulseFinder {
 public:
  // `dataLines`: 8, or 4 (D4-D7).
  void SetDataLines(int dataLines) { fourLines_ = dataLines == 4; }
  // The lines after the next access; the pulses that ended with it (an
  // enable fell), in `ended`: none, one, or both controllers' at once.
  int Take(const LineSample& sample, std::array<SignalPulse, 2>& ended);

 private:
  struct Controller {
    bool High = false;
    Clock::Duration Rise{};
    LineLevels During;  // the last sample while E was high
    bool FourBit = true;
    bool HaveHigh = false;
    std::uint8_t HighNibble = 0;
  };
  void Complete(Controller& controller, SignalPulse& pulse) const;

  bool fourLines_ = false;
  std::array<Controller, 2> controllers_;
};

// What a pulse carried, in a line: "0x38 Function set", "'K'", "0x3_" for
// a high nibble, "BF=1 AC=0x05" for a status read, "gelesen 'K'" for data
// read back, "?" where a data line was neither 0 nor 1.
std::string PulseLabel(const SignalPulse& pulse);
// The HD44780 instruction `value` is, by the datasheet's name.
const char* InstructionName(std::uint8_t value);

}  // namespace lcdbench
