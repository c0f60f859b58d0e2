// SPDX-License-Identifier: GPL-3.0-or-later
// Wraps another backend and logs every access, in order, one line each:
// "<us since start> W 037A 0B" for a write, "<us> R 0378 80" for a read.
// A busy-flag wait polls thousands of times a second; a run of identical
// consecutive poll groups (control 2F, the enable, the read of the data
// register, 2F) is written as its first three groups, one line
// "# <n> weitere gleiche Abfragen in <us> us" for the n groups left out, and
// the last group, so that a display that never answers cannot fill the disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bus/Clock.h"
#include "bus/lpt/PortIo.h"

namespace lcdbench {

class TracingPortIo final : public PortIo {
 public:
  // Opens (truncates) `file`, a pipe only when it has a reader; IsOpen()
  // tells whether that worked.
  TracingPortIo(PortIo& inner, Clock& clock, const std::filesystem::path& file);
  ~TracingPortIo() override;  // flushes

  bool IsOpen() const;
  // Why the file could not be opened (an errno value).
  std::error_code OpenError() const;
  // From now on the accesses go to `inner`, in the same file.
  void SetInner(PortIo& inner) { inner_ = &inner; }
  // Makes every line so far reach the file; called when a display
  // operation ends. false once any line could not be written (a full disk,
  // a failing device) or when the file is not open: the trace is incomplete.
  bool Flush();
  // Why lines were lost, as far as the system said (an errno value).
  std::error_code WriteError() const;

  void PortWriteByte(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t PortReadByte(std::uint16_t port) override;
  bool PortDriverStarted() const override;
  std::optional<AccessFailure> Failure() const override;
  AccessPoint Describe() const override;
  void UseBase(std::uint16_t base) override;
  void ReleaseDevice() override { inner_->ReleaseDevice(); }
  std::optional<AccessFailure> CommandFailure() const override { return inner_->CommandFailure(); }
  std::optional<AccessFailure> ReadBackFailure() const override {
    return inner_->ReadBackFailure();
  }

  TracingPortIo(const TracingPortIo&) = delete;
  TracingPortIo& operator=(const TracingPortIo&) = delete;

 private:
  struct Access {
    Clock::Duration at;
    char kind;  // 'W' or 'R'
    std::uint16_t port;
    std::uint8_t value;
    bool SameAs(const Access& other) const {
      return kind == other.kind && port == other.port && value == other.value;
    }
  };
  using Group = std::vector<Access>;

  void Log(const Access& access);
  void Write(const Access& access);
  void WriteAll(const Group& accesses);
  // A complete poll group: part of the current run or the start of a new one.
  void TakeGroup(const Group& group);
  // Writes what the current run still holds back: the count of the groups
  // left out and the last group.
  void EndRun();
  // Writes everything held back; called before the file is flushed.
  void WriteHeld();

  PortIo* inner_;
  Clock& clock_;
  Clock::Duration start_;
  std::error_code openError_;
  std::error_code writeError_;
  std::FILE* file_;

  Group candidate_;       // accesses that may still become a poll group
  Group runGroup_;        // the group of the current run, its latest instance
  long runLength_ = 0;    // groups in the current run
  bool holding_ = false;  // runGroup_ is held back, not yet written
  long omitted_ = 0;      // groups of the run left out so far
  Clock::Duration firstOmittedAt_{};
};

}  // namespace lcdbench
