// SPDX-License-Identifier: GPL-3.0-or-later
// The --trace file: every event of every link (bus/TraceEvents.h) as one
// line, in order, with the time in microseconds since the trace began:
//   1234 W 037A 0B                 a parallel-port write (address, value)
//   1290 R 0378 80                 a parallel-port read
//   1300 I2C W 27 0C 08 4C 48      an I2C transaction written (address, bytes)
//   1340 I2C R 27 8F               an I2C transaction read
//   1400 GPIO W 2=1                a GPIO line changed: line 2 is high now
//   1405 GPIO W 8=z                line 8 turned into an input
//   1410 GPIO R 8=1 9=0            GPIO lines read, one after the other
// A transfer that failed ends with its error name ("(EREMOTEIO)"). Runs of
// identical polls are shortened (link/RepeatedGroups.h) to a line
//   # 4996 weitere gleiche Abfragen in 4996011 us
// The file is written as link/TraceOutput.h says: a block at a time and at
// the end of every command; a file that stops taking lines (a closed pipe, a
// full disk, a failing device) is closed at once, and the commands go on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "bus/TraceEvents.h"
#include "link/RepeatedGroups.h"
#include "link/TraceOutput.h"

namespace lcdbench {

class TraceFile final : public TraceListener, private RepeatedGroups::Output {
 public:
  // Opens (truncates) `file`, a pipe only when it has a reader; the times
  // count from now on `clock`. Nothing, with `error` set, when it cannot be
  // opened.
  static std::unique_ptr<TraceFile> Open(const std::filesystem::path& file, Clock& clock,
                                         std::error_code& error);
  ~TraceFile() override;  // writes what is held back
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  void Take(const PortAccessEvent& event) override;
  void Take(const I2cTransferEvent& event) override;
  void Take(const GpioChangeEvent& event) override;
  void Take(const GpioReadEvent& event) override;
  void CommandEnded() override { Flush(); }

  // Makes every line so far reach the file; false once it stopped taking
  // lines.
  bool Flush();
  // Why the file stopped taking lines (an errno value); it is closed then.
  std::error_code WriteError() const { return out_->WriteError(); }
  // When the trace began: its times count from here.
  Clock::Duration Start() const { return start_; }

 private:
  TraceFile(std::unique_ptr<TraceOutput> out, Clock::Duration start)
      : out_(std::move(out)), start_(start) {}

  void Add(TraceEntry entry);
  // The GPIO lines read one after the other go out as one entry.
  void EndReads();
  void Write(const TraceEntry& entry) override;
  void Omitted(long groups, Clock::Duration span) override;

  std::unique_ptr<TraceOutput> out_;
  Clock::Duration start_;
  RepeatedGroups groups_{*this};
  std::optional<TraceEntry> reads_;  // GPIO reads not yet ended
};

}  // namespace lcdbench
