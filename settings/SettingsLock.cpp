// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

#include "settings/FileAccess.h"

namespace lcdbench {

namespace {

// The longest name a folder entry may have.
constexpr std::size_t kMaxNameLength = 255;
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::chrono::milliseconds kRetryEvery{2};

}  // namespace

std::filesystem::path LockFileFor(const std::filesystem::path& file) {
  const std::filesystem::path target = FollowLinks(file);
  std::string name = target.filename().string();
  name.resize(std::min(name.size(), kMaxNameLength - 1 - kLockSuffix.size()));
  return target.parent_path() / ("." + name + std::string(kLockSuffix));
}

SettingsLock::SettingsLock(const std::filesystem::path& file, std::chrono::milliseconds wait) {
  // Read-only is enough for flock, so that a lock file made by another user
  // (root, saving with direct port access) serves everyone. O_NONBLOCK: a
  // pipe in its place must not hold the save; O_NOFOLLOW: nor a link.
  fd_ = ::open(LockFileFor(file).c_str(),
               O_RDONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd_ < 0) {
    return;
  }
  // Polled rather than waited for, so that the wait has an end.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) {
      continue;
    }
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      // Locks the file system does not offer (some network mounts) leave
      // the save as it was without them; only a held lock stops it.
      if (error == EWOULDBLOCK) {
        problem_ = {EBUSY, std::generic_category()};
      }
      ::close(fd_);
      fd_ = -1;
      return;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
}

SettingsLock::~SettingsLock() {
  if (fd_ >= 0) {
    ::close(fd_);  // releases the lock
  }
}

}  // namespace lcdbench
