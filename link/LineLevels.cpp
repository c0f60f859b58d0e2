// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LineLevels.h"

namespace lcdbench {

// Casts 0-12 straight to enumerators, which holds only while ModuleLine has no gaps: D0 is 4, D7
// is 11 and Backlight 12.
std::array<ModuleLine, kModuleLineCount> AllModuleLines() {
  std::array<ModuleLine, kModuleLineCount> lines{};
  for (int i = 0; i < kModuleLineCount; ++i) {
    lines[static_cast<std::size_t>(i)] = static_cast<ModuleLine>(i);
  }
  return lines;
}

std::string_view ModuleLineName(ModuleLine line) {
  // Indexed by the enumerator's value, so the names must stay in the order of ModuleLine.
  static constexpr std::array<std::string_view, kModuleLineCount> kNames = {
      "RS", "RW", "E1", "E2", "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "BL"};
  return kNames[static_cast<std::size_t>(line)];
}

const SignalPin& PinOf(const LinkPins& pins, ModuleLine line) {
  switch (line) {
    case ModuleLine::Rs:
      return pins.Rs;
    case ModuleLine::ReadWrite:
      return pins.ReadWrite;
    case ModuleLine::Enable1:
      return pins.Enable[0];
    case ModuleLine::Enable2:
      return pins.Enable[1];
    case ModuleLine::Backlight:
      return pins.Backlight;
    default:
      // Takes every line not named above as a data line: D3 is 7, less 4 for D0, which gives
      // Data[3].
      return pins.Data[static_cast<std::size_t>(line) - static_cast<std::size_t>(ModuleLine::D0)];
  }
}

std::vector<ModuleLine> WiredLines(const LinkPins& pins) {
  std::vector<ModuleLine> wired;
  for (ModuleLine line : AllModuleLines()) {
    // Unwired lines are skipped without disturbing the order of the others.
    if (PinOf(pins, line).Wired()) {
      wired.push_back(line);
    }
  }
  return wired;
}

}  // namespace lcdbench
