// SPDX-License-Identifier: GPL-3.0-or-later
// The --vcd file: the module's lines as a Value Change Dump (link/VcdText.h)
// for whichever link is in use, decoded from the trace's events with the
// pins of its wiring (link/WireDecoder.h). The header declares the lines the
// first link wires; after a switch of the link a comment says so, a line
// the new link does not wire is released (z), and one it wires beyond the
// header is not in the file. Long runs of identical polls are shortened as
// in the --trace file (link/RepeatedGroups.h): a comment
//   $comment 4996 weitere gleiche Abfragen in 4996011 us ausgelassen $end
// stands where the middle of a run is left out, and the times jump there.
// The file is handled as the --trace file is (link/TraceOutput.h).
#pragma once

#include <filesystem>
#include <memory>
#include <system_error>

#include "bus/TraceEvents.h"
#include "link/RepeatedGroups.h"
#include "link/TraceOutput.h"
#include "link/VcdText.h"
#include "link/WireDecoder.h"

namespace lcdbench {

class VcdFile final : public TraceListener,
                      private WireDecoder::Sink,
                      private RepeatedGroups::Output {
 public:
  // Opens (truncates) `file`, a pipe only when it has a reader; the times
  // count from `start` on `clock`, the trace's clock. Nothing, with `error`
  // set, when it cannot be opened.
  static std::unique_ptr<VcdFile> Open(const std::filesystem::path& file, Clock& clock,
                                       Clock::Duration start, std::error_code& error);
  ~VcdFile() override;  // writes what is held back
  VcdFile(const VcdFile&) = delete;
  VcdFile& operator=(const VcdFile&) = delete;

  void Take(const PortAccessEvent& event) override { decoder_.Take(event); }
  void Take(const I2cTransferEvent& event) override { decoder_.Take(event); }
  void Take(const GpioChangeEvent& event) override { decoder_.Take(event); }
  void Take(const GpioReadEvent& event) override { decoder_.Take(event); }
  void Take(const LinkWiringEvent& event) override { decoder_.Take(event); }
  void CommandEnded() override { Flush(); }

  // Makes every change so far reach the file; false once it stopped taking
  // data.
  bool Flush();
  // Why the file stopped taking data (an errno value); it is closed then.
  std::error_code WriteError() const { return out_->WriteError(); }

 private:
  VcdFile(std::unique_ptr<TraceOutput> out, Clock& clock, Clock::Duration start)
      : out_(std::move(out)), clock_(&clock), start_(start) {}

  void Wiring(const LinkWiringEvent& wiring) override;
  void Sample(const LineSample& sample) override;
  void Write(const TraceEntry& entry) override;
  void Omitted(long groups, Clock::Duration span) override;
  // At the end, for a file that never saw a link: a header without wires.
  void EnsureHeader();

  std::unique_ptr<TraceOutput> out_;
  Clock* clock_;
  Clock::Duration start_;
  WireDecoder decoder_{*this};
  RepeatedGroups groups_{*this};
  VcdText text_;
  LineLevels released_;  // declared lines the link in use does not wire
  std::uint32_t releasedMask_ = 0;
};

}  // namespace lcdbench
