// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SignalPulses.h"

#include <cstdio>

#include "bus/Hd44780Instructions.h"

namespace lcdbench {
namespace {

// The data lines' value, D0 in bit 0; `known` false where one of them is
// neither 0 nor 1.
std::uint8_t DataValue(const LineLevels& levels, int first, bool& known) {
  std::uint8_t value = 0;
  known = true;
  // On four lines `first` is 4, so bits 3-0 stay 0 and D4-D7 keep their places in bits 4-7. A line
  // that is neither 0 nor 1 clears `known` and counts as 0 in the value.
  for (int bit = first; bit < 8; ++bit) {
    const LineLevel level = levels.Get(DataLine(bit));
    if (level != LineLevel::Low && level != LineLevel::High) {
      known = false;
    }
    if (level == LineLevel::High) {
      value = static_cast<std::uint8_t>(value | 1u << bit);
    }
  }
  return value;
}

std::string Hex(std::uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

std::string Character(std::uint8_t value) {
  // 0x20 to 0x7E are the printable ASCII characters; a code outside them is shown as a number.
  if (value >= 0x20 && value < 0x7F) {
    return std::string("'") + static_cast<char>(value) + "'";
  }
  return Hex(value);
}

}  // namespace

// Both enables are followed separately, so one sample can end two pulses; `count` packs them from
// the front of `ended`, E1 before E2. The levels are stored only while E is high, so at the fall
// Complete() still sees the last high sample and not the one in which E is already low.
int PulseFinder::Take(const LineSample& sample, std::array<SignalPulse, 2>& ended) {
  int count = 0;
  for (int ctrl = 0; ctrl < 2; ++ctrl) {
    Controller& controller = controllers_[static_cast<std::size_t>(ctrl)];
    const bool high = sample.Levels.High(EnableLine(ctrl));
    if (high && !controller.High) {
      controller.Rise = sample.At;
    }
    if (!high && controller.High) {
      SignalPulse& pulse = ended[static_cast<std::size_t>(count++)];
      pulse = SignalPulse{};
      pulse.Controller = ctrl;
      pulse.Rise = controller.Rise;
      pulse.Fall = sample.At;
      Complete(controller, pulse);
    }
    if (high) {
      controller.During = sample.Levels;
    }
    controller.High = high;
  }
  return count;
}

void PulseFinder::Complete(Controller& controller, SignalPulse& pulse) const {
  const LineLevels& levels = controller.During;
  pulse.Read = levels.High(ModuleLine::ReadWrite);
  pulse.DataRegister = levels.High(ModuleLine::Rs);
  // On four lines `value` has its nibble in bits 7-4, whichever half of the byte it is.
  const std::uint8_t value = DataValue(levels, fourLines_ ? 4 : 0, pulse.Known);
  if (!fourLines_) {
    pulse.Value = value;
    return;
  }
  if (!controller.FourBit) {
    // 8-bit mode on four lines: D0-D3 are not wired and read as 0.
    pulse.Value = value;
  } else if (!controller.HaveHigh) {
    controller.HaveHigh = true;
    controller.HighNibble = value;
    pulse.Piece = SignalPulse::Part::HighNibble;
    pulse.Value = value;
    // Half a byte cannot be a function set, so the mode stays as it is. It therefore changes only
    // after a whole byte, when no high nibble is waiting.
    return;
  } else {
    controller.HaveHigh = false;
    pulse.Piece = SignalPulse::Part::LowNibble;
    // The second nibble also came in on D4-D7 and moves down: 0x30, then 0x80, gives 0x30 | 0x08 =
    // 0x38.
    pulse.Value = static_cast<std::uint8_t>(controller.HighNibble | value >> 4);
  }
  // The reset sequence 3, 3, 3, 2 from a fresh 4-bit state: the first two pulses join to 0x33,
  // which selects 8-bit mode; the third is a whole 0x30 and keeps it; the last, 0x20, selects
  // 4-bit mode again with no nibble pending.
  const bool functionSet =
      !pulse.Read && !pulse.DataRegister && (pulse.Value & 0xE0) == hd44780::kFunctionSet;
  if (functionSet) {
    controller.FourBit = (pulse.Value & hd44780::kEightBitInterface) == 0;
  }
}

std::string PulseLabel(const SignalPulse& pulse) {
  if (!pulse.Known) {
    return "?";
  }
  // This comes before the read and register checks, since half a byte gives neither a character
  // nor a full status.
  if (pulse.Piece == SignalPulse::Part::HighNibble) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%X_", pulse.Value >> 4);
    return text;
  }
  if (pulse.Read) {
    if (pulse.DataRegister) {
      return "gelesen " + Character(pulse.Value);
    }
    char text[24];
    std::snprintf(text, sizeof text, "BF=%d AC=0x%02X", (pulse.Value & hd44780::kBusyFlag) ? 1 : 0,
                  pulse.Value & hd44780::kAddressCounterBits);
    return text;
  }
  if (pulse.DataRegister) {
    return Character(pulse.Value);
  }
  const char* name = InstructionName(pulse.Value);
  return *name == '\0' ? Hex(pulse.Value) : Hex(pulse.Value) + " " + name;
}

// The highest set bit decides which instruction it is, so the tests must run from bit 7 down: 0x38
// also has bits 4 and 3 set, but bit 5 is met first and makes it a function set. Only 0x00 gets
// the empty name.
const char* InstructionName(std::uint8_t value) {
  using namespace hd44780;
  if (value & kSetDdramAddress) {
    return "Set DDRAM address";
  }
  if (value & kSetCgramAddress) {
    return "Set CGRAM address";
  }
  if (value & kFunctionSet) {
    return "Function set";
  }
  if (value & kCursorOrDisplayShift) {
    return "Cursor/display shift";
  }
  if (value & kDisplayControl) {
    return "Display on/off control";
  }
  if (value & kEntryModeSet) {
    return "Entry mode set";
  }
  if (value & kReturnHome) {
    return "Return home";
  }
  if (value & kClearDisplay) {
    return "Clear display";
  }
  return "";
}

}  // namespace lcdbench
