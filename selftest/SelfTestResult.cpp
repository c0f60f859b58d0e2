// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/SelfTestResult.h"

#include <algorithm>

namespace lcdbench {

bool SelfTestResult::NoControllerAnswers() const {
  return std::all_of(Controllers.begin(), Controllers.end(), [](const ControllerResult& c) {
    return c.Tested && c.Answer == Presence::Floating;
  });
}

LineFindings SelfTestResult::Lines() const {
  LineFindings all;
  for (const ControllerResult& c : Controllers) {
    all.StuckLow |= c.Lines.StuckLow;
    all.StuckHigh |= c.Lines.StuckHigh;
    for (const auto& pair : c.Lines.Shorts) {
      if (std::find(all.Shorts.begin(), all.Shorts.end(), pair) == all.Shorts.end()) {
        all.Shorts.push_back(pair);
      }
    }
  }
  return all;
}

bool SelfTestResult::ModuleOk() const {
  if (!ReadBack || Cancelled) {
    return false;
  }
  return std::all_of(Controllers.begin(), Controllers.end(), [](const ControllerResult& c) {
    if (c.NotUsed()) {
      return true;
    }
    return c.Tested && c.BusyOutcome == CheckOutcome::Ok && c.ClockOutcome == CheckOutcome::Ok &&
           c.Ddram.Outcome == CheckOutcome::Ok && c.Cgram.Outcome == CheckOutcome::Ok &&
           c.Counter.Outcome == CheckOutcome::Ok;
  });
}

}  // namespace lcdbench
