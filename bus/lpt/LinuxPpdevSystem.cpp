// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bus/lpt/PpdevSystem.h"

namespace lcdbench {
namespace {

// Gives the ppdev backend its file and ioctl access on Linux, with failures of Open and Ioctl
// returned as negative errno values. Ports are found by listing this folder, and the entry names
// are then handed back to ReadBaseAddr.
const std::filesystem::path kParportFolder = "/proc/sys/dev/parport";

class LinuxPpdevSystem final : public PpdevSystem {
 public:
  std::vector<std::string> ListParportEntries() override {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overloads a missing folder ends the loop without an exception, and the
    // list stays empty.
    for (std::filesystem::directory_iterator entry(kParportFolder, error), end;
         !error && entry != end; entry.increment(error)) {
      names.push_back(entry->path().filename().string());
    }
    return names;
  }

  std::optional<std::string> ReadBaseAddr(const std::string& entry) override {
    std::ifstream file(kParportFolder / entry / "base-addr");
    if (!file) {
      return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  int Open(const std::string& path) override {
    int fd;
    // A signal can interrupt the call before it has done its work; only EINTR is retried.
    do {
      fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd >= 0 ? fd : -errno;
  }

  int Ioctl(int fd, unsigned long request, void* argument) override {
    int result;
    do {
      result = ::ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    // Positive ioctl results are folded into 0, so callers need to test only for a negative value.
    return result < 0 ? -errno : 0;
  }

  void Close(int fd) override { ::close(fd); }
};

}  // namespace

std::unique_ptr<PpdevSystem> MakeLinuxPpdevSystem() {
  return std::make_unique<LinuxPpdevSystem>();
}

}  // namespace lcdbench
