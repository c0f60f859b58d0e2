// SPDX-License-Identifier: GPL-3.0-or-later
// "Suchen": the i2c-dev adapters and, on each, the addresses of the PCF8574
// (0x20-0x27) and PCF8574A (0x38-0x3F) ranges that answer a one-byte read -
// harmless for the expander, which only reports its pins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lcdbench {

class I2cSystem;

struct I2cAdapterScan {
  std::string Adapter;                   // "/dev/i2c-1"
  std::vector<std::uint16_t> Addresses;  // answering, in order
  // errno of opening the adapter when it could not be searched, 0 when it
  // was; ui/ words it (SystemErrorText).
  int OpenError = 0;
};

std::vector<I2cAdapterScan> ScanPcf8574(I2cSystem& system);

}  // namespace lcdbench
