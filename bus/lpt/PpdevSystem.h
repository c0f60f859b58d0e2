// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the ppdev backend and the kernel: the parport entries in
// /proc, and open, ioctl and close of /dev/parportN. Tests put a fake here
// and never touch a device.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lcdbench {

class PpdevSystem {
 public:
  virtual ~PpdevSystem() = default;

  // Names of the entries in /proc/sys/dev/parport ("parport0", "default", ...);
  // empty when the folder is missing.
  virtual std::vector<std::string> ListParportEntries() = 0;
  // Contents of /proc/sys/dev/parport/<entry>/base-addr, nullopt when
  // unreadable.
  virtual std::optional<std::string> ReadBaseAddr(const std::string& entry) = 0;
  // A file descriptor, or -errno.
  virtual int Open(const std::string& path) = 0;
  // 0, or the negative errno of the failed call.
  virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
  virtual void Close(int fd) = 0;
};

// The real kernel interfaces.
std::unique_ptr<PpdevSystem> MakeLinuxPpdevSystem();

}  // namespace lcdbench
