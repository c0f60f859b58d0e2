// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated display module: two HD44780 controllers behind the module's
// pins, reached through a parallel-port register file wired as the real
// module is, or through its pins directly by the simulated counterparts of
// the other links (expander, GPIO lines), so that every command can be tried
// and tested without hardware. Faults act at the pins, whatever drives them.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "bus/Clock.h"
#include "bus/ParallelPortWiring.h"
#include "bus/lpt/PortIo.h"
#include "sim/Hd44780.h"
#include "sim/SimFaults.h"

namespace lcdbench {

// The levels a wiring puts on the module's pins.
struct ModulePinLevels {
  bool Rs = false;  // high: data register
  bool Rw = false;  // high: reading
  bool E0 = false;
  bool E1 = false;
  std::uint8_t Data = 0xFF;  // DB7-DB0 as the wiring holds them; high where released

  bool operator==(const ModulePinLevels&) const = default;
};

class SimulatedModule final : public PortIo {
 public:
  explicit SimulatedModule(Clock& clock, std::uint16_t baseAddress = lpt::kDefaultBase);

  // The module answers at base (data), base + 2 (control) and base + 0x402
  // (extended control); the program moves it (UseBase) when the port address
  // changes.
  std::uint16_t BaseAddress() const;

  void PortWriteByte(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t PortReadByte(std::uint16_t port) override;
  bool PortDriverStarted() const override { return true; }
  void UseBase(std::uint16_t base) override { base_ = base; }
  AccessPoint Describe() const override { return {AccessBackend::Simulated, {}, 0}; }

  // The pin-level entry: new levels on the pins. A falling enable clocks its
  // controller with RS, R/W and the data lines as they stood while it was
  // high.
  void DrivePins(const ModulePinLevels& levels);
  // DB7-DB0 as they read now: the output of the controllers enabled for
  // reading (a line either pulls low reads low) where the wiring has
  // released them, otherwise the levels driven.
  std::uint8_t DataLines() const;
  const ModulePinLevels& Pins() const { return pins_; }

  // Faults at the module's pins, from now on.
  void SetFaults(const SimFaults& faults);
  const SimFaults& Faults() const { return faults_; }

  // index 0 or 1; any other index gives controller 0.
  const Hd44780& Controller(int index) const;

  // Enable strobes lost to the flaky fault, per controller.
  long LostStrobes(int index) const { return lostStrobes_[index == 1 ? 1 : 0]; }

  // Counts every change a look at the module can show: a byte clocked into
  // a controller, a data read (it moves the address counter), new faults.
  // Busy-flag reads leave it as it is. A window showing the module compares
  // it with the count it last drew.
  std::uint64_t Changes() const { return changes_; }

  // The register file as the program left it.
  std::uint8_t DataLatch() const { return dataLatch_; }
  std::uint8_t ControlRegister() const { return control_; }
  std::uint8_t ExtendedControlRegister() const { return extendedControl_; }

 private:
  // The pins as the register file drives them.
  ModulePinLevels RegisterPins() const;
  std::uint8_t ReadData() const;
  // Whether controller `i` sees its enable: not while a lost strobe lasts.
  bool Reached(std::uint8_t i) const { return !faults_.EnableMissing[i] && !strobeLost_[i]; }

  std::uint16_t base_;
  std::uint8_t dataLatch_ = 0;
  // Starts at the bus's idle level (no enable), so the first write of the
  // program makes no edge.
  std::uint8_t control_ = lpt::kInstructionIdle;
  // Mode 000 (standard), as an ECP port after reset.
  std::uint8_t extendedControl_ = 0x15;
  std::array<Hd44780, 2> controllers_;
  SimFaults faults_;
  std::mt19937_64 random_;
  std::array<bool, 2> strobeLost_{};
  std::array<long, 2> lostStrobes_{};
  std::uint64_t changes_ = 0;
  ModulePinLevels pins_ = RegisterPins();
};

}  // namespace lcdbench
