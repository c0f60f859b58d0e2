// SPDX-License-Identifier: GPL-3.0-or-later
// A kernel for the ppdev backend: /proc entries from a table, and every
// open, ioctl and close written to a log as text ("PPWCONTROL 0B"), so tests
// compare the calls the backend makes. The state outlives the backend.
#pragma once

#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bus/lpt/PpdevSystem.h"

namespace lcdbench {

struct FakeKernel {
  // entry name -> contents of its base-addr file (nullopt: unreadable)
  std::map<std::string, std::optional<std::string>> Entries;
  int OpenError = 0;                         // errno for open, 0 = success
  std::map<unsigned long, int> IoctlErrors;  // request -> errno
  int FailEveryIoctl = 0;                    // errno for every ioctl from now on
  unsigned char Data = 0x00;                 // what PPRDATA answers
  std::vector<std::string> Log;
  int ListCalls = 0;
  int OpenFds = 0;
};

class FakePpdevSystem final : public PpdevSystem {
 public:
  explicit FakePpdevSystem(FakeKernel& kernel) : kernel_(kernel) {}

  std::vector<std::string> ListParportEntries() override {
    ++kernel_.ListCalls;
    std::vector<std::string> names;
    for (const auto& [name, contents] : kernel_.Entries) {
      names.push_back(name);
    }
    return names;
  }

  std::optional<std::string> ReadBaseAddr(const std::string& entry) override {
    auto found = kernel_.Entries.find(entry);
    return found == kernel_.Entries.end() ? std::nullopt : found->second;
  }

  int Open(const std::string& path) override {
    kernel_.Log.push_back("open " + path);
    if (kernel_.OpenError != 0) {
      return -kernel_.OpenError;
    }
    ++kernel_.OpenFds;
    return kFd;
  }

  int Ioctl(int fd, unsigned long request, void* argument) override {
    std::string line = fd == kFd ? "" : "bad fd ";
    char value[8] = "";
    switch (request) {
      case PPCLAIM:
        line += "PPCLAIM";
        break;
      case PPRELEASE:
        line += "PPRELEASE";
        break;
      case PPWCONTROL:
        std::snprintf(value, sizeof value, " %02X", *static_cast<unsigned char*>(argument));
        line += "PPWCONTROL" + std::string(value);
        break;
      case PPWDATA:
        std::snprintf(value, sizeof value, " %02X", *static_cast<unsigned char*>(argument));
        line += "PPWDATA" + std::string(value);
        break;
      case PPDATADIR:
        line += "PPDATADIR " + std::to_string(*static_cast<int*>(argument));
        break;
      case PPRDATA:
        line += "PPRDATA";
        break;
      default:
        line += "ioctl " + std::to_string(request);
        break;
    }
    kernel_.Log.push_back(line);
    if (kernel_.FailEveryIoctl != 0) {
      return -kernel_.FailEveryIoctl;
    }
    if (auto error = kernel_.IoctlErrors.find(request); error != kernel_.IoctlErrors.end()) {
      return -error->second;
    }
    if (request == PPRDATA) {
      *static_cast<unsigned char*>(argument) = kernel_.Data;
    }
    return 0;
  }

  void Close(int fd) override {
    kernel_.Log.push_back(fd == kFd ? "close" : "close bad fd");
    --kernel_.OpenFds;
  }

 private:
  static constexpr int kFd = 7;
  FakeKernel& kernel_;
};

}  // namespace lcdbench
