// SPDX-License-Identifier: GPL-3.0-or-later
// Wraps another GPIO seam and hands a trace hub (bus/TraceEvents.h) the
// requested lines whenever one of them changes, and every line read: the
// GPIO link's tracing decorator. A level set again to what it was is no
// change and no event. Everything passes through unchanged.
#pragma once

#include <vector>

#include "bus/TraceEvents.h"
#include "bus/gpio/GpioSystem.h"

namespace lcdbench {

class TracingGpioSystem final : public GpioSystem {
 public:
  TracingGpioSystem(GpioSystem& inner, TraceHub& hub) : inner_(&inner), hub_(&hub) {}

  int OpenChip(const std::string& name) override { return inner_->OpenChip(name); }
  int RequestOutput(int line, int value) override;
  int SetDirection(int line, bool output, int value) override;
  int SetValue(int line, int value) override;
  int GetValue(int line) override;
  void CloseChip() override;

 private:
  // The line's new state, after the call succeeded; an event when it changed.
  void Changed(Clock::Duration at, const GpioLineLevel& now);

  GpioSystem* inner_;
  TraceHub* hub_;
  std::vector<GpioLineLevel> lines_;  // requested, by number
};

}  // namespace lcdbench
