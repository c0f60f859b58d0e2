// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the I2C expander link and the kernel's i2c-dev: the
// adapters in /dev, open, the I2C_SLAVE ioctl, plain read and write, close.
// Tests and the simulated expander put their own here; no test opens a
// device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lcdbench {

class I2cSystem {
 public:
  virtual ~I2cSystem() = default;

  // The i2c-dev adapters ("/dev/i2c-0", "/dev/i2c-1", ...) in number order.
  virtual std::vector<std::string> ListAdapters() = 0;
  // A file descriptor, or -errno.
  virtual int Open(const std::string& path) = 0;
  // Addresses the 7-bit `address` with every later read and write; 0 or -errno.
  virtual int SetSlave(int fd, std::uint16_t address) = 0;
  // One write transaction: bytes written, or -errno (EREMOTEIO: no acknowledge).
  virtual int Write(int fd, const std::uint8_t* bytes, std::size_t count) = 0;
  // One read transaction: bytes read, or -errno.
  virtual int Read(int fd, std::uint8_t* bytes, std::size_t count) = 0;
  virtual void Close(int fd) = 0;
};

// The real kernel interfaces.
std::unique_ptr<I2cSystem> MakeLinuxI2cSystem();

}  // namespace lcdbench
