#include "ui/PatternPreview.h"

#include "display/DisplayOperations.h"
#include "display/TestPatterns.h"
#include "display/UserChars.h"

namespace lcdbench {

PatternPreview::PatternPreview() : module_(clock_), bus_(module_, clock_) {
  bus_.LptAddress = module_.BaseAddress();
  // The busy flag paces the bytes: as fast as the simulated controllers.
  bus_.LptBidir = true;
  bus_.LoopsPerMs = 1;
}

void PatternPreview::Show(const DisplayProfile& profile) {
  const DisplayChoices choices;
  const UserCharSet userChars{};
  const DisplayContext context{bus_, profile, choices, userChars};
  InitialiseDisplay(context);
  ShowTestPattern(context, TestPattern::Positions);
}

}  // namespace lcdbench
