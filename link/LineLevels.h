// SPDX-License-Identifier: GPL-3.0-or-later
// The module's lines as a picture of them sees them (a value change dump,
// the "Signalverlauf" window): RS, R/W, the two enables, D0-D7 and the
// backlight, each low, high, released (nobody drives it) or not known yet.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "bus/Clock.h"
#include "bus/ModulePins.h"

namespace lcdbench {

enum class ModuleLine : std::uint8_t {
  Rs,
  ReadWrite,
  Enable1,  // of controller 0
  Enable2,  // of controller 1
  D0,       // D1-D7 follow
  Backlight = 12,
};
inline constexpr int kModuleLineCount = 13;

constexpr ModuleLine DataLine(int bit) {
  return static_cast<ModuleLine>(static_cast<int>(ModuleLine::D0) + bit);
}
constexpr ModuleLine EnableLine(int ctrl) {
  return ctrl == 0 ? ModuleLine::Enable1 : ModuleLine::Enable2;
}

// Every line, in the order the pictures show them.
std::array<ModuleLine, kModuleLineCount> AllModuleLines();
// The line's name in a picture: "RS", "RW", "E1", "E2", "D0" ... "D7", "BL".
std::string_view ModuleLineName(ModuleLine line);
// The module's pin of the link's connector `pins` gives for the line.
const SignalPin& PinOf(const LinkPins& pins, ModuleLine line);
// The lines the wiring connects, in the order the pictures show them.
std::vector<ModuleLine> WiredLines(const LinkPins& pins);

enum class LineLevel : std::uint8_t {
  Unknown,  // nothing seen yet
  Low,
  High,
  Released,  // driven by nobody (an input on both sides)
};

constexpr LineLevel LevelOf(bool high) {
  return high ? LineLevel::High : LineLevel::Low;
}

// The level of every line, two bits each.
class LineLevels {
 public:
  LineLevel Get(ModuleLine line) const {
    return static_cast<LineLevel>((bits_ >> Shift(line)) & 3u);
  }
  void Set(ModuleLine line, LineLevel level) {
    bits_ = (bits_ & ~(3u << Shift(line))) | (static_cast<std::uint32_t>(level) << Shift(line));
  }
  bool High(ModuleLine line) const { return Get(line) == LineLevel::High; }
  std::uint32_t Packed() const { return bits_; }
  static LineLevels FromPacked(std::uint32_t bits) {
    LineLevels levels;
    levels.bits_ = bits;
    return levels;
  }
  bool operator==(const LineLevels&) const = default;

 private:
  static unsigned Shift(ModuleLine line) { return 2u * static_cast<unsigned>(line); }

  std::uint32_t bits_ = 0;  // every line Unknown
};

// The lines as they stood after one access of the link.
struct LineSample {
  Clock::Duration At{};
  LineLevels Levels;
  bool Read = false;  // the access asked the module something
};

}  // namespace lcdbench
