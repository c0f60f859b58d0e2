// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/gpio/TracingGpioSystem.h"

#include <algorithm>

namespace lcdbench {

// Passes GPIO calls on to the wrapped system and reports successful changes and reads to the trace
// hub. Changed keeps the requested lines sorted by number and compares each new state with the
// stored one. The list is kept up even with no listener attached, so one that joins later sees
// every requested line in its first change event.
void TracingGpioSystem::Changed(Clock::Duration at, const GpioLineLevel& now) {
  const auto place =
      std::lower_bound(lines_.begin(), lines_.end(), now.Line,
                       [](const GpioLineLevel& line, int number) { return line.Line < number; });
  if (place != lines_.end() && place->Line == now.Line) {
    // An input keeps no level of the program's.
    const bool same = place->Output == now.Output && (!now.Output || place->Level == now.Level);
    if (same) {
      return;
    }
    *place = now;
  } else {
    lines_.insert(place, now);
  }
  if (hub_->Active()) {
    hub_->Take(GpioChangeEvent{at, now, lines_});
  }
}

int TracingGpioSystem::RequestOutput(int line, int value) {
  // Taken before the call, so the event bears the time the access began. Without a listener the
  // clock is not read.
  const Clock::Duration at = hub_->Active() ? hub_->Time().Now() : Clock::Duration{};
  const int result = inner_->RequestOutput(line, value);
  if (result >= 0) {
    Changed(at, {line, true, value != 0});
  }
  return result;
}

int TracingGpioSystem::SetDirection(int line, bool output, int value) {
  const Clock::Duration at = hub_->Active() ? hub_->Time().Now() : Clock::Duration{};
  const int result = inner_->SetDirection(line, output, value);
  if (result >= 0) {
    // An input is stored with Level false, whatever value was passed.
    Changed(at, {line, output, output && value != 0});
  }
  return result;
}

int TracingGpioSystem::SetValue(int line, int value) {
  const Clock::Duration at = hub_->Active() ? hub_->Time().Now() : Clock::Duration{};
  const int result = inner_->SetValue(line, value);
  if (result >= 0) {
    Changed(at, {line, true, value != 0});
  }
  return result;
}

int TracingGpioSystem::GetValue(int line) {
  if (!hub_->Active()) {
    return inner_->GetValue(line);
  }
  const Clock::Duration at = hub_->Time().Now();
  const int result = inner_->GetValue(line);
  if (result >= 0) {
    hub_->Take(GpioReadEvent{at, line, result != 0});
  }
  return result;
}

void TracingGpioSystem::CloseChip() {
  // With the list empty, a request after reopening counts as a change even at the same level.
  lines_.clear();
  inner_->CloseChip();
}

}  // namespace lcdbench
