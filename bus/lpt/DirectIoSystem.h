// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the direct I/O backend and the kernel: port permissions
// (ioperm, iopl) and the port instructions. Tests put a fake here and need
// no privileges.
#pragma once

#include <cstdint>
#include <memory>

namespace lcdbench {

class DirectIoSystem {
 public:
  virtual ~DirectIoSystem() = default;

  // 0, or the negative errno of the refused call.
  virtual int Ioperm(std::uint16_t from, std::uint16_t count, bool on) = 0;
  virtual int Iopl(int level) = 0;
  virtual void Outb(std::uint16_t port, std::uint8_t value) = 0;
  virtual std::uint8_t Inb(std::uint16_t port) = 0;
};

#ifdef LCDBENCH_HAVE_DIRECT_IO
// The real kernel interfaces (x86 Linux).
std::unique_ptr<DirectIoSystem> MakeLinuxDirectIoSystem();
#endif

}  // namespace lcdbench
