// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/AppendLine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace lcdbench {
namespace {

// Adds text to a regular file through an O_APPEND descriptor, with a single write followed by a
// flush to disk. When a system call fails, its errno goes into the caller's error_code before
// close() can change it.
std::error_code Errno() {
  return {errno, std::generic_category()};
}

}  // namespace

bool AppendLine(const std::filesystem::path& file, std::string_view header, std::string_view line,
                std::error_code& error) {
  error.clear();
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
      return false;
    }
  }
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    error = Errno();
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    error = Errno();
    ::close(fd);
    return false;
  }
  // Pipes and devices are turned away because the size check and the ftruncate below need a
  // regular file.
  if (!S_ISREG(status.st_mode)) {
    error = std::make_error_code(std::errc::invalid_argument);
    ::close(fd);
    return false;
  }
  std::string text;
  // Header and line share one write, so both count in the size its result is compared with.
  if (status.st_size == 0) {
    text = header;
  }
  text += line;
  const ssize_t written = ::write(fd, text.data(), text.size());
  if (written != static_cast<ssize_t>(text.size())) {
    error = written < 0 ? Errno() : std::make_error_code(std::errc::no_space_on_device);
    // A part of a line would spoil the next one: back to the old end.
    if (written > 0) {
      if (::ftruncate(fd, status.st_size) != 0) {
        // Nothing more can be done; the error above is what counts.
      }
    }
    ::close(fd);
    return false;
  }
  const bool synced = ::fsync(fd) == 0;
  if (!synced) {
    error = Errno();
  }
  // When fsync has already failed, its error is kept, whatever close() reports.
  if (::close(fd) != 0 && synced) {
    error = Errno();
  }
  return !error;
}

}  // namespace lcdbench
