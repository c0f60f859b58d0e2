// SPDX-License-Identifier: GPL-3.0-or-later
// A module's whole test at the bench: the self-test, then, as asked, the
// timing reserve of every controller that answers and the endurance test;
// the display is restored at the end as after the self-test alone. The
// dialog and the headless --selftest run it through ModuleTestObserver.
#pragma once

#include <array>
#include <optional>

#include "selftest/EnduranceResult.h"
#include "selftest/SelfTestRun.h"
#include "selftest/TimingReserve.h"

namespace lcdbench {

struct ModuleTestPlan {
  bool Reserve = false;
  EndurancePlan Endurance;
};

struct ModuleTestResult {
  ModuleTestPlan Plan;
  SelfTestResult SelfTest;
  // Per controller; Measured only where it was asked for and could run.
  std::array<TimingReserve, 2> Reserve{};
  std::optional<EnduranceResult> Endurance;
  bool ReserveCancelled = false;
  double Milliseconds = 0;  // the whole test, restore included

  bool Cancelled() const { return SelfTest.Cancelled || ReserveCancelled; }
  bool EnduranceErrors() const { return Endurance && Endurance->TotalErrors() > 0; }
  bool ModuleOk() const { return SelfTest.ModuleOk() && !Cancelled() && !EnduranceErrors(); }
};

class ModuleTestObserver : public SelfTestObserver {
 public:
  // Between the tries of the timing reserve and the slices of the endurance
  // test (every 40 ms at most), with what is known so far. False cancels
  // the reserve, or ends the endurance test with what it has counted.
  virtual bool Working(const ModuleTestResult& sofar) = 0;
};

// How long one slice of the endurance test holds the caller.
inline constexpr Clock::Duration kEnduranceSlice = std::chrono::milliseconds(40);

ModuleTestResult RunModuleTest(const SelfTestSetup& setup, const ModuleTestPlan& plan,
                               ModuleTestObserver& observer);

}  // namespace lcdbench
