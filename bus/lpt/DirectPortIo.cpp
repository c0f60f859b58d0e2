// SPDX-License-Identifier: GPL-3.0-or-later
#ifdef LCDBENCH_HAVE_DIRECT_IO

#include "bus/lpt/DirectPortIo.h"

#include "bus/ParallelPortWiring.h"
#include "bus/lpt/DirectIoSystem.h"
#include "bus/lpt/NoPortAccess.h"

namespace lcdbench {
namespace {

// ioperm covers this range on every kernel; above it iopl is needed.
constexpr std::uint16_t kIopermLimit = 0x3FF;
// Level 3 lets the calling thread reach the whole port space, so after it Granted alone confines
// accesses to the registers of the base.
constexpr int kIoplAllPorts = 3;
// An address that is no register of the granted port.
constexpr std::uint8_t kOpenBus = 0xFF;

AccessFailure Refusal(std::uint16_t base, const char* call, int error) {
  return AccessFailure::Make(AccessBackend::Direct, AccessFailure::Step::Refused, error, {}, base,
                             call);
}

}  // namespace

DirectPortIo::DirectPortIo() : DirectPortIo(MakeLinuxDirectIoSystem()) {}

DirectPortIo::DirectPortIo(std::unique_ptr<DirectIoSystem> system) : system_(std::move(system)) {}

DirectPortIo::~DirectPortIo() = default;

bool DirectPortIo::Open(std::uint16_t base) {
  // Closed until each register has been granted: a refusal part-way leaves open_ false, so reads
  // and writes stay away from the hardware and UseBase asks again even for the same base.
  open_ = false;
  base_ = base;
  failure_.reset();
  bool needIopl = false;
  for (std::uint16_t offset : lpt::kRegisterOffsets) {
    // Each register on its own: near 0xFFFF the addresses wrap.
    const std::uint16_t port = lpt::RegisterAddress(base, offset);
    // With base 0x378 the data and control registers, 0x378 and 0x37A, go through ioperm, while
    // extended control at 0x77A lies above the limit and makes the iopl call necessary.
    if (port > kIopermLimit) {
      needIopl = true;
      continue;
    }
    if (const int result = system_->Ioperm(port, 1, true); result < 0) {
      failure_ = Refusal(base, "ioperm", -result);
      return false;
    }
  }
  if (needIopl) {
    if (const int result = system_->Iopl(kIoplAllPorts); result < 0) {
      failure_ = Refusal(base, "iopl", -result);
      return false;
    }
  }
  open_ = true;
  return true;
}

void DirectPortIo::UseBase(std::uint16_t base) {
  if (!open_ || base != base_) {
    Open(base);
  }
}

bool DirectPortIo::Granted(std::uint16_t port) const {
  if (!open_) {
    return false;
  }
  // The subtraction wraps in 16 bits just as the register addresses do: with base 0xFFFF, port
  // 0x0001 gives offset 2, the control register.
  const auto offset = static_cast<std::uint16_t>(port - base_);
  for (std::uint16_t granted : lpt::kRegisterOffsets) {
    if (offset == granted) {
      return true;
    }
  }
  return false;
}

void DirectPortIo::PortWriteByte(std::uint16_t port, std::uint8_t value) {
  if (Granted(port)) {
    system_->Outb(port, value);
  }
}

std::uint8_t DirectPortIo::PortReadByte(std::uint16_t port) {
  // Without a grant the answer must be the ready value; kOpenBus has the busy bit set and would
  // hold up a ready wait.
  if (!open_) {
    return kNoAccessRead;
  }
  return Granted(port) ? system_->Inb(port) : kOpenBus;
}

bool DirectPortIo::PortDriverStarted() const {
  return open_;
}

std::optional<AccessFailure> DirectPortIo::Failure() const {
  if (open_) {
    return std::nullopt;
  }
  if (failure_) {
    return failure_;
  }
  AccessFailure notSetUp;
  notSetUp.Of = AccessFailure::Backend::Direct;
  notSetUp.Address = base_;
  return notSetUp;
}

}  // namespace lcdbench

#endif  // LCDBENCH_HAVE_DIRECT_IO
