// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/i2c/Pcf8574Scan.h"

#include "bus/i2c/I2cSystem.h"
#include "bus/i2c/Pcf8574Lines.h"

namespace lcdbench {

// Opens each listed adapter in turn, probes the expander addresses with a one-byte read and
// returns one entry per adapter, including those that fail to open.
std::vector<I2cAdapterScan> ScanPcf8574(I2cSystem& system) {
  std::vector<I2cAdapterScan> scans;
  for (const std::string& adapter : system.ListAdapters()) {
    I2cAdapterScan scan;
    scan.Adapter = adapter;
    const int fd = system.Open(adapter);
    if (fd < 0) {
      scan.OpenError = -fd;
      scans.push_back(std::move(scan));
      continue;
    }
    for (int address = 0x20; address <= 0x3F; ++address) {
      if (!IsPcf8574Address(address)) {
        continue;
      }
      // An address a kernel driver holds (EBUSY) is no free expander.
      if (system.SetSlave(fd, static_cast<std::uint16_t>(address)) < 0) {
        continue;
      }
      std::uint8_t pins = 0;
      // Only the success of the read counts; the pin levels are discarded. A failed probe just
      // leaves the address out and the search goes on.
      if (system.Read(fd, &pins, 1) == 1) {
        scan.Addresses.push_back(static_cast<std::uint16_t>(address));
      }
    }
    system.Close(fd);
    scans.push_back(std::move(scan));
  }
  return scans;
}

}  // namespace lcdbench
