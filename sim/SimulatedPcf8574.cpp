// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/SimulatedPcf8574.h"

#include <cerrno>

namespace lcdbench {
namespace {

// DB3-DB0 are not wired on a 4-bit backpack; the controller's pull-ups hold
// them high.
constexpr std::uint8_t kUnwiredLowLines = 0x0F;

// kNoPin is tested before the shift, as it is no valid bit position; an unwired signal counts as
// low.
bool Level(std::uint8_t pins, int pin) {
  return pin != kNoPin && ((pins >> pin) & 1u) != 0;
}

}  // namespace

// Puts the power-up latch on the module at once. Since every bit is high, the wired enables start
// high, and a first byte that clears one already makes a falling edge.
SimulatedPcf8574::SimulatedPcf8574(SimulatedModule& module, const Pcf8574PinMap& map,
                                   int secondEnable, std::uint16_t address)
    : module_(&module), map_(map), secondEnable_(secondEnable), address_(address) {
  Apply();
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

// Takes any address, as the bus is not touched yet; a wrong one shows only at the next transfer,
// through Refusal.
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

// The order decides which error is seen: a vanished device comes before a bad descriptor, and that
// before an address at which nothing answers.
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

// A refused transfer leaves latch, pins and counters as they were.
int SimulatedPcf8574::Write(int fd, const std::uint8_t* bytes, std::size_t count) {
  if (const int refused = Refusal(fd); refused != 0) {
    return refused;
  }
  ++writeTransactions_;
  for (std::size_t i = 0; i < count; ++i) {
    latch_ = bytes[i];
    ++bytesWritten_;
    // Applied for each byte, not once at the end, so a single transaction can raise and drop an
    // enable and clock the controller.
    Apply();
  }
  return static_cast<int>(count);
}

// Samples the pins afresh for each byte but drives nothing, so an enable and R/W must have been
// set high by an earlier write for a controller's output to appear.
int SimulatedPcf8574::Read(int fd, std::uint8_t* bytes, std::size_t count) {
  if (const int refused = Refusal(fd); refused != 0) {
    return refused;
  }
  ++readTransactions_;
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = Pins();
    ++bytesRead_;
  }
  return static_cast<int>(count);
}

// The latch stays, so the module's pins hold their levels while no program has the device open.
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
      // map_.Data[i] carries DB4 + i: with only i = 2 high the byte is 0x0F | 0x40 = 0x4F.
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
      // Bits are only ever cleared, so a pin written low stays low. If map_.Data[0] is pin 4 and
      // DB4 is low, a latch of 0xFF reads 0xEF. Pins that carry no data line read as written.
      pins &= static_cast<std::uint8_t>(~(1u << map_.Data[i]));
    }
  }
  return pins;
}

}  // namespace lcdbench
