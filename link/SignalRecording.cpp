// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SignalRecording.h"

#include <utility>

namespace lcdbench {

void SignalRecording::CommandEnded() {
  decoder_.Flush(clock_->Now());
  current_.Wiring = decoder_.Wiring();
  last_ = std::move(current_);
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
  SignalPulse pulse;
  if (pulses_.Take(sample, pulse)) {
    command.Pulses.push_back(pulse);
  }
  levels_ = sample.Levels;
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
