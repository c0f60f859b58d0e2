// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/SelfTestResult.h"

#include <algorithm>

namespace lcdbench {
namespace {

constexpr std::uint8_t kAllLines = 0xFF;
constexpr std::uint8_t kUpperLines = 0xF0;

}  // namespace

std::uint8_t LineFindings::Named() const {
  // The stuck masks hold bits, the pairs hold line numbers: StuckLow 0x01 with the pair 3, 4 gives
  // 0x19.
  auto named = static_cast<std::uint8_t>(StuckLow | StuckHigh);
  for (const auto& [a, b] : Shorts) {
    named = static_cast<std::uint8_t>(named | (1u << a) | (1u << b));
  }
  return named;
}

void LineFindings::Merge(const LineFindings& other) {
  StuckLow |= other.StuckLow;
  StuckHigh |= other.StuckHigh;
  for (const auto& pair : other.Shorts) {
    if (std::find(Shorts.begin(), Shorts.end(), pair) == Shorts.end()) {
      Shorts.push_back(pair);
    }
  }
  // Sorted so that the same findings compare equal in whatever order they were merged.
  std::sort(Shorts.begin(), Shorts.end());
}

// A check that did not run or could not be measured fails this as well, since each outcome must be
// Ok. A controller that passed only in 4-bit mode fails too.
bool ControllerResult::AllOk() const {
  return Tested && BusyOutcome == CheckOutcome::Ok && Clock.Outcome == CheckOutcome::Ok &&
         Ddram.Outcome == CheckOutcome::Ok && Cgram.Outcome == CheckOutcome::Ok &&
         Counter.Outcome == CheckOutcome::Ok && !Interface.FourBitOnly && !Lines.Any();
}

bool SelfTestResult::NoControllerAnswers() const {
  return std::all_of(Controllers.begin(), Controllers.end(), [](const ControllerResult& c) {
    return c.Tested && c.Answer == Presence::Floating;
  });
}

LineFindings SelfTestResult::Lines() const {
  LineFindings all;
  for (const ControllerResult& c : Controllers) {
    all.Merge(c.Lines);
  }
  return all;
}

// One controller that answered only in 4-bit mode is enough to narrow the mask to D4-D7 for the
// whole result.
std::uint8_t SelfTestResult::LinesChecked() const {
  if (Scope.DataLines == 4) {
    return kUpperLines;
  }
  const bool fourBit =
      std::any_of(Controllers.begin(), Controllers.end(),
                  [](const ControllerResult& c) { return c.Interface.FourBitOnly; });
  return fourBit ? kUpperLines : kAllLines;
}

bool SelfTestResult::ModuleOk() const {
  if (!ReadBack || Cancelled) {
    return false;
  }
  // An unused controller that floats passes without its checks. An unused one that answers must
  // pass them all, and an untested one fails, because its Answer is not Floating by default.
  return std::all_of(Controllers.begin(), Controllers.end(),
                     [](const ControllerResult& c) { return c.NotUsed() || c.AllOk(); });
}

}  // namespace lcdbench
