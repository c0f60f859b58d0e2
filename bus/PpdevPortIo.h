// Port access through Linux ppdev (/dev/parportN, group lp, no root): the
// data register through PPWDATA/PPRDATA, control bits 0-3 through PPWCONTROL,
// the direction bit through PPDATADIR; the extended control register is kept
// as a shadow value, as the kernel already keeps an ECP port in byte mode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bus/PortIo.h"

namespace lcdbench {

class PpdevSystem;  // the seam to the kernel, so tests need no device

class PpdevPortIo final : public PortIo {
 public:
  PpdevPortIo();  // the real system
  explicit PpdevPortIo(std::unique_ptr<PpdevSystem> system);
  ~PpdevPortIo() override;

  // Finds, opens and claims the device whose base address is `base`. false,
  // with FailureReason set, when that is not possible. Addresses of another
  // base reopen on first use.
  bool Open(std::uint16_t base);

  void PortWriteByte(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t PortReadByte(std::uint16_t port) override;
  bool PortDriverStarted() const override;
  std::string FailureReason() const override;
};

}  // namespace lcdbench
