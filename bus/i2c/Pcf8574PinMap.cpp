// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/i2c/Pcf8574PinMap.h"

#include <algorithm>
#include <cctype>

namespace lcdbench {
namespace {

// The backpacks on sale wire their pins in one of these ways; the names say
// where RS and E sit.
constexpr std::array<Pcf8574PinMap, 3> kKnownMaps = {{
    {"standard", 0, 1, 2, 3, {4, 5, 6, 7}},
    {"e4-rs6", 6, 5, 4, 7, {0, 1, 2, 3}},
    {"rs4-e6", 4, 5, 6, 7, {0, 1, 2, 3}},
}};

bool SameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal would otherwise read past a shorter b. The
  // casts matter because std::tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::span<const Pcf8574PinMap> KnownPcf8574PinMaps() {
  return kKnownMaps;
}

// The pointer refers to the static table, so it stays valid and must not be freed.
const Pcf8574PinMap* FindPcf8574PinMap(std::string_view name) {
  for (const Pcf8574PinMap& map : kKnownMaps) {
    if (SameName(map.Name, name)) {
      return &map;
    }
  }
  return nullptr;
}

bool Pcf8574Wiring::Valid() const {
  if (SecondEnable == kNoPin) {
    return true;
  }
  if (SecondEnable < 0 || SecondEnable > 7) {
    return false;
  }
  // The backlight pin is left out of the test on purpose, since a second enable may take it. With
  // the standard map, 3 is valid and 2, already E, is not.
  const auto pin = static_cast<std::uint8_t>(SecondEnable);
  return pin != Map.Rs && pin != Map.Rw && pin != Map.E &&
         std::find(Map.Data.begin(), Map.Data.end(), pin) == Map.Data.end();
}

LinkPins Pcf8574Wiring::Pins() const {
  const auto pin = [](int number, int modulePin) {
    return number == kNoPin ? SignalPin{} : SignalPin{PinPlace::Expander, number, modulePin};
  };
  LinkPins pins;
  pins.Rs = pin(Map.Rs, module_header::kRs);
  pins.ReadWrite = pin(Map.Rw, module_header::kReadWrite);
  pins.Enable[0] = pin(Map.E, module_header::kEnable);
  pins.Enable[1] = pin(SecondEnable, -1);
  // Data[0] to Data[3] fill slots 4 to 7; slots 0 to 3 keep their default.
  for (int i = 0; i < 4; ++i) {
    pins.Data[static_cast<std::size_t>(4 + i)] =
        pin(Map.Data[static_cast<std::size_t>(i)], module_header::DataPin(4 + i));
  }
  // A pin shared with the second enable is listed only as that enable.
  if (SecondEnable != Map.Backlight) {
    pins.Backlight = pin(Map.Backlight, -1);
  }
  return pins;
}

}  // namespace lcdbench
