// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/lpt/TracingPortIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>

#include "bus/ParallelPortWiring.h"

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
    : inner_(&inner), clock_(clock), start_(clock.Now()), file_(OpenTrace(file, openError_)) {}

TracingPortIo::~TracingPortIo() {
  if (file_ != nullptr) {
    WriteHeld();
    std::fclose(file_);
  }
}

bool TracingPortIo::IsOpen() const {
  return file_ != nullptr;
}

std::error_code TracingPortIo::OpenError() const {
  return openError_;
}

std::error_code TracingPortIo::WriteError() const {
  return writeError_;
}

bool TracingPortIo::Flush() {
  if (file_ == nullptr) {
    return false;
  }
  WriteHeld();
  // The error indicator stays set, so a lost line is never forgotten.
  const bool flushed = std::fflush(file_) == 0;
  if (!flushed && !writeError_) {
    // Buffered lines meet the disk here, so this is where the reason shows.
    writeError_.assign(errno, std::generic_category());
  }
  return flushed && std::ferror(file_) == 0;
}

namespace {

// How far `accesses` match a poll group of the busy-flag wait: 2F on a
// control register c, optionally an enable (2E or 27) on c, a read of c - 2,
// 2F on c. Prefix: may still become one; Complete: is one.
enum class GroupMatch { None, Prefix, Complete };

template <typename Accesses>
GroupMatch MatchPollGroup(const Accesses& accesses) {
  if (accesses.empty()) {
    return GroupMatch::None;
  }
  const auto& first = accesses[0];
  const std::uint16_t control = first.port;
  const auto data = static_cast<std::uint16_t>(control - lpt::kControlOffset);
  const auto isIdle = [control](const auto& a) {
    return a.kind == 'W' && a.port == control && a.value == lpt::kStatusReadIdle;
  };
  const auto isEnable = [control](const auto& a) {
    return a.kind == 'W' && a.port == control &&
           (a.value == lpt::kStatusReadEnable0 || a.value == lpt::kStatusReadEnable1);
  };
  const auto isRead = [data](const auto& a) { return a.kind == 'R' && a.port == data; };
  if (!isIdle(first)) {
    return GroupMatch::None;
  }
  std::size_t next = 1;
  if (accesses.size() > next && isEnable(accesses[next])) {
    ++next;
  }
  if (accesses.size() == next) {
    return GroupMatch::Prefix;
  }
  if (!isRead(accesses[next])) {
    return GroupMatch::None;
  }
  ++next;
  if (accesses.size() == next) {
    return GroupMatch::Prefix;
  }
  if (!isIdle(accesses[next])) {
    return GroupMatch::None;
  }
  return accesses.size() == next + 1 ? GroupMatch::Complete : GroupMatch::None;
}

}  // namespace

void TracingPortIo::Write(const Access& access) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(access.at - start_).count();
  // Buffered by stdio: a line costs no system call, Flush hands them over.
  std::fprintf(file_, "%" PRId64 " %c %04X %02X\n", static_cast<std::int64_t>(us), access.kind,
               static_cast<unsigned>(access.port), static_cast<unsigned>(access.value));
}

void TracingPortIo::WriteAll(const Group& accesses) {
  for (const Access& access : accesses) {
    Write(access);
  }
}

void TracingPortIo::EndRun() {
  if (holding_) {
    if (omitted_ > 0) {
      const auto us =
          std::chrono::duration_cast<std::chrono::microseconds>(runGroup_[0].at - firstOmittedAt_)
              .count();
      std::fprintf(file_, "# %ld weitere gleiche Abfragen in %" PRId64 " us\n", omitted_,
                   static_cast<std::int64_t>(us));
    }
    WriteAll(runGroup_);
  }
  holding_ = false;
  omitted_ = 0;
  runLength_ = 0;
}

void TracingPortIo::TakeGroup(const Group& group) {
  const bool same = runLength_ > 0 && group.size() == runGroup_.size() &&
                    std::equal(group.begin(), group.end(), runGroup_.begin(),
                               [](const Access& a, const Access& b) { return a.SameAs(b); });
  if (!same) {
    EndRun();
  }
  ++runLength_;
  constexpr long kGroupsShown = 3;
  if (runLength_ <= kGroupsShown) {
    WriteAll(group);
  } else if (holding_) {
    // The group held back so far is one of those left out.
    if (omitted_ == 0) {
      firstOmittedAt_ = runGroup_[0].at;
    }
    ++omitted_;
  }
  holding_ = runLength_ > kGroupsShown;
  runGroup_ = group;
}

void TracingPortIo::WriteHeld() {
  EndRun();
  WriteAll(candidate_);
  candidate_.clear();
}

void TracingPortIo::Log(const Access& access) {
  if (file_ == nullptr) {
    return;
  }
  candidate_.push_back(access);
  switch (MatchPollGroup(candidate_)) {
    case GroupMatch::Prefix:
      return;
    case GroupMatch::Complete:
      TakeGroup(candidate_);
      candidate_.clear();
      return;
    case GroupMatch::None:
      break;
  }
  // Not a poll group: what was held back goes out as it came, and the last
  // access may begin the next group.
  candidate_.pop_back();
  WriteHeld();
  candidate_.push_back(access);
  if (MatchPollGroup(candidate_) == GroupMatch::None) {
    candidate_.clear();
    Write(access);
  }
}

void TracingPortIo::PortWriteByte(std::uint16_t port, std::uint8_t value) {
  const Clock::Duration at = clock_.Now();
  inner_->PortWriteByte(port, value);
  Log({at, 'W', port, value});
}

std::uint8_t TracingPortIo::PortReadByte(std::uint16_t port) {
  const Clock::Duration at = clock_.Now();
  const std::uint8_t value = inner_->PortReadByte(port);
  Log({at, 'R', port, value});
  return value;
}

bool TracingPortIo::PortDriverStarted() const {
  return inner_->PortDriverStarted();
}

void TracingPortIo::UseBase(std::uint16_t base) {
  inner_->UseBase(base);
}

AccessPoint TracingPortIo::Describe() const {
  return inner_->Describe();
}

std::optional<AccessFailure> TracingPortIo::Failure() const {
  return inner_->Failure();
}

}  // namespace lcdbench
