// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/i2c/Pcf8574PinMapDetection.h"

#include <array>

#include "bus/Hd44780Instructions.h"
#include "bus/i2c/Pcf8574Lines.h"
#include "bus/lines/LineLink.h"

namespace lcdbench {
namespace {

// Both nibbles in both polarities, so that no swapped or stuck line reads
// back by chance.
constexpr std::array<std::uint8_t, 4> kPattern = {0x5A, 0xA5, 0x0F, 0xC3};
constexpr std::uint8_t kFirstCell = hd44780::kSetDdramAddress | 0x00;
constexpr std::uint8_t kEntryIncrement = hd44780::kEntryModeSet | hd44780::kEntryIncrement;

bool PatternReadsBack(Pcf8574Lines& lines, LineLink& link, std::uint8_t functionSet) {
  link.InitialiseInterface(functionSet);
  link.WaitMs(1);
  // A wrong guess may have strobed anything into the controller before:
  // count upwards from a known cell. Each step waits a millisecond, far
  // beyond any execution time, so no busy flag is needed.
  for (std::uint8_t instruction : {kEntryIncrement, kFirstCell}) {
    link.PutCommand(instruction, 0);
    link.WaitMs(1);
  }
  for (std::uint8_t value : kPattern) {
    lines.WriteByte(true, value, 0);
    link.WaitMs(1);
  }
  link.PutCommand(kFirstCell, 0);
  link.WaitMs(1);
  for (std::uint8_t value : kPattern) {
    const std::uint8_t read = lines.ReadByte(true, 0);
    link.WaitMs(1);
    if (read != value) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<Pcf8574PinMap> DetectPcf8574PinMap(Pcf8574Lines& lines, LineLink& link,
                                                 std::uint8_t functionSet) {
  const Pcf8574Wiring original = lines.Wiring();
  for (const Pcf8574PinMap& map : KnownPcf8574PinMaps()) {
    if (!lines.Started()) {
      break;
    }
    Pcf8574Wiring trial = original;
    trial.Map = map;
    if (!trial.Valid()) {
      trial.SecondEnable = kNoPin;
    }
    lines.SetWiring(trial);
    if (PatternReadsBack(lines, link, functionSet)) {
      return map;
    }
  }
  lines.SetWiring(original);
  return std::nullopt;
}

}  // namespace lcdbench
