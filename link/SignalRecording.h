// SPDX-License-Identifier: GPL-3.0-or-later
// The module's lines during the last user command, kept in memory for the
// "Signalverlauf" window: a listener of the trace (bus/TraceEvents.h) that
// decodes every event with the link's wiring (link/WireDecoder.h) and finds
// the enable pulses as they come (link/SignalPulses.h). At most `limit`
// changes of the lines are kept (a module that never answers is polled for
// 5 s, millions of times): where a command made more, its oldest are left
// out and counted. While nobody attaches it, it costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "bus/Clock.h"
#include "bus/TraceEvents.h"
#include "link/LineLevels.h"
#include "link/SignalPulses.h"
#include "link/WireDecoder.h"

namespace lcdbench {

// One command's lines.
struct SignalCommand {
  // The link's wiring at the command's end: which lines it has.
  std::optional<LinkWiringEvent> Wiring;
  LineLevels Before;               // the lines before the first sample kept
  std::deque<LineSample> Samples;  // in order of time
  std::deque<SignalPulse> Pulses;  // those that rose within the samples kept
  std::int64_t LeftOut = 0;        // older samples not kept
  Clock::Duration Start{};         // the first sample's time, or the last command's end
  Clock::Duration End{};           // the last sample's time
  bool Empty() const { return Samples.empty(); }
};

class SignalRecording final : public TraceListener, private WireDecoder::Sink {
 public:
  static constexpr std::size_t kDefaultLimit = 200'000;

  explicit SignalRecording(Clock& clock, std::size_t limit = kDefaultLimit)
      : clock_(&clock), limit_(limit) {}

  std::size_t Limit() const { return limit_; }
  // The command that ended last; empty before the first one.
  const SignalCommand& Last() const { return last_; }
  // Counts up with every command that ended, for a window to see news.
  std::uint64_t Commands() const { return commands_; }

  void Take(const PortAccessEvent& event) override { decoder_.Take(event); }
  void Take(const I2cTransferEvent& event) override { decoder_.Take(event); }
  void Take(const GpioChangeEvent& event) override { decoder_.Take(event); }
  void Take(const GpioReadEvent& event) override { decoder_.Take(event); }
  void Take(const LinkWiringEvent& event) override { decoder_.Take(event); }
  void CommandEnded() override;

 private:
  void Wiring(const LinkWiringEvent& wiring) override;
  void Sample(const LineSample& sample) override;

  Clock* clock_;
  std::size_t limit_;
  WireDecoder decoder_{*this};
  PulseFinder pulses_;
  SignalCommand current_;
  SignalCommand last_;
  LineLevels levels_;  // after the last sample
  std::uint64_t commands_ = 0;
};

}  // namespace lcdbench
