// SPDX-License-Identifier: GPL-3.0-or-later
// The connector of the simulated module, for wirings other than the
// parallel port: sets the levels of RS, R/W, both enables and DB7-DB0 on the
// module's pins, and reads what the data lines carry. Every link's simulated
// counterpart drives the same module (the same two HD44780 models) through
// it, by way of the module's port register file.
#pragma once

#include <cstdint>

namespace lcdbench {

class SimulatedModule;

struct ModulePinLevels {
  bool Rs = false;  // high: data register
  bool Rw = false;  // high: reading
  bool E0 = false;
  bool E1 = false;
  std::uint8_t Data = 0xFF;  // DB7-DB0
};

class ModuleConnector {
 public:
  explicit ModuleConnector(SimulatedModule& module);

  // New levels on the pins; a falling enable clocks the controller.
  void Drive(const ModulePinLevels& levels);
  // DB7-DB0 as they stand: the controllers' output while one is enabled for
  // reading, otherwise the levels driven onto them.
  std::uint8_t DataLines();

  SimulatedModule& Module() const { return *module_; }

 private:
  SimulatedModule* module_;
};

}  // namespace lcdbench
