// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the I2C expander link and the kernel's i2c-dev: the
// adapters in /dev, open, the I2C_SLAVE ioctl, what the adapter can do
// (I2C_FUNCS), plain read and write or the SMBus byte transfers, close.
// Tests and the simulated expander put their own here; no test opens a
// device.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lcdbench {

// The bits of I2C_FUNCS the link asks about: plain I2C transfers (read,
// write), and SMBus send byte and receive byte.
inline constexpr unsigned long kI2cPlainTransfers = 0x00000001;
inline constexpr unsigned long kI2cSmbusByte = 0x00060000;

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
  // What the adapter can do: kI2cPlainTransfers, kI2cSmbusByte and other
  // bits; 0 or -errno. An adapter that cannot say is taken for a plain one.
  virtual int Functions(int /*fd*/, unsigned long& functions) {
    functions = kI2cPlainTransfers | kI2cSmbusByte;
    return 0;
  }
  // SMBus send byte: `value` alone in a write transaction; 0 or -errno.
  virtual int SendByte(int fd, std::uint8_t value) {
    const int written = Write(fd, &value, 1);
    return written == 1 ? 0 : (written < 0 ? written : -EIO);
  }
  // SMBus receive byte: the byte of a one-byte read, or -errno.
  virtual int ReceiveByte(int fd) {
    std::uint8_t value = 0;
    const int read = Read(fd, &value, 1);
    return read == 1 ? value : (read < 0 ? read : -EIO);
  }
  virtual void Close(int fd) = 0;
};

// The real kernel interfaces.
std::unique_ptr<I2cSystem> MakeLinuxI2cSystem();

}  // namespace lcdbench
