// SPDX-License-Identifier: GPL-3.0-or-later
// The module's pins behind a PCF8574 or PCF8574A I2C expander (a "backpack"),
// through i2c-dev: a 4-bit wiring with R/W, one enable, optionally a second
// on a free pin, and the backlight. Every display byte is one write
// transaction of four expander bytes (high nibble with E high, then with E
// low, then the low nibble the same way). Reads set the data pins high first:
// the expander's pins are quasi-bidirectional and read the module's level
// only where they were written high.
// A device that fails is dropped at its first failing call; from then on
// writes go nowhere and reads answer 0x00 ("ready"), as a lost parallel port.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "bus/i2c/Pcf8574PinMap.h"
#include "bus/lines/ModuleLines.h"

namespace lcdbench {

class I2cSystem;

// PCF8574 answers at 0x20-0x27, PCF8574A at 0x38-0x3F.
bool IsPcf8574Address(int address);

class Pcf8574Lines final : public ModuleLines {
 public:
  Pcf8574Lines(I2cSystem& system, Pcf8574Wiring wiring);
  ~Pcf8574Lines() override;

  // Opens the adapter, addresses the expander and writes the idle level
  // (every enable low, the backlight as chosen). false, with Failure
  // set, when any of it fails.
  bool Open(const std::string& adapter, std::uint16_t address);

  const Pcf8574Wiring& Wiring() const { return wiring_; }
  // A new map, second enable or backlight; takes effect with the idle level
  // written at once.
  void SetWiring(const Pcf8574Wiring& wiring);
  const std::string& Adapter() const { return adapter_; }
  std::uint16_t Address() const { return address_; }

  bool EightBit() const override { return false; }
  bool HasReadWrite() const override { return true; }
  bool HasEnable(std::uint8_t ctrl) const override;
  void WriteByte(bool dataRegister, std::uint8_t value, std::uint8_t ctrl) override;
  void WriteNibble(std::uint8_t value, std::uint8_t ctrl) override;
  std::uint8_t ReadByte(bool dataRegister, std::uint8_t ctrl) override;
  bool Started() const override { return fd_ >= 0; }
  std::optional<AccessFailure> Failure() const override;
  // The adapter and the expander's address.
  AccessPoint Describe() const override;

  // The expander byte for these levels; `enable` is the pin to raise, or
  // kNoPin. nibble: D7-D4 in bits 3-0.
  std::uint8_t PinLevels(bool dataRegister, bool read, std::uint8_t nibble, int enable) const;

 private:
  int EnablePin(std::uint8_t ctrl) const;
  bool Send(std::initializer_list<std::uint8_t> bytes);
  // The data pins as read, D7-D4 in bits 3-0.
  std::uint8_t Receive();
  void Fail(const char* call, int error);
  AccessFailure Failed(AccessFailure::Step step, int error = 0, const char* call = "") const;
  void Close();

  I2cSystem* system_;
  Pcf8574Wiring wiring_;
  std::string adapter_;
  std::uint16_t address_ = 0;
  int fd_ = -1;
  std::optional<AccessFailure> failure_;
};

}  // namespace lcdbench
