// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <linux/ppdev.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "bus/lpt/PpdevSystem.h"

namespace lcdbench {
namespace {

const std::filesystem::path kParportFolder = "/proc/sys/dev/parport";

// The signal that ends a claim's sleep: its handler does nothing and does
// not restart the call, so the ioctl returns EINTR.
int WakeSignal() {
  static const int signal = [] {
    const int number = SIGRTMIN + 5;
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(number, &action, nullptr);
    return number;
  }();
  return signal;
}

class LinuxPpdevSystem final : public PpdevSystem {
 public:
  std::vector<std::string> ListParportEntries() override {
    std::vector<std::string> names;
    std::error_code error;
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
    return result < 0 ? -errno : 0;
  }

  int Claim(int fd, std::chrono::milliseconds limit) override {
    // PPCLAIM sleeps while another program holds the port (interruptibly,
    // as parport_claim_or_block does). A watchdog wakes it at the limit, and
    // again until it has returned: a signal that comes just before the
    // sleep would be missed.
    const int wake = WakeSignal();
    const pthread_t claimer = pthread_self();
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    std::atomic<bool> woken{false};
    std::thread watchdog([&] {
      std::unique_lock lock(mutex);
      if (returned.wait_for(lock, limit, [&] { return done; })) {
        return;
      }
      while (!done) {
        woken = true;
        pthread_kill(claimer, wake);
        returned.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
      }
    });
    int error = 0;
    do {
      error = ::ioctl(fd, PPCLAIM) < 0 ? errno : 0;
    } while (error == EINTR && !woken);
    {
      const std::lock_guard lock(mutex);
      done = true;
    }
    returned.notify_all();
    watchdog.join();
    if (error == EINTR && woken) {
      return -ETIMEDOUT;
    }
    return -error;
  }

  void Close(int fd) override { ::close(fd); }
};

}  // namespace

std::unique_ptr<PpdevSystem> MakeLinuxPpdevSystem() {
  return std::make_unique<LinuxPpdevSystem>();
}

}  // namespace lcdbench
