// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/lpt/TracingPortIo.h"

namespace lcdbench {

// The time is taken before the access, so that a slow device shows in the
// gap to the next line, not in this one.
void TracingPortIo::PortWriteByte(std::uint16_t port, std::uint8_t value) {
  if (!hub_->Active()) {
    inner_->PortWriteByte(port, value);
    return;
  }
  const Clock::Duration at = hub_->Time().Now();
  inner_->PortWriteByte(port, value);
  hub_->Take(PortAccessEvent{at, false, port, value});
}

std::uint8_t TracingPortIo::PortReadByte(std::uint16_t port) {
  if (!hub_->Active()) {
    return inner_->PortReadByte(port);
  }
  const Clock::Duration at = hub_->Time().Now();
  const std::uint8_t value = inner_->PortReadByte(port);
  hub_->Take(PortAccessEvent{at, true, port, value});
  return value;
}

}  // namespace lcdbench
