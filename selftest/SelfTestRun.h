// SPDX-License-Identifier: GPL-3.0-or-later
// The self-test: reads both controllers back (busy flag, clock, DDRAM,
// CGRAM, address counter), names what is wrong, and brings the display back
// as it was, then reads that back too. Runs over any DisplayLink that can
// read back; the dialog and the headless --selftest drive it through
// SelfTestObserver.
#pragma once

#include <string>
#include <vector>

#include "bus/Clock.h"
#include "bus/DisplayLink.h"
#include "display/DisplayOperations.h"
#include "selftest/SelfTestResult.h"

namespace lcdbench {

class SelfTestObserver {
 public:
  virtual ~SelfTestObserver() = default;
  // After each step: `done` of `total` steps are finished. Returns whether
  // to go on; false cancels (the display is restored all the same).
  virtual bool Progress(int done, int total) = 0;
};

struct SelfTestSetup {
  DisplayLink& Link;
  Clock& Time;
  // What the display is restored with afterwards: InitialiseDisplay, then
  // the memo's text.
  DisplayContext Restore;
  std::vector<std::string> Lines;
  // The data lines the link's wiring carries: 8, or 4 (D4-D7, each byte as
  // two nibbles), so that a fault is named by its pin and D0-D3 are said to
  // be unchecked.
  int DataLines = 8;
  // Whether R/W reaches the module (the parallel port always has it).
  bool ReadWrite = true;
};

// The number of steps Progress counts to.
int SelfTestSteps();

// Without read-back the result says so and nothing is sent. A module
// measured slower than the link's fixed waits allow leaves the link with
// waits stretched for it: for the restore and every later command.
SelfTestResult RunSelfTest(const SelfTestSetup& setup, SelfTestObserver& observer);

}  // namespace lcdbench
