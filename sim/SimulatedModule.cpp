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
    WriteControl(value);
  } else if (port == RegisterAddress(base_, kExtendedControlOffset)) {
    extendedControl_ = value;
  }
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

void SimulatedModule::WriteControl(std::uint8_t value) {
  const std::uint8_t previous = control_;
  control_ = value & lpt::kUsedControlBits;
  // RS and R/W as they stood while E was high. R/W not connected reads as
  // writing; the lines then carry what floats on them when the port is input.
  const bool instruction = (previous & lpt::kInstructionBit) != 0;
  const bool read = (previous & lpt::kReadBit) != 0 && !faults_.ReadWriteMissing;
  const bool portDrives = (previous & lpt::kInputDirectionBit) == 0;
  const std::uint8_t lines = faults_.AtPins(portDrives ? dataLatch_ : kFloating);
  for (std::uint8_t i = 0; i < 2; ++i) {
    const bool rising = !lpt::EnableHigh(previous, i) && lpt::EnableHigh(control_, i);
    if (rising && faults_.FlakyRate > 0) {
      strobeLost_[i] = std::generate_canonical<double, 53>(random_) < faults_.FlakyRate;
      lostStrobes_[i] += strobeLost_[i] ? 1 : 0;
    }
    if (lpt::EnableHigh(previous, i) && !lpt::EnableHigh(control_, i) && Reached(i)) {
      controllers_[i].FallingEdge(instruction, read, lines);
      if (!(read && instruction)) {
        ++changes_;
      }
    }
  }
}

std::uint8_t SimulatedModule::ReadData() {
  // Only a port switched to input in byte mode sees what a controller drives;
  // otherwise it reads back its own latch, as a real port in standard mode.
  const bool byteMode = lpt::EcrMode(extendedControl_) == lpt::kEcrByteMode;
  if ((control_ & lpt::kInputDirectionBit) == 0 || !byteMode || (control_ & lpt::kReadBit) == 0) {
    return faults_.AtPins(dataLatch_);
  }
  const bool instruction = (control_ & lpt::kInstructionBit) != 0;
  bool selected = false;
  // Two controllers driving at once: a line pulled low by either reads low.
  // A selected controller that cannot drive (its enable or R/W not
  // connected) leaves the lines floating high.
  std::uint8_t value = kFloating;
  for (std::uint8_t i = 0; i < 2; ++i) {
    if (lpt::EnableHigh(control_, i)) {
      selected = true;
      if (Reached(i) && !faults_.ReadWriteMissing) {
        value &= controllers_[i].Output(instruction);
      }
    }
  }
  return faults_.AtPins(selected ? value : dataLatch_);
}

}  // namespace lcdbench
