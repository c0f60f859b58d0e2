// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/TraceOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lcdbench {

std::unique_ptr<TraceOutput> TraceOutput::Open(const std::filesystem::path& file,
                                               std::error_code& error) {
  // O_NONBLOCK: a pipe without a reader fails at once (ENXIO) instead of
  // waiting for one for ever. Once open, writes block again, so that a slow
  // reader gets everything.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    error.assign(errno, std::generic_category());
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error.assign(errno, std::generic_category());
    ::close(fd);
    return nullptr;
  }
  error.clear();
  return std::unique_ptr<TraceOutput>(new TraceOutput(fd));
}

TraceOutput::~TraceOutput() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

bool TraceOutput::Flush() {
  std::size_t done = 0;
  while (fd_ >= 0 && done < pending_.size()) {
    const ssize_t written = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (written >= 0) {
      done += static_cast<std::size_t>(written);
    } else if (errno != EINTR) {
      // A reader gone (EPIPE), a full disk, a failing device: nothing more
      // reaches this file, and trying again would only cost every command.
      writeError_.assign(errno, std::generic_category());
      ::close(fd_);
      fd_ = -1;
    }
  }
  pending_.clear();
  return fd_ >= 0;
}

}  // namespace lcdbench
