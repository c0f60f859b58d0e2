// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/i2c/Pcf8574Lines.h"

#include <cerrno>
#include <vector>

#include "bus/i2c/I2cSystem.h"

namespace lcdbench {
namespace {

// Moves a display module's pins through an I2C expander, one byte setting all eight at once. Open
// claims the descriptor and writes an idle level; WriteByte, WriteNibble and ReadByte then build
// bytes with PinLevels from wiring_ and pass them through Send and Receive. A transfer that fails
// there ends in Fail, which records failure_ and closes fd_, so later transfers do nothing until
// Open succeeds again.
constexpr std::uint8_t kAllDataHigh = 0x0F;

std::uint8_t Bit(int pin) {
  return static_cast<std::uint8_t>(1u << pin);
}

}  // namespace

bool IsPcf8574Address(int address) {
  return (address >= 0x20 && address <= 0x27) || (address >= 0x38 && address <= 0x3F);
}

// Only a pointer to system is kept, so it must outlive this object, whose destructor may still
// close a descriptor through it.
Pcf8574Lines::Pcf8574Lines(I2cSystem& system, Pcf8574Wiring wiring)
    : system_(&system), wiring_(wiring) {}

Pcf8574Lines::~Pcf8574Lines() {
  Close();
}

bool Pcf8574Lines::Open(const std::string& adapter, std::uint16_t address) {
  Close();
  adapter_ = adapter;
  address_ = address;
  failure_.reset();
  const int fd = system_->Open(adapter);
  if (fd < 0) {
    failure_ = Failed(AccessFailure::Step::Open, -fd);
    return false;
  }
  // Stored before the address is selected, so that Close can release the descriptor when a later
  // step fails.
  fd_ = fd;
  if (const int result = system_->SetSlave(fd_, address); result < 0) {
    failure_ = Failed(AccessFailure::Step::SelectAddress, -result);
    Close();
    return false;
  }
  const std::uint8_t idle = PinLevels(false, false, 0, kNoPin);
  const int written = system_->Write(fd_, &idle, 1);
  if (written != 1) {
    // A write that returns 0 carries no errno, so it is reported as EIO.
    const int error = written < 0 ? -written : EIO;
    failure_ =
        Failed(error == EREMOTEIO ? AccessFailure::Step::NoAnswer : AccessFailure::Step::FirstWrite,
               error);
    Close();
    return false;
  }
  return true;
}

void Pcf8574Lines::Close() {
  if (fd_ >= 0) {
    system_->Close(fd_);
    fd_ = -1;
  }
}

void Pcf8574Lines::SetWiring(const Pcf8574Wiring& wiring) {
  wiring_ = wiring;
  // While closed, Send does nothing, but the wiring is kept and shapes the idle level of the next
  // Open.
  Send({PinLevels(false, false, 0, kNoPin)});
}

AccessPoint Pcf8574Lines::Describe() const {
  return {AccessBackend::I2c, adapter_, address_};
}

std::optional<AccessFailure> Pcf8574Lines::Failure() const {
  if (Started()) {
    return std::nullopt;
  }
  return failure_ ? failure_ : Failed(AccessFailure::Step::NotOpened);
}

AccessFailure Pcf8574Lines::Failed(AccessFailure::Step step, int error, const char* call) const {
  return AccessFailure::Make(AccessBackend::I2c, step, error, adapter_, address_, call);
}

void Pcf8574Lines::Fail(const char* call, int error) {
  failure_ = Failed(AccessFailure::Step::Access, error, call);
  Close();
}

bool Pcf8574Lines::HasEnable(std::uint8_t ctrl) const {
  return EnablePin(ctrl) != kNoPin;
}

int Pcf8574Lines::EnablePin(std::uint8_t ctrl) const {
  if (ctrl == 0) {
    return wiring_.Map.E;
  }
  return ctrl == 1 ? wiring_.SecondEnable : kNoPin;
}

// With the standard map and an active-high backlight on, RS set, nibble 0x5 and enable 2 give 0x08
// | 0x01 | 0x50 | 0x04 = 0x5D.
std::uint8_t Pcf8574Lines::PinLevels(bool dataRegister, bool read, std::uint8_t nibble,
                                     int enable) const {
  const Pcf8574PinMap& map = wiring_.Map;
  std::uint8_t levels = 0;
  // The flags differ when the pin must be high: on and active high, or off and active low. A
  // second enable on this pin rules the backlight out, which could otherwise hold that enable
  // high.
  if (wiring_.SecondEnable != map.Backlight && wiring_.BacklightOn != wiring_.BacklightActiveLow) {
    levels |= Bit(map.Backlight);
  }
  if (dataRegister) {
    levels |= Bit(map.Rs);
  }
  if (read) {
    levels |= Bit(map.Rw);
  }
  for (int i = 0; i < 4; ++i) {
    if (nibble & (1u << i)) {
      levels |= Bit(map.Data[i]);
    }
  }
  if (enable != kNoPin) {
    levels |= Bit(enable);
  }
  return levels;
}

bool Pcf8574Lines::Send(std::initializer_list<std::uint8_t> bytes) {
  if (fd_ < 0) {
    return false;
  }
  const std::vector<std::uint8_t> buffer(bytes);
  const int written = system_->Write(fd_, buffer.data(), buffer.size());
  if (written != static_cast<int>(buffer.size())) {
    Fail("write", written < 0 ? -written : EIO);
    return false;
  }
  return true;
}

std::uint8_t Pcf8574Lines::Receive() {
  if (fd_ < 0) {
    return 0;
  }
  std::uint8_t pins = 0;
  const int count = system_->Read(fd_, &pins, 1);
  if (count != 1) {
    Fail("read", count < 0 ? -count : EIO);
    return 0;
  }
  std::uint8_t nibble = 0;
  // Undoes the map's data order: with data on pins 4 to 7, pins 0x9F give nibble 0x9.
  for (int i = 0; i < 4; ++i) {
    if (pins & Bit(wiring_.Map.Data[i])) {
      nibble |= static_cast<std::uint8_t>(1u << i);
    }
  }
  return nibble;
}

void Pcf8574Lines::WriteByte(bool dataRegister, std::uint8_t value, std::uint8_t ctrl) {
  const int enable = EnablePin(ctrl);
  if (enable == kNoPin) {
    return;
  }
  const auto high = static_cast<std::uint8_t>(value >> 4);
  const auto low = static_cast<std::uint8_t>(value & 0x0F);
  // The controller latches a nibble as E falls, so each is repeated with E low. With the standard
  // map and the backlight pin high, data 0xA5 goes out as 0xAD, 0xA9, 0x5D, 0x59.
  Send({PinLevels(dataRegister, false, high, enable), PinLevels(dataRegister, false, high, kNoPin),
        PinLevels(dataRegister, false, low, enable), PinLevels(dataRegister, false, low, kNoPin)});
}

void Pcf8574Lines::WriteNibble(std::uint8_t value, std::uint8_t ctrl) {
  const int enable = EnablePin(ctrl);
  if (enable == kNoPin) {
    return;
  }
  const auto nibble = static_cast<std::uint8_t>(value >> 4);
  Send({PinLevels(false, false, nibble, enable), PinLevels(false, false, nibble, kNoPin)});
}

std::uint8_t Pcf8574Lines::ReadByte(bool dataRegister, std::uint8_t ctrl) {
  const int enable = EnablePin(ctrl);
  if (enable == kNoPin || fd_ < 0) {
    return 0x00;
  }
  const std::uint8_t released = PinLevels(dataRegister, true, kAllDataHigh, kNoPin);
  const std::uint8_t strobe = PinLevels(dataRegister, true, kAllDataHigh, enable);
  std::uint8_t value = 0;
  // The strobe byte comes last and leaves E high, so Receive samples while the controller drives
  // the data pins.
  if (Send({released, strobe})) {
    value = static_cast<std::uint8_t>(Receive() << 4);
  }
  // E falls between the nibbles: the controller moves on to the low one.
  if (Send({released, strobe})) {
    value |= Receive();
  }
  Send({released});
  // A failure at any step has closed fd_, so a half-read value is dropped.
  return fd_ >= 0 ? value : 0x00;
}

}  // namespace lcdbench
