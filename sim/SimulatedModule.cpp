// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/SimulatedModule.h"

#include "bus/ParallelPortWiring.h"

namespace lcdbench {
namespace {

using lpt::kControlOffset;
using lpt::kExtendedControlOffset;
using lpt::RegisterAddress;

// Bits 7-6 of the control register are not wired and read back as 1.
constexpr std::uint8_t kUnusedControlBits = 0xC0;
constexpr std::uint8_t kUnmapped = 0xFF;
// Data lines that nothing drives read high.
constexpr std::uint8_t kFloating = 0xFF;

}  // namespace

SimulatedModule::SimulatedModule(Clock& clock, std::uint16_t baseAddress)
    : base_(baseAddress), controllers_{Hd44780(clock), Hd44780(clock)} {}

std::uint16_t SimulatedModule::BaseAddress() const {
  return base_;
}

void SimulatedModule::SetFaults(const SimFaults& faults) {
  faults_ = faults;
  random_.seed(faults.Seed ? *faults.Seed : std::random_device{}());
  strobeLost_ = {};
  for (Hd44780& controller : controllers_) {
    controller.SetClockKhz(faults.ClockKhz);
  }
  ++changes_;
}

const Hd44780& SimulatedModule::Controller(int index) const {
  return controllers_[index == 1 ? 1 : 0];
}

void SimulatedModule::PortWriteByte(std::uint16_t port, std::uint8_t value) {
  if (port == base_) {
    dataLatch_ = value;
  } else if (port == RegisterAddress(base_, kControlOffset)) {
    control_ = value & lpt::kUsedControlBits;
  } else if (port == RegisterAddress(base_, kExtendedControlOffset)) {
    extendedControl_ = value;
    return;
  } else {
    return;
  }
  DrivePins(RegisterPins());
}

std::uint8_t SimulatedModule::PortReadByte(std::uint16_t port) {
  if (port == base_) {
    return ReadData();
  }
  if (port == RegisterAddress(base_, kControlOffset)) {
    return control_ | kUnusedControlBits;
  }
  if (port == RegisterAddress(base_, kExtendedControlOffset)) {
    return extendedControl_;
  }
  return kUnmapped;
}

ModulePinLevels SimulatedModule::RegisterPins() const {
  // The port inverts the enables and RS; with the direction bit set it
  // drives no data line, so they float high.
  ModulePinLevels levels;
  levels.Rs = (control_ & lpt::kInstructionBit) == 0;
  levels.Rw = (control_ & lpt::kReadBit) != 0;
  levels.E0 = lpt::EnableHigh(control_, 0);
  levels.E1 = lpt::EnableHigh(control_, 1);
  levels.Data = (control_ & lpt::kInputDirectionBit) != 0 ? kFloating : dataLatch_;
  return levels;
}

void SimulatedModule::DrivePins(const ModulePinLevels& levels) {
  const ModulePinLevels previous = pins_;
  pins_ = levels;
  // RS and R/W as they stood while E was high. R/W not connected reads as
  // writing; the lines then carry what floats on them when nothing drives.
  const bool instruction = !previous.Rs;
  const bool read = previous.Rw && !faults_.ReadWriteMissing;
  const std::uint8_t lines = faults_.AtPins(previous.Data);
  const bool wasHigh[2] = {previous.E0, previous.E1};
  const bool isHigh[2] = {levels.E0, levels.E1};
  for (std::uint8_t i = 0; i < 2; ++i) {
    // A loose contact loses a strobe from its rising edge on, whatever
    // wiring drives the pins.
    if (!wasHigh[i] && isHigh[i] && faults_.FlakyRate > 0) {
      strobeLost_[i] = std::generate_canonical<double, 53>(random_) < faults_.FlakyRate;
      lostStrobes_[i] += strobeLost_[i] ? 1 : 0;
    }
    if (wasHigh[i] && !isHigh[i] && Reached(i)) {
      controllers_[i].FallingEdge(instruction, read, lines);
      if (!(read && instruction)) {
        ++changes_;
      }
    }
  }
}

std::uint8_t SimulatedModule::DataLines() const {
  const bool enabled[2] = {pins_.E0, pins_.E1};
  if (!pins_.Rw || (!enabled[0] && !enabled[1])) {
    return faults_.AtPins(pins_.Data);
  }
  // Two controllers driving at once: a line pulled low by either reads low.
  // A selected controller that cannot drive (its enable or R/W not
  // connected) leaves the lines as the wiring holds them.
  std::uint8_t value = pins_.Data;
  for (std::uint8_t i = 0; i < 2; ++i) {
    if (enabled[i] && Reached(i) && !faults_.ReadWriteMissing) {
      value &= controllers_[i].Output(!pins_.Rs);
    }
  }
  return faults_.AtPins(value);
}

std::uint8_t SimulatedModule::ReadData() const {
  // Only a port switched to input in byte mode sees what a controller drives;
  // otherwise it reads back its own latch, as a real port in standard mode
  // does, and so does a port that enables no controller.
  const bool byteMode = lpt::EcrMode(extendedControl_) == lpt::kEcrByteMode;
  if ((control_ & lpt::kInputDirectionBit) == 0 || !byteMode || (control_ & lpt::kReadBit) == 0 ||
      (!pins_.E0 && !pins_.E1)) {
    return faults_.AtPins(dataLatch_);
  }
  return DataLines();
}

}  // namespace lcdbench
