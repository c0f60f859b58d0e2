// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SignalRecording.h"

#include <array>
#include <utility>

namespace lcdbench {

void SignalRecording::CommandEnded() {
  // The flush comes before the move, so that samples the decoder delivers now still join the
  // command that is ending.
  decoder_.Flush(clock_->Now());
  current_.Wiring = decoder_.Wiring();
  last_ = std::move(current_);
  // `current_` was moved from and must be made new before the next sample.
  current_ = SignalCommand{};
  current_.Before = levels_;
  ++commands_;
}

void SignalRecording::Wiring(const LinkWiringEvent& wiring) {
  pulses_.SetDataLines(wiring.DataLines);
  // Every line of another link starts unknown.
  levels_ = {};
}

void SignalRecording::Sample(const LineSample& sample) {
  SignalCommand& command = current_;
  if (command.Samples.empty()) {
    command.Start = sample.At;
  }
  command.Samples.push_back(sample);
  command.End = sample.At;
  std::array<SignalPulse, 2> ended;
  const int count = pulses_.Take(sample, ended);
  for (int i = 0; i < count; ++i) {
    command.Pulses.push_back(ended[static_cast<std::size_t>(i)]);
  }
  levels_ = sample.Levels;
  // At most one sample is over the limit here, so one goes: its levels become `Before` and the
  // next one's time the start. With a limit of 3, the fourth sample pushes out the first. The
  // limit must be at least 1, so that a sample is left at the front.
  if (command.Samples.size() > limit_) {
    command.Before = command.Samples.front().Levels;
    command.Samples.pop_front();
    ++command.LeftOut;
    command.Start = command.Samples.front().At;
    while (!command.Pulses.empty() && command.Pulses.front().Rise < command.Start) {
      command.Pulses.pop_front();
    }
  }
}

}  // namespace lcdbench
