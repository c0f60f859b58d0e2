// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/i2c/TracingI2cSystem.h"

namespace lcdbench {

// Forwards each call to the wrapped system and, while the hub is active, reports reads and writes
// as timed events. SetSlave records the address per descriptor even when tracing is off, so a
// trace started later can still name the device.
int TracingI2cSystem::SetSlave(int fd, std::uint16_t address) {
  const int result = inner_->SetSlave(fd, address);
  if (result >= 0) {
    addresses_[fd] = address;
  }
  return result;
}

int TracingI2cSystem::Write(int fd, const std::uint8_t* bytes, std::size_t count) {
  if (!hub_->Active()) {
    return inner_->Write(fd, bytes, count);
  }
  const Clock::Duration at = hub_->Time().Now();
  const int result = inner_->Write(fd, bytes, count);
  hub_->Take(I2cTransferEvent{at, false, addresses_[fd], {bytes, count}, result < 0 ? -result : 0});
  return result;
}

int TracingI2cSystem::Read(int fd, std::uint8_t* bytes, std::size_t count) {
  if (!hub_->Active()) {
    return inner_->Read(fd, bytes, count);
  }
  const Clock::Duration at = hub_->Time().Now();
  const int result = inner_->Read(fd, bytes, count);
  // A failed read reports no bytes, as the buffer may not have been filled.
  const std::size_t got = result < 0 ? 0 : static_cast<std::size_t>(result);
  hub_->Take(I2cTransferEvent{at, true, addresses_[fd], {bytes, got}, result < 0 ? -result : 0});
  return result;
}

void TracingI2cSystem::Close(int fd) {
  // Descriptor numbers are reused, so the old address must not linger.
  addresses_.erase(fd);
  inner_->Close(fd);
}

}  // namespace lcdbench
