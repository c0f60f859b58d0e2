// SPDX-License-Identifier: GPL-3.0-or-later
// A PCF8574 backpack on a simulated I2C adapter, soldered to the simulated
// module by one of the known pin maps. It stands behind the I2C link at the
// system-call level, so the link's own code runs against it. Its pins are
// quasi-bidirectional as on the part: a pin written low drives low, a pin
// written high is only pulled up, so it reads the module's level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bus/i2c/I2cSystem.h"
#include "bus/i2c/Pcf8574PinMap.h"
#include "sim/SimulatedModule.h"

namespace lcdbench {

class SimulatedModule;

class SimulatedPcf8574 final : public I2cSystem {
 public:
  static constexpr const char* kAdapter = "/dev/i2c-sim";
  static constexpr std::uint16_t kDefaultAddress = 0x27;

  // secondEnable: the expander pin wired to E of controller 1, or kNoPin.
  SimulatedPcf8574(SimulatedModule& module, const Pcf8574PinMap& map, int secondEnable = kNoPin,
                   std::uint16_t address = kDefaultAddress);

  std::vector<std::string> ListAdapters() override { return {kAdapter}; }
  int Open(const std::string& path) override;
  int SetSlave(int fd, std::uint16_t address) override;
  int Write(int fd, const std::uint8_t* bytes, std::size_t count) override;
  int Read(int fd, std::uint8_t* bytes, std::size_t count) override;
  void Close(int fd) override;

  // What the program last wrote, and the pins as they read now.
  std::uint8_t Latch() const { return latch_; }
  std::uint8_t Pins();
  // Every transaction addressed to the expander: its data bytes, in order.
  long WriteTransactions() const { return writeTransactions_; }
  long ReadTransactions() const { return readTransactions_; }
  long BytesWritten() const { return bytesWritten_; }
  long BytesRead() const { return bytesRead_; }
  // Switches: the device vanishes (every call fails with `error`, e.g.
  // ENODEV), and whether the backlight pin is high now.
  int FailWith = 0;
  // Whether a program holds the device open.
  bool IsOpen() const { return open_; }
  bool BacklightPinHigh() const { return (latch_ >> map_.Backlight) & 1u; }

 private:
  static constexpr int kFd = 7;
  void Apply();
  bool Addressed(int fd) const;
  // The error a transfer on `fd` gets now (a negative errno), 0 when it goes.
  int Refusal(int fd) const;

  SimulatedModule* module_;
  Pcf8574PinMap map_;
  int secondEnable_;
  std::uint16_t address_;
  std::uint16_t slave_ = 0;
  bool open_ = false;
  std::uint8_t latch_ = 0xFF;  // the part powers up with every pin high
  long writeTransactions_ = 0;
  long readTransactions_ = 0;
  long bytesWritten_ = 0;
  long bytesRead_ = 0;
};

}  // namespace lcdbench
