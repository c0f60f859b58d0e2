// SPDX-License-Identifier: GPL-3.0-or-later
// The link to the module in the settings file, under keys of [COMMON]:
//   LINK            LPT, I2C or GPIO; without it the parallel port
//   I2CBUS          the i2c-dev adapter, /dev/i2c-1 by default
//   I2CADDRESS      the expander's address (0x20-0x27, 0x38-0x3F), 0x27
//   I2CPINMAP       a known pin map by name, standard by default
//   I2CENABLE2      the expander pin of the second enable (0-7), or none
//   I2CBACKLIGHT, I2CBACKLIGHTLOW, I2CREADBACK   booleans (1, 0, 1)
//   GPIOCHIP, GPIORS, GPIOE, GPIOE2, GPIORW      chip and line numbers
//                                                (E2, RW: none when absent)
//   GPIODATA        four (D4-D7) or eight (D0-D7) line numbers, "4,17,27,22"
//   GPIOREADBACK    boolean (1)
// A file without LINK is a parallel-port file, read and written as ever.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "bus/LinkSettings.h"

namespace lcdbench {

// Why a key's value does not fit; ui/LinkProblemText words it.
enum class LinkKeyReason {
  UnknownKind,           // LINK is none of LPT, I2C, GPIO
  NoDevice,              // I2CBUS is empty
  NotAnExpanderAddress,  // I2CADDRESS
  NoChip,                // GPIOCHIP is empty
  Missing,               // a line GPIO cannot do without
  NotABoolean,           // a flag that is no integer
  NotANumber,            // a line or pin that is no integer
  BadOption,             // the value does not fit the link: Option says why
};

// The one bad key of [COMMON], its value as written, and why.
struct LinkKeyProblem {
  std::string Key;
  std::string Value;
  LinkKeyReason Why = LinkKeyReason::BadOption;
  LinkError Option;  // for BadOption
};

struct LinkSettingsRead {
  LinkSettings Settings;  // the parallel port when a value was bad
  std::optional<LinkKeyProblem> Problem;
};

LinkSettingsRead LoadLinkSettings(const std::filesystem::path& file);

// Writes LINK and the keys of the chosen link; the keys of the other kind
// stay as they are. Throws SettingsWriteError.
void SaveLinkSettings(const std::filesystem::path& file, const LinkSettings& settings);

}  // namespace lcdbench
