// SPDX-License-Identifier: GPL-3.0-or-later
// An i2c-dev for tests: records every transaction as text ("W 8C 88 0C 08",
// "R"), answers reads from a script (then DefaultRead), and fails calls on
// request. The state outlives the link.
#pragma once

#include <cerrno>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "bus/i2c/I2cSystem.h"

namespace lcdbench {

struct FakeI2cBus {
  std::vector<std::string> Adapters = {"/dev/i2c-1"};
  int OpenError = 0;      // errno for open
  int SlaveError = 0;     // errno for I2C_SLAVE
  int FailEveryCall = 0;  // errno for every read and write from now on
  std::deque<std::uint8_t> Reads;
  std::uint8_t DefaultRead = 0xFF;
  std::vector<std::string> Log;
  int OpenFds = 0;
  std::uint16_t Slave = 0;
};

class FakeI2cSystem final : public I2cSystem {
 public:
  explicit FakeI2cSystem(FakeI2cBus& bus) : bus_(bus) {}

  std::vector<std::string> ListAdapters() override { return bus_.Adapters; }

  int Open(const std::string& path) override {
    bus_.Log.push_back("open " + path);
    if (bus_.OpenError != 0) {
      return -bus_.OpenError;
    }
    ++bus_.OpenFds;
    return kFd;
  }

  int SetSlave(int fd, std::uint16_t address) override {
    char text[32];
    std::snprintf(text, sizeof text, "slave %s%02X", fd == kFd ? "" : "bad fd ", address);
    bus_.Log.push_back(text);
    bus_.Slave = address;
    return -bus_.SlaveError;
  }

  int Write(int fd, const std::uint8_t* bytes, std::size_t count) override {
    std::string line = fd == kFd ? "W" : "bad fd W";
    for (std::size_t i = 0; i < count; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
      line += hex;
    }
    bus_.Log.push_back(line);
    if (bus_.FailEveryCall != 0) {
      return -bus_.FailEveryCall;
    }
    return static_cast<int>(count);
  }

  int Read(int fd, std::uint8_t* bytes, std::size_t count) override {
    bus_.Log.push_back(fd == kFd ? "R" : "bad fd R");
    if (bus_.FailEveryCall != 0) {
      return -bus_.FailEveryCall;
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (bus_.Reads.empty()) {
        bytes[i] = bus_.DefaultRead;
      } else {
        bytes[i] = bus_.Reads.front();
        bus_.Reads.pop_front();
      }
    }
    return static_cast<int>(count);
  }

  void Close(int fd) override {
    bus_.Log.push_back(fd == kFd ? "close" : "bad fd close");
    --bus_.OpenFds;
  }

 private:
  static constexpr int kFd = 5;
  FakeI2cBus& bus_;
};

}  // namespace lcdbench
