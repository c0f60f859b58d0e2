// SPDX-License-Identifier: GPL-3.0-or-later
// For work without a window (the headless self-test and its long runs):
// SIGTERM, SIGHUP and SIGINT ask it to stop at its next step instead of
// ending the program at once, so that the display is restored and the
// report so far is written.
#pragma once

#include "app/TerminationSignals.h"

namespace lcdbench {

// While it lives, the three signals are noted, not obeyed; the work asks
// Requested() between its steps. A signal that comes again is noted again
// (a closed terminal and kill of a process group send it twice). One
// instance at a time.
class StopOnSignals {
 public:
  StopOnSignals();
  ~StopOnSignals();  // the former handling back
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;

  bool Requested() const { return Signal() != 0; }
  // The last signal that came, or 0.
  int Signal() const;

 private:
  TerminationActions formerActions_{};
};

}  // namespace lcdbench
