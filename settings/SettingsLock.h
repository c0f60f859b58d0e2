// SPDX-License-Identifier: GPL-3.0-or-later
// The lock that makes a read-edit-replace of the settings file one step
// for every instance of the program: without it, an instance that reads
// the file while another is replacing it writes its own edit over the
// other's, and that change is lost.
#pragma once

#include <chrono>
#include <filesystem>
#include <system_error>

namespace lcdbench {

// Long enough for the largest file a save reads (256 MiB, flushed to disk)
// on a slow disk; short enough that a stopped instance that holds the lock
// does not hold the window for good.
inline constexpr std::chrono::milliseconds kSettingsLockWait{10000};

// ".<name>.lock" beside the file that `file` names (links followed), so that
// every instance that saves to it, by any link, meets at one lock.
std::filesystem::path LockFileFor(const std::filesystem::path& file);

// An advisory flock(2) on the lock file, held while the object lives. The
// lock file is made where missing and stays (removing it would let two
// instances lock two different files). Where none can be made (a folder the
// user may not write, in which no save can succeed either) there is nothing
// to lock, and the save goes on unlocked.
class SettingsLock {
 public:
  explicit SettingsLock(const std::filesystem::path& file,
                        std::chrono::milliseconds wait = kSettingsLockWait);
  ~SettingsLock();
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;

  // EBUSY when another instance held the lock for all of `wait`: the caller
  // must not go on, or its save could undo the other one's.
  std::error_code Problem() const { return problem_; }

 private:
  int fd_ = -1;
  std::error_code problem_;
};

}  // namespace lcdbench
