// SPDX-License-Identifier: GPL-3.0-or-later
#ifdef LCDBENCH_HAVE_DIRECT_IO

#include <sys/io.h>

#include <cerrno>

#include "bus/lpt/DirectIoSystem.h"

namespace lcdbench {
namespace {

// Passes port permissions and port accesses straight to the x86 Linux functions, turning a failed
// ioperm or iopl into a negative errno, which DirectPortIo negates again for its failure report.
class LinuxDirectIoSystem final : public DirectIoSystem {
 public:
  int Ioperm(std::uint16_t from, std::uint16_t count, bool on) override {
    return ::ioperm(from, count, on ? 1 : 0) == 0 ? 0 : -errno;
  }
  int Iopl(int level) override { return ::iopl(level) == 0 ? 0 : -errno; }
  // The library call takes the value first and the port second, the reverse of this interface.
  void Outb(std::uint16_t port, std::uint8_t value) override { ::outb(value, port); }
  std::uint8_t Inb(std::uint16_t port) override { return ::inb(port); }
};

}  // namespace

std::unique_ptr<DirectIoSystem> MakeLinuxDirectIoSystem() {
  return std::make_unique<LinuxDirectIoSystem>();
}

}  // namespace lcdbench

#endif  // LCDBENCH_HAVE_DIRECT_IO
