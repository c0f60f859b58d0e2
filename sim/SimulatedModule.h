// The simulated display module: a parallel-port register file with two
// HD44780 controllers wired to it as the real module is, so that every
// command can be tried and tested without hardware.
#pragma once

#include <cstdint>

#include "bus/Clock.h"
#include "bus/PortIo.h"
#include "sim/Hd44780.h"

namespace lcdbench {

class SimulatedModule final : public PortIo {
 public:
  explicit SimulatedModule(Clock& clock, std::uint16_t baseAddress = 0x378);

  // The module answers at base (data), base + 2 (control) and base + 0x402
  // (extended control); the program moves it when the port address changes.
  void SetBaseAddress(std::uint16_t baseAddress);
  std::uint16_t BaseAddress() const;

  void PortWriteByte(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t PortReadByte(std::uint16_t port) override;
  bool PortDriverStarted() const override { return true; }

  // index 0 or 1.
  const Hd44780& Controller(int index) const;

  // (implementation details are the simulator's own)
};

}  // namespace lcdbench
