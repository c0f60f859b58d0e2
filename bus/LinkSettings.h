// SPDX-License-Identifier: GPL-3.0-or-later
// Which link reaches the module, and its settings, as one value: the
// parallel port (whose own settings stay with the bus), an I2C backpack or
// GPIO lines, real or simulated. The values come from the command line
// (bus/LinkText), the link dialog and the settings file alike, and every one
// of them is checked by the one validator below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bus/i2c/Pcf8574PinMap.h"

namespace lcdbench {

enum class LinkKind { ParallelPort, I2c, Gpio };

struct I2cLinkSettings {
  std::string Adapter = "/dev/i2c-1";
  std::uint16_t Address = 0x27;
  Pcf8574Wiring Wiring;
  bool ReadBack = true;  // the busy flag through R/W
};

struct GpioLinkSettings {
  std::string Chip = "gpiochip0";
  int Rs = 0;
  int E = 1;
  int SecondEnable = kNoPin;
  int Rw = kNoPin;                       // not wired: R/W tied to writing
  std::vector<int> Data = {2, 3, 4, 5};  // D4-D7, or D0-D7
  bool ReadBack = true;
};

// The highest GPIO line number taken.
inline constexpr int kMaxGpioLine = 1023;

struct LinkSettings {
  LinkKind Kind = LinkKind::ParallelPort;
  bool Simulated = false;
  I2cLinkSettings I2c;
  GpioLinkSettings Gpio;
};

// Why a link, or one of its options, does not fit. The words for people are
// in ui/LinkProblemText.
enum class LinkProblem {
  UnknownKind,               // Text: the kind before the first colon
  UnknownSimulation,         // Text: the word after "sim:"
  I2cNeedsBusAndAddress,     //
  NotAnExpanderAddress,      // Text: the address as given
  GpioNeedsChip,             //
  UnknownPinMap,             // Text: the map's name as given
  ExpanderPinOutOfRange,     // Text: the value of e2
  DataLineNotANumber,        // Text: the value of d
  DataLineCount,             // Text: the value of d
  UnknownOption,             // Text: the whole option "key=value"
  ParallelPortHasNoOptions,  //
  SecondEnableNotFree,       // the pin map uses the second enable's pin
  GpioLineTwice,             //
  LineNotANumber,            // Text: the line as given
};

struct LinkError {
  LinkProblem What = LinkProblem::UnknownOption;
  std::string Text;  // the part that does not fit, where the problem names one
};

// Whether the settings can be used as they stand: a bus and an expander
// address, a pin for the second enable that the map leaves free; a chip,
// line numbers in range, four or eight data lines, no line twice.
std::optional<LinkError> LinkSettingsProblem(const LinkSettings& settings);

// Whether two links take the same device: the same expander on the same
// adapter, or a line of the same GPIO chip. Simulated links take none.
bool TakeTheSameDevice(const LinkSettings& a, const LinkSettings& b);

// Whether the settings name the simulated device ("/dev/i2c-sim",
// "gpiochip-sim"), which exists nowhere else: such a link is simulated,
// whether it came from --port, the dialog or the settings file.
bool NamesSimulatedDevice(const LinkSettings& settings);

// The simulated links' defaults: the common map with the second enable on
// the backlight pin, so that a two-controller module shows whole; GPIO
// lines numbered from 0.
LinkSettings SimulatedI2cLink();
LinkSettings SimulatedGpioLink(bool eightBit);

}  // namespace lcdbench
