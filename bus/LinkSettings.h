// SPDX-License-Identifier: GPL-3.0-or-later
// Which link reaches the module, and its settings, as one value: the
// parallel port (whose own settings stay with the bus), an I2C backpack or
// GPIO lines, real or simulated. Written and read as the text of the --port
// option:
//   i2c:ADAPTER:ADDRESS[:map=NAME][:e2=PIN|none][:backlight=on|off]
//       [:polarity=high|low][:readback=on|off]
//   gpio:CHIP:rs=N:e=N[:e2=N][:rw=N]:d=N,N,N,N[,N,N,N,N][:readback=on|off]
//   sim:i2c[:option...], sim:gpio4, sim:gpio8
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

struct LinkSettings {
  LinkKind Kind = LinkKind::ParallelPort;
  bool Simulated = false;
  I2cLinkSettings I2c;
  GpioLinkSettings Gpio;
};

// Why a link text, or one of its options, does not fit. The words for
// people are in ui/LinkProblemText.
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
};

struct LinkError {
  LinkProblem What = LinkProblem::UnknownOption;
  std::string Text;  // the part that does not fit, where the problem names one
};

// A --port value naming a link (it holds a colon), or why it does not.
struct LinkParse {
  std::optional<LinkSettings> Settings;
  LinkError Error;  // when there are no settings
};
LinkParse ParseLinkText(std::string_view text);
// One "key=value" option of the link's kind (as after the fixed fields of
// the text) applied to `settings`; false, with `error` set, when it does not
// fit.
bool ApplyLinkOption(std::string_view option, LinkSettings& settings, LinkError& error);
// Whether the settings can be used as they stand (a free pin for the second
// enable, no GPIO line twice); otherwise what is wrong.
std::optional<LinkProblem> LinkSettingsProblem(const LinkSettings& settings);
// The text ParseLinkText reads back to the same settings.
std::string FormatLinkText(const LinkSettings& settings);

// The simulated links' defaults: the common map with the second enable on
// the backlight pin, so that a two-controller module shows whole; GPIO
// lines numbered from 0.
LinkSettings SimulatedI2cLink();
LinkSettings SimulatedGpioLink(bool eightBit);

}  // namespace lcdbench
