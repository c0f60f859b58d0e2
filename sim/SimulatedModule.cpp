#include "sim/SimulatedModule.h"

namespace lcdbench {
namespace {

constexpr std::uint16_t kControlOffset = 2;
constexpr std::uint16_t kExtendedControlOffset = 0x402;

// Control register: the port inverts bits 0, 1 and 3 on their pins.
constexpr std::uint8_t kEnable0 = 0x01;         // E of controller 0 high when 0
constexpr std::uint8_t kInstruction = 0x02;     // 1: instruction register
constexpr std::uint8_t kRead = 0x04;            // 1: R/W reads
constexpr std::uint8_t kEnable1 = 0x08;         // E of controller 1 high when 0
constexpr std::uint8_t kInputDirection = 0x20;  // 1: data lines are inputs
constexpr std::uint8_t kControlBits = 0x2F;
constexpr std::uint8_t kUnusedControlBits = 0xC0;

constexpr std::uint8_t kEcrModeMask = 0xE0;
constexpr std::uint8_t kEcrByteMode = 0x20;
constexpr std::uint8_t kUnmapped = 0xFF;
// Data lines that nothing drives read high.
constexpr std::uint8_t kFloating = 0xFF;

bool EnableHigh(std::uint8_t control, int index) {
  return (control & (index == 0 ? kEnable0 : kEnable1)) == 0;
}

}  // namespace

SimulatedModule::SimulatedModule(Clock& clock, std::uint16_t baseAddress)
    : base_(baseAddress), controllers_{Hd44780(clock), Hd44780(clock)} {}

void SimulatedModule::SetBaseAddress(std::uint16_t baseAddress) {
  base_ = baseAddress;
}

std::uint16_t SimulatedModule::BaseAddress() const {
  return base_;
}

void SimulatedModule::SetFaults(const SimFaults& faults) {
  faults_ = faults;
  for (Hd44780& controller : controllers_) {
    controller.SetClockKhz(faults.ClockKhz);
  }
}

const Hd44780& SimulatedModule::Controller(int index) const {
  return controllers_[index == 1 ? 1 : 0];
}

void SimulatedModule::PortWriteByte(std::uint16_t port, std::uint8_t value) {
  if (port == base_) {
    dataLatch_ = value;
  } else if (port == static_cast<std::uint16_t>(base_ + kControlOffset)) {
    WriteControl(value);
  } else if (port == static_cast<std::uint16_t>(base_ + kExtendedControlOffset)) {
    extendedControl_ = value;
  }
}

std::uint8_t SimulatedModule::PortReadByte(std::uint16_t port) {
  if (port == base_) {
    return ReadData();
  }
  if (port == static_cast<std::uint16_t>(base_ + kControlOffset)) {
    return control_ | kUnusedControlBits;
  }
  if (port == static_cast<std::uint16_t>(base_ + kExtendedControlOffset)) {
    return extendedControl_;
  }
  return kUnmapped;
}

void SimulatedModule::WriteControl(std::uint8_t value) {
  const std::uint8_t previous = control_;
  control_ = value & kControlBits;
  // RS and R/W as they stood while E was high. R/W not connected reads as
  // writing; the lines then carry what floats on them when the port is input.
  const bool instruction = (previous & kInstruction) != 0;
  const bool read = (previous & kRead) != 0 && !faults_.ReadWriteMissing;
  const bool portDrives = (previous & kInputDirection) == 0;
  const std::uint8_t lines = faults_.AtPins(portDrives ? dataLatch_ : kFloating);
  for (int i = 0; i < 2; ++i) {
    if (EnableHigh(previous, i) && !EnableHigh(control_, i) && !faults_.EnableMissing[i]) {
      controllers_[i].FallingEdge(instruction, read, lines);
    }
  }
}

std::uint8_t SimulatedModule::ReadData() {
  // Only a port switched to input in byte mode sees what a controller drives;
  // otherwise it reads back its own latch, as a real port in standard mode.
  const bool byteMode = (extendedControl_ & kEcrModeMask) == kEcrByteMode;
  if ((control_ & kInputDirection) == 0 || !byteMode || (control_ & kRead) == 0) {
    return faults_.AtPins(dataLatch_);
  }
  const bool instruction = (control_ & kInstruction) != 0;
  bool selected = false;
  // Two controllers driving at once: a line pulled low by either reads low.
  // A selected controller that cannot drive (its enable or R/W not
  // connected) leaves the lines floating high.
  std::uint8_t value = kFloating;
  for (int i = 0; i < 2; ++i) {
    if (EnableHigh(control_, i)) {
      selected = true;
      if (!faults_.EnableMissing[i] && !faults_.ReadWriteMissing) {
        value &= controllers_[i].Output(instruction);
      }
    }
  }
  return faults_.AtPins(selected ? value : dataLatch_);
}

}  // namespace lcdbench
