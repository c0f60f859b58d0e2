// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/SimulatedGpioChip.h"

#include <cerrno>

namespace lcdbench {

// Keeps a table of the requested lines and, after each successful change, turns the whole table
// into one set of levels for the module, which finds the enable edges by comparing it with the set
// before. Reading goes the other way: an input line wired to a data pin is looked up in the
// module's data lines. The chip has to be opened before a line is requested, and a line requested
// before it can be set, turned or read. Failures come back as negative errno values and change
// neither the table nor the pins.
SimulatedGpioChip::SimulatedGpioChip(SimulatedModule& module, GpioLinkSettings wiring)
    : module_(&module), wiring_(std::move(wiring)) {}

int SimulatedGpioChip::OpenChip(const std::string& name) {
  ++calls_;
  if (FailWith != 0) {
    return -FailWith;
  }
  if (name != wiring_.Chip) {
    return -ENOENT;
  }
  open_ = true;
  return 0;
}

int SimulatedGpioChip::RequestOutput(int line, int value) {
  ++calls_;
  if (FailWith != 0) {
    return -FailWith;
  }
  // A line can be requested once until CloseChip empties the table; a second request leaves its
  // level alone.
  if (!open_ || lines_.count(line) != 0) {
    return -EBUSY;
  }
  lines_[line] = Line{true, value != 0};
  Apply();
  return 0;
}

int SimulatedGpioChip::SetDirection(int line, bool output, int value) {
  ++calls_;
  if (FailWith != 0) {
    return -FailWith;
  }
  const auto found = lines_.find(line);
  if (found == lines_.end()) {
    return -EINVAL;
  }
  found->second.output = output;
  // Turning a line into an input ignores `value`. Turning it back sets direction and level before
  // Apply, so the module never sees the old level driven in between.
  if (output) {
    found->second.level = value != 0;
  }
  Apply();
  return 0;
}

int SimulatedGpioChip::SetValue(int line, int value) {
  ++calls_;
  if (FailWith != 0) {
    return -FailWith;
  }
  const auto found = lines_.find(line);
  if (found == lines_.end() || !found->second.output) {
    return -EINVAL;
  }
  found->second.level = value != 0;
  Apply();
  return 0;
}

int SimulatedGpioChip::GetValue(int line) {
  ++calls_;
  if (FailWith != 0) {
    return -FailWith;
  }
  const auto found = lines_.find(line);
  if (found == lines_.end()) {
    return -EINVAL;
  }
  // An output reads back the level set on it, whatever the module does with that pin.
  if (found->second.output) {
    return found->second.level ? 1 : 0;
  }
  const std::uint8_t data = module_->DataLines();
  // With four data lines the first one is DB4, so wiring_.Data[2] reads bit 4 + 2 = 6.
  const int first = wiring_.Data.size() == 8 ? 0 : 4;
  for (std::size_t i = 0; i < wiring_.Data.size(); ++i) {
    if (wiring_.Data[i] == line) {
      return (data >> (first + i)) & 1;
    }
  }
  return 1;  // an input that nothing drives floats high
}

// Forgets the lines without calling Apply, so the module keeps its last pin levels until a line is
// requested again.
void SimulatedGpioChip::CloseChip() {
  ++calls_;
  lines_.clear();
  open_ = false;
}

bool SimulatedGpioChip::Level(int line) const {
  if (line == kNoPin) {
    return false;
  }
  const auto found = lines_.find(line);
  // A line not requested or turned into an input drives nothing; RS, R/W
  // and the enables then count as low.
  if (found == lines_.end() || !found->second.output) {
    return false;
  }
  return found->second.level;
}

// Rebuilds all pins from the table on each call. The module clocks a byte with the levels from
// before the enable fell, so data and RS must be set in earlier calls.
void SimulatedGpioChip::Apply() {
  ModulePinLevels levels;
  levels.Rs = Level(wiring_.Rs);
  levels.Rw = Level(wiring_.Rw);
  levels.E0 = Level(wiring_.E);
  levels.E1 = Level(wiring_.SecondEnable);
  const bool eightBit = wiring_.Data.size() == 8;
  levels.Data = eightBit ? 0x00 : 0x0F;  // unwired DB3-DB0 held high by the controller
  const int first = eightBit ? 0 : 4;
  for (std::size_t i = 0; i < wiring_.Data.size(); ++i) {
    const auto found = lines_.find(wiring_.Data[i]);
    // Unlike in Level, a data line that is not requested or is an input counts as high, because it
    // is released. With four lines wired and only the first and last high, the byte is 0x0F | 0x10
    // | 0x80 = 0x9F.
    const bool high = found == lines_.end() || !found->second.output || found->second.level;
    if (high) {
      levels.Data |= static_cast<std::uint8_t>(1u << (first + i));
    }
  }
  module_->DrivePins(levels);
}

}  // namespace lcdbench
