#include "sim/ModuleConnector.h"

#include "sim/SimulatedModule.h"

namespace lcdbench {
namespace {

constexpr std::uint16_t kControlOffset = 2;
constexpr std::uint16_t kExtendedControlOffset = 0x402;
// Control register levels: the port inverts the enables (bits 0 and 3) and
// RS (bit 1 set selects the instruction register).
constexpr std::uint8_t kEnable0Low = 0x01;
constexpr std::uint8_t kInstruction = 0x02;
constexpr std::uint8_t kRead = 0x04;
constexpr std::uint8_t kEnable1Low = 0x08;
constexpr std::uint8_t kInputDirection = 0x20;
// Byte mode in the extended control register, so that the register file
// passes the controllers' output through.
constexpr std::uint8_t kByteMode = 0x35;

}  // namespace

ModuleConnector::ModuleConnector(SimulatedModule& module) : module_(&module) {
  module_->PortWriteByte(static_cast<std::uint16_t>(module_->BaseAddress() + kExtendedControlOffset),
                         kByteMode);
}

void ModuleConnector::Drive(const ModulePinLevels& levels) {
  const std::uint16_t base = module_->BaseAddress();
  std::uint8_t control = 0;
  if (!levels.E0) {
    control |= kEnable0Low;
  }
  if (!levels.Rs) {
    control |= kInstruction;
  }
  if (levels.Rw) {
    control |= kRead | kInputDirection;
  }
  if (!levels.E1) {
    control |= kEnable1Low;
  }
  module_->PortWriteByte(base, levels.Data);
  module_->PortWriteByte(static_cast<std::uint16_t>(base + kControlOffset), control);
}

std::uint8_t ModuleConnector::DataLines() {
  return module_->PortReadByte(module_->BaseAddress());
}

}  // namespace lcdbench
