// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/ModuleConnector.h"

#include "bus/ParallelPortWiring.h"
#include "sim/SimulatedModule.h"

namespace lcdbench {
namespace {

using namespace lpt;

// The extended control register in byte mode, so that the register file
// passes the controllers' output through.
constexpr std::uint8_t kByteModeEcr = WithEcrMode(0x15, kEcrByteMode);

}  // namespace

ModuleConnector::ModuleConnector(SimulatedModule& module) : module_(&module) {
  module_->PortWriteByte(RegisterAddress(module_->BaseAddress(), kExtendedControlOffset),
                         kByteModeEcr);
}

void ModuleConnector::Drive(const ModulePinLevels& levels) {
  const std::uint16_t base = module_->BaseAddress();
  // The port inverts the enables and RS; the data lines turn to input
  // whenever R/W reads, so that a controller may drive them.
  std::uint8_t control = 0;
  if (!levels.E0) {
    control |= kEnable0Bit;
  }
  if (!levels.Rs) {
    control |= kInstructionBit;
  }
  if (levels.Rw) {
    control |= kReadBit | kInputDirectionBit;
  }
  if (!levels.E1) {
    control |= kEnable1Bit;
  }
  module_->PortWriteByte(RegisterAddress(base, kDataOffset), levels.Data);
  module_->PortWriteByte(RegisterAddress(base, kControlOffset), control);
}

std::uint8_t ModuleConnector::DataLines() {
  return module_->PortReadByte(RegisterAddress(module_->BaseAddress(), kDataOffset));
}

}  // namespace lcdbench
