// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/lpt/TimedPortIo.h"

#include "bus/ParallelPortWiring.h"

namespace lcdbench {
namespace {

using namespace lpt;

constexpr std::uint8_t kAddressBits = kInstructionBit | kReadBit;

}  // namespace

// The register is never read, so the idle value stands in for its state until the first control
// write; a first write of that same value counts as no change.
TimedPortIo::TimedPortIo(PortIo& inner, Clock& clock, std::uint16_t base)
    : inner_(&inner), times_(clock), base_(base), control_(kInstructionIdle) {}

// Only the address moves: the shadow of the control register and the recorded times carry over to
// the new base.
void TimedPortIo::UseBase(std::uint16_t base) {
  base_ = base;
  inner_->UseBase(base);
}

void TimedPortIo::WriteControl(std::uint16_t port, std::uint8_t value) {
  const std::uint8_t old = control_;
  const std::uint8_t changed = old ^ value;
  // A repeated value moves no line, so it is passed on without a wait and leaves the recorded
  // times alone.
  if (changed == 0) {
    inner_->PortWriteByte(port, value);
    return;
  }
  // One register write moves all its lines at once: every time that any of
  // them needs is waited for first.
  if ((changed & kAddressBits) != 0) {
    times_.BeforeAddressChange();
  }
  // Turning the port's drivers round changes what stands on the data lines, so it is timed like a
  // data write.
  if ((changed & kInputDirectionBit) != 0) {
    times_.BeforeDataChange();
  }
  // Taken from the old value, because the pulse now ending ran with that R/W level even if this
  // write changes it.
  const bool writing = (old & kReadBit) == 0;
  for (std::uint8_t i = 0; i < 2; ++i) {
    const bool wasHigh = EnableHigh(old, i);
    const bool high = EnableHigh(value, i);
    if (!wasHigh && high) {
      times_.BeforeRise(i);
    } else if (wasHigh && !high) {
      times_.BeforeFall(i, writing);
    }
  }
  inner_->PortWriteByte(port, value);
  control_ = value;
  if ((changed & kAddressBits) != 0) {
    times_.AddressChanged();
  }
  if ((changed & kInputDirectionBit) != 0) {
    times_.DataChanged();
  }
  for (std::uint8_t i = 0; i < 2; ++i) {
    const bool wasHigh = EnableHigh(old, i);
    const bool high = EnableHigh(value, i);
    if (!wasHigh && high) {
      times_.Rose(i);
    } else if (wasHigh && !high) {
      times_.Fell(i);
    }
  }
}

void TimedPortIo::PortWriteByte(std::uint16_t port, std::uint8_t value) {
  if (port == RegisterAddress(base_, kControlOffset)) {
    WriteControl(port, value);
    return;
  }
  // Ports other than control and data pass straight through, untimed.
  if (port != base_) {
    inner_->PortWriteByte(port, value);
    return;
  }
  times_.BeforeDataChange();
  inner_->PortWriteByte(port, value);
  times_.DataChanged();
}

std::uint8_t TimedPortIo::PortReadByte(std::uint16_t port) {
  if (port == base_) {
    // With both enables high, the read waits for each in turn; with both low, for neither.
    for (std::uint8_t i = 0; i < 2; ++i) {
      if (EnableHigh(control_, i)) {
        times_.BeforeRead(i);
      }
    }
  }
  return inner_->PortReadByte(port);
}

}  // namespace lcdbench
