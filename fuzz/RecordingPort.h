// SPDX-License-Identifier: GPL-3.0-or-later
// A port for the fuzz targets: keeps every access in order and answers reads
// from a short script, repeated. Kept apart from the test fixtures so that
// the fuzz build needs no GoogleTest.
#pragma once

#include <cstdint>
#include <vector>

#include "bus/lpt/PortIo.h"

namespace lcdbench::fuzz {

struct RecordedAccess {
  bool Write = false;
  std::uint16_t Port = 0;
  std::uint8_t Value = 0;
};

class RecordingPort final : public PortIo {
 public:
  std::vector<RecordedAccess> Accesses;
  // Values the reads return, in turn; 0x00 (ready) when empty.
  std::vector<std::uint8_t> Reads;

  void PortWriteByte(std::uint16_t port, std::uint8_t value) override {
    Accesses.push_back({true, port, value});
  }
  std::uint8_t PortReadByte(std::uint16_t port) override {
    const std::uint8_t value = Reads.empty() ? 0 : Reads[nextRead_++ % Reads.size()];
    Accesses.push_back({false, port, value});
    return value;
  }
  bool PortDriverStarted() const override { return true; }

 private:
  std::size_t nextRead_ = 0;
};

}  // namespace lcdbench::fuzz
