// SPDX-License-Identifier: GPL-3.0-or-later
// Direct port access on x86 Linux: ioperm up to 0x3FF, iopl(3) above, then
// inb/outb. Needs CAP_SYS_RAWIO. Built only where <sys/io.h> exists
// (LCDBENCH_HAVE_DIRECT_IO). Only the data, control and extended control
// registers of the opened base are touched; other addresses are ignored.
// Without access, reads answer as NoPortAccess.h says. At the first switch
// of the data lines to input the port is checked for reading back its own
// latch (SPP mode); then its data register answers "ready".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bus/lpt/PortIo.h"

namespace lcdbench {

class DirectIoSystem;  // the seam to the kernel, so tests need no privileges

class DirectPortIo final : public PortIo {
 public:
  DirectPortIo();  // the real system
  explicit DirectPortIo(std::unique_ptr<DirectIoSystem> system);
  ~DirectPortIo() override;

  // Asks for access to the registers of `base`; false, with Failure
  // set, when refused.
  bool Open(std::uint16_t base);

  void PortWriteByte(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t PortReadByte(std::uint16_t port) override;
  bool PortDriverStarted() const override;
  std::optional<AccessFailure> Failure() const override;
  AccessPoint Describe() const override { return {AccessBackend::Direct, {}, 0}; }
  // Asks for the registers of the new base; the old grant is not used again.
  void UseBase(std::uint16_t base) override;
  std::optional<AccessFailure> ReadBackFailure() const override { return noTurnaround_; }

 private:
  // Whether `port` is one of the registers access was granted for; any
  // other address would fault the process.
  bool Granted(std::uint16_t port) const;

  std::unique_ptr<DirectIoSystem> system_;
  bool open_ = false;
  std::uint16_t base_ = 0;
  std::uint8_t data_ = 0;  // the data register as last written
  bool turnaroundChecked_ = false;
  std::optional<AccessFailure> failure_;
  std::optional<AccessFailure> noTurnaround_;
};

}  // namespace lcdbench
