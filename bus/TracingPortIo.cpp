#include "bus/TracingPortIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>

namespace lcdbench {

namespace {

// O_NONBLOCK: a pipe without a reader fails at once (ENXIO) instead of
// waiting for one for ever. Once open, writes block again, so that a slow
// reader gets every line.
std::FILE* OpenTrace(const std::filesystem::path& file, std::error_code& error) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    error.assign(errno, std::generic_category());
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  std::FILE* stream = nullptr;
  if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
    stream = ::fdopen(fd, "w");
  }
  if (stream == nullptr) {
    error.assign(errno, std::generic_category());
    ::close(fd);
  }
  return stream;
}

}  // namespace

TracingPortIo::TracingPortIo(PortIo& inner, Clock& clock, const std::filesystem::path& file)
    : inner_(inner), clock_(clock), start_(clock.Now()), file_(OpenTrace(file, openError_)) {}

TracingPortIo::~TracingPortIo() {
  if (file_ != nullptr) {
    std::fclose(file_);
  }
}

bool TracingPortIo::IsOpen() const {
  return file_ != nullptr;
}

std::error_code TracingPortIo::OpenError() const {
  return openError_;
}

bool TracingPortIo::Flush() {
  if (file_ == nullptr) {
    return false;
  }
  // The error indicator stays set, so a lost line is never forgotten.
  const bool flushed = std::fflush(file_) == 0;
  return flushed && std::ferror(file_) == 0;
}

void TracingPortIo::Log(Clock::Duration at, char kind, std::uint16_t port, std::uint8_t value) {
  if (file_ == nullptr) {
    return;
  }
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(at - start_).count();
  // Buffered by stdio: a line costs no system call, Flush hands them over.
  std::fprintf(file_, "%" PRId64 " %c %04X %02X\n", static_cast<std::int64_t>(us), kind,
               static_cast<unsigned>(port), static_cast<unsigned>(value));
}

void TracingPortIo::PortWriteByte(std::uint16_t port, std::uint8_t value) {
  const Clock::Duration at = clock_.Now();
  inner_.PortWriteByte(port, value);
  Log(at, 'W', port, value);
}

std::uint8_t TracingPortIo::PortReadByte(std::uint16_t port) {
  const Clock::Duration at = clock_.Now();
  const std::uint8_t value = inner_.PortReadByte(port);
  Log(at, 'R', port, value);
  return value;
}

bool TracingPortIo::PortDriverStarted() const {
  return inner_.PortDriverStarted();
}

void TracingPortIo::UseBase(std::uint16_t base) {
  inner_.UseBase(base);
}

std::string TracingPortIo::FailureReason() const {
  return inner_.FailureReason();
}

}  // namespace lcdbench
