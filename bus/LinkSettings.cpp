// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/LinkSettings.h"

#include <algorithm>

#include "bus/HexText.h"
#include "bus/LinkText.h"
#include "bus/i2c/Pcf8574Lines.h"

namespace lcdbench {
namespace {

// Checks link settings, tells whether two links clash over hardware and builds the simulated
// defaults. LinkSettingsProblem hands over by Kind to a check that returns the first problem it
// meets, so a later test may count on the earlier ones having passed. GpioLinesUsed gathers the
// lines a GPIO link occupies, without the optional ones that are not wired, and feeds both the
// duplicate test and the overlap test. Nothing here opens a device or keeps state between calls.
std::vector<int> GpioLinesUsed(const GpioLinkSettings& gpio) {
  std::vector<int> used = gpio.Data;
  used.push_back(gpio.Rs);
  used.push_back(gpio.E);
  for (int optional : {gpio.SecondEnable, gpio.Rw}) {
    if (optional != kNoPin) {
      used.push_back(optional);
    }
  }
  return used;
}

std::optional<LinkError> I2cProblem(const I2cLinkSettings& i2c) {
  if (i2c.Adapter.empty()) {
    return LinkError{LinkProblem::I2cNeedsBusAndAddress, {}};
  }
  if (!IsPcf8574Address(i2c.Address)) {
    return LinkError{LinkProblem::NotAnExpanderAddress, HexText(i2c.Address)};
  }
  // The range is tested before Valid() so that a pin such as 9 is reported with its number, while
  // a pin of 0-7 that the wiring refuses gives SecondEnableNotFree.
  const int e2 = i2c.Wiring.SecondEnable;
  if (e2 != kNoPin && (e2 < 0 || e2 > 7)) {
    return LinkError{LinkProblem::ExpanderPinOutOfRange, std::to_string(e2)};
  }
  if (!i2c.Wiring.Valid()) {
    return LinkError{LinkProblem::SecondEnableNotFree, {}};
  }
  return std::nullopt;
}

std::optional<LinkError> GpioProblem(const GpioLinkSettings& gpio) {
  if (gpio.Chip.empty()) {
    return LinkError{LinkProblem::GpioNeedsChip, {}};
  }
  if (gpio.Data.size() != 4 && gpio.Data.size() != 8) {
    return LinkError{LinkProblem::DataLineCount, FormatLineList(gpio.Data)};
  }
  std::vector<int> used = GpioLinesUsed(gpio);
  for (int line : used) {
    if (line < 0 || line > kMaxGpioLine) {
      return LinkError{LinkProblem::LineNotANumber, std::to_string(line)};
    }
  }
  // `used` is a copy, so sorting does not disturb Data, whose order says which line carries which
  // bit. Equal lines end up side by side: the defaults with SecondEnable 3 give 0, 1, 2, 3, 3, 4,
  // 5.
  std::sort(used.begin(), used.end());
  if (std::adjacent_find(used.begin(), used.end()) != used.end()) {
    return LinkError{LinkProblem::GpioLineTwice, {}};
  }
  return std::nullopt;
}

}  // namespace

std::optional<LinkError> LinkSettingsProblem(const LinkSettings& settings) {
  switch (settings.Kind) {
    case LinkKind::I2c:
      return I2cProblem(settings.I2c);
    case LinkKind::Gpio:
      return GpioProblem(settings.Gpio);
    case LinkKind::ParallelPort:
      break;
  }
  return std::nullopt;
}

bool TakeTheSameDevice(const LinkSettings& a, const LinkSettings& b) {
  if (a.Kind != b.Kind || a.Simulated || b.Simulated) {
    return false;
  }
  switch (a.Kind) {
    case LinkKind::I2c:
      return a.I2c.Adapter == b.I2c.Adapter && a.I2c.Address == b.I2c.Address;
    case LinkKind::Gpio: {
      if (a.Gpio.Chip != b.Gpio.Chip) {
        return false;
      }
      const std::vector<int> linesA = GpioLinesUsed(a.Gpio);
      const std::vector<int> linesB = GpioLinesUsed(b.Gpio);
      return std::any_of(linesA.begin(), linesA.end(), [&linesB](int line) {
        return std::find(linesB.begin(), linesB.end(), line) != linesB.end();
      });
    }
    case LinkKind::ParallelPort:
      // LinkSettings holds no base address, so two real parallel links count as the same device.
      return true;
  }
  return false;
}

bool NamesSimulatedDevice(const LinkSettings& settings) {
  switch (settings.Kind) {
    case LinkKind::I2c:
      return settings.I2c.Adapter == SimulatedI2cLink().I2c.Adapter;
    case LinkKind::Gpio:
      return settings.Gpio.Chip == SimulatedGpioLink(false).Gpio.Chip;
    case LinkKind::ParallelPort:
      break;
  }
  return false;
}

LinkSettings SimulatedI2cLink() {
  LinkSettings settings;
  settings.Kind = LinkKind::I2c;
  settings.Simulated = true;
  settings.I2c.Adapter = "/dev/i2c-sim";
  settings.I2c.Address = 0x27;
  settings.I2c.Wiring.SecondEnable = settings.I2c.Wiring.Map.Backlight;
  return settings;
}

LinkSettings SimulatedGpioLink(bool eightBit) {
  LinkSettings settings;
  settings.Kind = LinkKind::Gpio;
  settings.Simulated = true;
  settings.Gpio.Chip = "gpiochip-sim";
  settings.Gpio.Rs = 0;
  settings.Gpio.Rw = 1;
  settings.Gpio.E = 2;
  settings.Gpio.SecondEnable = 3;
  settings.Gpio.Data =
      eightBit ? std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11} : std::vector<int>{8, 9, 10, 11};
  return settings;
}

}  // namespace lcdbench
