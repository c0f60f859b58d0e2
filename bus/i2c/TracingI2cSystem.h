// SPDX-License-Identifier: GPL-3.0-or-later
// Wraps another i2c-dev seam and hands every read and write transaction to a
// trace hub (bus/TraceEvents.h), with the device address the descriptor was
// set to: the I2C link's tracing decorator. Everything passes through
// unchanged.
#pragma once

#include <map>

#include "bus/TraceEvents.h"
#include "bus/i2c/I2cSystem.h"

namespace lcdbench {

class TracingI2cSystem final : public I2cSystem {
 public:
  TracingI2cSystem(I2cSystem& inner, TraceHub& hub) : inner_(&inner), hub_(&hub) {}

  std::vector<std::string> ListAdapters() override { return inner_->ListAdapters(); }
  int Open(const std::string& path) override { return inner_->Open(path); }
  int SetSlave(int fd, std::uint16_t address) override;
  int Write(int fd, const std::uint8_t* bytes, std::size_t count) override;
  int Read(int fd, std::uint8_t* bytes, std::size_t count) override;
  void Close(int fd) override;

 private:
  I2cSystem* inner_;
  TraceHub* hub_;
  std::map<int, std::uint16_t> addresses_;  // by descriptor
};

}  // namespace lcdbench
