// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/i2c/Pcf8574Lines.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "bus/i2c/I2cSystem.h"

namespace lcdbench {
namespace {

constexpr std::uint8_t kAllDataHigh = 0x0F;

std::uint8_t Bit(int pin) {
  return static_cast<std::uint8_t>(1u << pin);
}

}  // namespace

bool IsPcf8574Address(int address) {
  return (address >= 0x20 && address <= 0x27) || (address >= 0x38 && address <= 0x3F);
}

Pcf8574Lines::Pcf8574Lines(I2cSystem& system, Pcf8574Wiring wiring, Clock& clock)
    : system_(&system), wiring_(wiring), clock_(&clock) {}

Pcf8574Lines::~Pcf8574Lines() {
  Close();
}

bool Pcf8574Lines::Open(const std::string& adapter, std::uint16_t address) {
  Close();
  adapter_ = adapter;
  address_ = address;
  failure_.reset();
  bitTime_ = {};
  measured_ = 0;
  const int fd = system_->Open(adapter);
  if (fd < 0) {
    failure_ = Failed(AccessFailure::Step::Open, -fd);
    return false;
  }
  fd_ = fd;
  if (const int result = system_->SetSlave(fd_, address); result < 0) {
    failure_ = Failed(AccessFailure::Step::SelectAddress, -result);
    Close();
    return false;
  }
  unsigned long functions = kI2cPlainTransfers;
  if (system_->Functions(fd_, functions) != 0) {
    functions = kI2cPlainTransfers;  // cannot say: take it for a plain adapter
  }
  smbus_ = (functions & kI2cPlainTransfers) == 0;
  if (smbus_ && (functions & kI2cSmbusByte) != kI2cSmbusByte) {
    failure_ = Failed(AccessFailure::Step::AdapterFunctions);
    Close();
    return false;
  }
  // The expander powers up with every pin high: E high with R/W reading, a
  // read of the data register under way. E falls first, alone, so that the
  // read ends cleanly (RS and R/W held, tAH); then the idle level.
  const std::uint8_t idle = PinLevels(false, false, 0, kNoPin);
  const auto backlight = static_cast<std::uint8_t>(Bit(wiring_.Map.Backlight));
  const auto enables = static_cast<std::uint8_t>(
      Bit(wiring_.Map.E) | (wiring_.SecondEnable != kNoPin ? Bit(wiring_.SecondEnable) : 0));
  const auto endRead =
      static_cast<std::uint8_t>((0xFF & ~enables & ~backlight) | (idle & backlight & ~enables));
  const std::uint8_t opening[] = {endRead, idle};
  int error = 0;
  if (smbus_) {
    for (std::uint8_t byte : opening) {
      if (error == 0) {
        error = -system_->SendByte(fd_, byte);
      }
    }
  } else {
    const int written = system_->Write(fd_, opening, 2);
    error = written == 2 ? 0 : (written < 0 ? -written : EIO);
  }
  if (error != 0) {
    // ENXIO and EREMOTEIO both say that nothing acknowledged the address.
    failure_ = Failed(error == EREMOTEIO || error == ENXIO ? AccessFailure::Step::NoAnswer
                                                           : AccessFailure::Step::FirstWrite,
                      error);
    Close();
    return false;
  }
  latch_ = idle;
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

std::uint8_t Pcf8574Lines::PinLevels(bool dataRegister, bool read, std::uint8_t nibble,
                                     int enable) const {
  const Pcf8574PinMap& map = wiring_.Map;
  std::uint8_t levels = 0;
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

bool Pcf8574Lines::Send(const std::vector<std::uint8_t>& bytes) {
  if (fd_ < 0 || bytes.empty()) {
    return fd_ >= 0;
  }
  // The bus's speed is taken from the first transfers only.
  const bool measure = measured_ < kMeasuredTransfers;
  const Clock::Duration start = measure ? clock_->Now() : Clock::Duration{};
  if (smbus_) {
    for (std::uint8_t byte : bytes) {
      if (const int error = system_->SendByte(fd_, byte); error != 0) {
        Fail("i2c_smbus_write_byte", -error);
        return false;
      }
    }
  } else {
    const int written = system_->Write(fd_, bytes.data(), bytes.size());
    if (written != static_cast<int>(bytes.size())) {
      Fail("write", written < 0 ? -written : EIO);
      return false;
    }
  }
  latch_ = bytes.back();
  if (measure) {
    // The bus's time per bit, from the quickest transfer (a PC that held
    // one up only lengthens it): start, address byte, nine bits a byte,
    // stop; on SMBus each byte a transfer of its own.
    const auto bits = static_cast<long>(smbus_ ? 20 * bytes.size() : 11 + 9 * bytes.size());
    const Clock::Duration bit = (clock_->Now() - start) / bits;
    if (measured_++ == 0 || bit < bitTime_) {
      bitTime_ = bit;
    }
  }
  return true;
}

Clock::Duration Pcf8574Lines::StrobeLead() const {
  // A byte's first enable falls 28 bit times into its transfer; a tenth
  // less, for what the system call itself took. Trusted only once a few
  // transfers have shown the bus's speed.
  return measured_ >= kTrustedTransfers ? bitTime_ * 28 * 9 / 10 : Clock::Duration{};
}

bool Pcf8574Lines::SendStrobes(const std::vector<std::uint8_t>& bytes) {
  const std::uint8_t first = bytes.front();
  const auto address = static_cast<std::uint8_t>(Bit(wiring_.Map.Rs) | Bit(wiring_.Map.Rw));
  bool sent = false;
  if (((first ^ latch_) & address) != 0) {
    // RS and R/W settle with every enable still low (tAS): the outputs of
    // one byte change together, in no defined order.
    const auto enables = static_cast<std::uint8_t>(
        Bit(wiring_.Map.E) | (wiring_.SecondEnable != kNoPin ? Bit(wiring_.SecondEnable) : 0));
    std::vector<std::uint8_t> all;
    all.reserve(bytes.size() + 1);
    all.push_back(static_cast<std::uint8_t>(first & ~enables));
    for (std::uint8_t byte : bytes) {
      all.push_back(byte);
    }
    sent = Send(all);
  } else {
    sent = Send(bytes);
  }
  return sent;
}

std::uint8_t Pcf8574Lines::Receive() {
  if (fd_ < 0) {
    return 0;
  }
  int pins = 0;
  if (smbus_) {
    pins = system_->ReceiveByte(fd_);
    if (pins < 0) {
      Fail("i2c_smbus_read_byte", -pins);
      return 0;
    }
  } else {
    std::uint8_t byte = 0;
    const int count = system_->Read(fd_, &byte, 1);
    if (count != 1) {
      Fail("read", count < 0 ? -count : EIO);
      return 0;
    }
    pins = byte;
  }
  std::uint8_t nibble = 0;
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
  SendStrobes(
      {PinLevels(dataRegister, false, high, enable), PinLevels(dataRegister, false, high, kNoPin),
       PinLevels(dataRegister, false, low, enable), PinLevels(dataRegister, false, low, kNoPin)});
}

void Pcf8574Lines::WriteNibble(std::uint8_t value, std::uint8_t ctrl) {
  const int enable = EnablePin(ctrl);
  if (enable == kNoPin) {
    return;
  }
  const auto nibble = static_cast<std::uint8_t>(value >> 4);
  SendStrobes({PinLevels(false, false, nibble, enable), PinLevels(false, false, nibble, kNoPin)});
}

std::uint8_t Pcf8574Lines::ReadByte(bool dataRegister, std::uint8_t ctrl) {
  const int enable = EnablePin(ctrl);
  if (enable == kNoPin || fd_ < 0) {
    return 0x00;
  }
  const std::uint8_t released = PinLevels(dataRegister, true, kAllDataHigh, kNoPin);
  const std::uint8_t strobe = PinLevels(dataRegister, true, kAllDataHigh, enable);
  std::uint8_t value = 0;
  // `released` comes first: RS and R/W settle with E low.
  if (Send({released, strobe})) {
    value = static_cast<std::uint8_t>(Receive() << 4);
  }
  // E falls between the nibbles: the controller moves on to the low one.
  if (Send({released, strobe})) {
    value |= Receive();
  }
  Send({released});
  return fd_ >= 0 ? value : 0x00;
}

}  // namespace lcdbench
