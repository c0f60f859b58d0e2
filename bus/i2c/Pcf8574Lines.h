// SPDX-License-Identifier: GPL-3.0-or-later
// The module's pins behind a PCF8574 or PCF8574A I2C expander (a "backpack"),
// through i2c-dev: a 4-bit wiring with R/W, one enable, optionally a second
// on a free pin, and the backlight. Every display byte is one write
// transaction of four expander bytes (high nibble with E high, then with E
// low, then the low nibble the same way). Reads set the data pins high first:
// the expander's pins are quasi-bidirectional and read the module's level
// only where they were written high. An adapter without plain I2C transfers
// (a PC's SMBus, many USB bridges) carries each expander byte as an SMBus
// send byte and each read as a receive byte, which the PCF8574 takes alike.
//
// Times: the expander's outputs change together at each byte's acknowledge,
// nine bit times apart (90 us at 100 kHz, 2.5 us at 400 kHz or at the
// fastest SMBus): that outlasts every enable pulse, cycle, setup and hold
// time of the controller, and the read delay. Only the order within one
// byte is not defined, so RS and R/W never change in the byte that raises
// E: where they change, a byte of their own comes first (tAS).
// A device that fails is dropped at its first failing call; from then on
// writes go nowhere and reads answer 0x00 ("ready"), as a lost parallel port.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bus/Clock.h"
#include "bus/i2c/Pcf8574PinMap.h"
#include "bus/lines/ModuleLines.h"

namespace lcdbench {

class I2cSystem;

// PCF8574 answers at 0x20-0x27, PCF8574A at 0x38-0x3F.
bool IsPcf8574Address(int address);

class Pcf8574Lines final : public ModuleLines {
 public:
  Pcf8574Lines(I2cSystem& system, Pcf8574Wiring wiring, Clock& clock);
  ~Pcf8574Lines() override;

  // Opens the adapter, addresses the expander, asks what the adapter can do
  // and writes the idle level (every enable low, the backlight as chosen).
  // false, with Failure set, when any of it fails.
  bool Open(const std::string& adapter, std::uint16_t address);

  const Pcf8574Wiring& Wiring() const { return wiring_; }
  // A new map, second enable or backlight; takes effect with the idle level
  // written at once.
  void SetWiring(const Pcf8574Wiring& wiring);
  const std::string& Adapter() const { return adapter_; }
  std::uint16_t Address() const { return address_; }
  // The adapter has no plain I2C transfers: SMBus byte transfers instead.
  bool UsesSmbus() const { return smbus_; }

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
  // The first enable of a byte falls 28 bit times into its transfer (start,
  // address and two expander bytes), at the bus's speed as measured.
  Clock::Duration StrobeLead() const override;

  // The expander byte for these levels; `enable` is the pin to raise, or
  // kNoPin. nibble: D7-D4 in bits 3-0.
  std::uint8_t PinLevels(bool dataRegister, bool read, std::uint8_t nibble, int enable) const;

 private:
  int EnablePin(std::uint8_t ctrl) const;
  bool Send(const std::vector<std::uint8_t>& bytes);
  // The bytes of one strobe sequence, RS and R/W set in a byte of their own
  // first where they change; false when the device failed.
  bool SendStrobes(const std::vector<std::uint8_t>& bytes);
  // The data pins as read, D7-D4 in bits 3-0.
  std::uint8_t Receive();
  void Fail(const char* call, int error);
  AccessFailure Failed(AccessFailure::Step step, int error = 0, const char* call = "") const;
  void Close();

  I2cSystem* system_;
  Pcf8574Wiring wiring_;
  Clock* clock_;
  std::string adapter_;
  std::uint16_t address_ = 0;
  int fd_ = -1;
  bool smbus_ = false;
  std::uint8_t latch_ = 0xFF;  // the expander's outputs as last written; all high at power-up
  static constexpr int kTrustedTransfers = 8;
  static constexpr int kMeasuredTransfers = 64;
  Clock::Duration bitTime_{};
  int measured_ = 0;
  std::optional<AccessFailure> failure_;
};

}  // namespace lcdbench
