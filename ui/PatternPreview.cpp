// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PatternPreview.h"

#include "display/DisplayOperations.h"
#include "display/TestPatterns.h"
#include "display/UserChars.h"

namespace lcdbench {

PatternPreview::PatternPreview() : module_(clock_), bus_(module_, clock_) {
  // The busy flag paces the bytes: as fast as the simulated controllers.
  bus_.Apply({.LptAddress = module_.BaseAddress(), .LptBidir = true});
  bus_.SetLoopsPerMs(1);
}

void PatternPreview::Show(const DisplayProfile& profile) {
  // As between two clicks: the controllers have finished the last pattern
  // before the reset sequence, which is sent without ready waits.
  clock_.Advance(std::chrono::milliseconds(10));
  const DisplayChoices choices;
  const UserCharSet userChars{};
  const DisplayContext context{bus_, profile, choices, userChars};
  InitialiseDisplay(context);
  ShowTestPattern(context, TestPattern::Positions);
}

}  // namespace lcdbench
