// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <utility>

#include "bus/i2c/I2cSystem.h"

namespace lcdbench {
namespace {

// "i2c-<digits>" gives its number, anything else -1.
long AdapterNumber(std::string_view name) {
  constexpr std::string_view kPrefix = "i2c-";
  // One to six digits are accepted, which keeps the number at 999999 or below, so it cannot
  // overflow a long.
  if (name.size() <= kPrefix.size() || name.size() > kPrefix.size() + 6 ||
      name.substr(0, kPrefix.size()) != kPrefix) {
    return -1;
  }
  long number = 0;
  for (char c : name.substr(kPrefix.size())) {
    if (c < '0' || c > '9') {
      return -1;
    }
    number = number * 10 + (c - '0');
  }
  return number;
}

// Keeps no state: the caller holds the descriptor that Open returns and has to hand it to Close.
class LinuxI2cSystem final : public I2cSystem {
 public:
  std::vector<std::string> ListAdapters() override {
    // Sorted as pairs, the number decides, so i2c-2 comes before i2c-10; sorting by path would
    // reverse them.
    std::vector<std::pair<long, std::string>> found;
    std::error_code error;
    // An error ends the loop without an exception, and the adapters found so far are returned,
    // possibly none.
    for (std::filesystem::directory_iterator entry("/dev", error), end; !error && entry != end;
         entry.increment(error)) {
      const std::string name = entry->path().filename().string();
      if (const long number = AdapterNumber(name); number >= 0) {
        found.emplace_back(number, entry->path().string());
      }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [number, path] : found) {
      paths.push_back(std::move(path));
    }
    return paths;
  }

  int Open(const std::string& path) override {
    int fd;
    // Only a call interrupted by a signal is tried again; other errors go back as -errno.
    do {
      fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd >= 0 ? fd : -errno;
  }

  int SetSlave(int fd, std::uint16_t address) override {
    return ::ioctl(fd, I2C_SLAVE, static_cast<unsigned long>(address)) < 0 ? -errno : 0;
  }

  // A short count is returned as it stands, since writing the rest would be a separate transaction
  // on the bus.
  int Write(int fd, const std::uint8_t* bytes, std::size_t count) override {
    ssize_t result;
    do {
      result = ::write(fd, bytes, count);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? -errno : static_cast<int>(result);
  }

  int Read(int fd, std::uint8_t* bytes, std::size_t count) override {
    ssize_t result;
    do {
      result = ::read(fd, bytes, count);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? -errno : static_cast<int>(result);
  }

  // Not retried on EINTR: Linux has already released the descriptor, and a second close could hit
  // one opened meanwhile.
  void Close(int fd) override { ::close(fd); }
};

}  // namespace

std::unique_ptr<I2cSystem> MakeLinuxI2cSystem() {
  return std::make_unique<LinuxI2cSystem>();
}

}  // namespace lcdbench
