// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/SimulatedPcf8574.h"

#include <cerrno>
#include <chrono>

namespace lcdbench {
namespace {

// DB3-DB0 are not wired on a 4-bit backpack; the controller's pull-ups hold
// them high.
constexpr std::uint8_t kUnwiredLowLines = 0x0F;

// Start condition and address byte with its acknowledge; a data byte with
// its acknowledge; the stop condition.
constexpr int kAddressBits = 1 + 9;
constexpr int kByteBits = 9;
constexpr int kStopBits = 1;

bool Level(std::uint8_t pins, int pin) {
  return pin != kNoPin && ((pins >> pin) & 1u) != 0;
}

}  // namespace

SimulatedPcf8574::SimulatedPcf8574(SimulatedModule& module, const Pcf8574PinMap& map,
                                   int secondEnable, std::uint16_t address)
    : module_(&module), map_(map), secondEnable_(secondEnable), address_(address) {
  Apply();
}

void SimulatedPcf8574::ModelBusTime(Clock& clock, int khz) {
  busClock_ = khz > 0 ? &clock : nullptr;
  bitTime_ = khz > 0 ? std::chrono::nanoseconds(1000000 / khz) : Clock::Duration{};
}

void SimulatedPcf8574::Spend(int bits) {
  if (busClock_ == nullptr) {
    return;
  }
  const Clock::Duration end = busClock_->Now() + bits * bitTime_;
  while (busClock_->Now() < end) {
  }
}

int SimulatedPcf8574::Open(const std::string& path) {
  if (FailWith != 0) {
    return -FailWith;
  }
  if (path != kAdapter) {
    return -ENOENT;
  }
  open_ = true;
  return kFd;
}

int SimulatedPcf8574::SetSlave(int fd, std::uint16_t address) {
  if (fd != kFd || !open_) {
    return -EBADF;
  }
  slave_ = address;
  return 0;
}

bool SimulatedPcf8574::Addressed(int fd) const {
  return fd == kFd && open_ && slave_ == address_;
}

int SimulatedPcf8574::Refusal(int fd) const {
  if (FailWith != 0) {
    return -FailWith;
  }
  if (fd != kFd || !open_) {
    return -EBADF;
  }
  if (!Addressed(fd)) {
    return -EREMOTEIO;
  }
  return 0;
}

int SimulatedPcf8574::Functions(int fd, unsigned long& functions) {
  if (fd != kFd || !open_) {
    return -EBADF;
  }
  functions = SmbusOnly ? kI2cSmbusByte : kI2cPlainTransfers | kI2cSmbusByte;
  return 0;
}

int SimulatedPcf8574::SendByte(int fd, std::uint8_t value) {
  const bool plainOnly = SmbusOnly;
  SmbusOnly = false;
  const int written = Write(fd, &value, 1);
  SmbusOnly = plainOnly;
  return written < 0 ? written : 0;
}

int SimulatedPcf8574::ReceiveByte(int fd) {
  const bool plainOnly = SmbusOnly;
  SmbusOnly = false;
  std::uint8_t value = 0;
  const int read = Read(fd, &value, 1);
  SmbusOnly = plainOnly;
  return read < 0 ? read : value;
}

int SimulatedPcf8574::Write(int fd, const std::uint8_t* bytes, std::size_t count) {
  if (const int refused = Refusal(fd); refused != 0) {
    return refused;
  }
  if (SmbusOnly) {
    return -EOPNOTSUPP;
  }
  ++writeTransactions_;
  Spend(kAddressBits);
  for (std::size_t i = 0; i < count; ++i) {
    Spend(kByteBits);
    latch_ = bytes[i];
    ++bytesWritten_;
    Apply();
  }
  Spend(kStopBits);
  return static_cast<int>(count);
}

int SimulatedPcf8574::Read(int fd, std::uint8_t* bytes, std::size_t count) {
  if (const int refused = Refusal(fd); refused != 0) {
    return refused;
  }
  if (SmbusOnly) {
    return -EOPNOTSUPP;
  }
  ++readTransactions_;
  Spend(kAddressBits);
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = Pins();
    ++bytesRead_;
    Spend(kByteBits);
  }
  Spend(kStopBits);
  return static_cast<int>(count);
}

void SimulatedPcf8574::Close(int fd) {
  if (fd == kFd) {
    open_ = false;
  }
}

void SimulatedPcf8574::Apply() {
  ModulePinLevels levels;
  levels.Rs = Level(latch_, map_.Rs);
  levels.Rw = Level(latch_, map_.Rw);
  levels.E0 = Level(latch_, map_.E);
  levels.E1 = Level(latch_, secondEnable_);
  levels.Data = kUnwiredLowLines;
  for (int i = 0; i < 4; ++i) {
    if (Level(latch_, map_.Data[i])) {
      levels.Data |= static_cast<std::uint8_t>(0x10u << i);
    }
  }
  module_->DrivePins(levels);
}

std::uint8_t SimulatedPcf8574::Pins() {
  // A pin written low reads low; one written high reads what the module
  // puts on it, which is high where nothing pulls it down.
  std::uint8_t pins = latch_;
  const std::uint8_t lines = module_->DataLines();
  for (int i = 0; i < 4; ++i) {
    if (((lines >> (4 + i)) & 1u) == 0) {
      pins &= static_cast<std::uint8_t>(~(1u << map_.Data[i]));
    }
  }
  return pins;
}

}  // namespace lcdbench
