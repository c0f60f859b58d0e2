// SPDX-License-Identifier: GPL-3.0-or-later
// The state of a test station in one session of the program, owned by the
// main window and handed to "Display prüfen" each time it opens.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "selftest/ModuleTest.h"

namespace lcdbench {

// What a test station keeps from one "Display prüfen" to the next in a
// session: the module's serial number and the tester, the log folder, what
// to test and the counts.
struct StationSession {
  std::string Serial;  // UTF-8; empty: none
  std::string Tester;  // UTF-8
  // The series log goes here; empty: no log.
  std::filesystem::path LogFolder;
  bool Reserve = false;
  EndurancePlan::Limit EnduranceLimit = EndurancePlan::Limit::Off;
  int EnduranceRounds = 20;
  int EnduranceMinutes = 10;
  int Tested = 0;
  int InOrder = 0;
  int Faulty = 0;
  // The last finished test: its headline and verdict, whether in order.
  std::optional<ModuleTestResult> Last;
  std::string LastSerial;
};

}  // namespace lcdbench
