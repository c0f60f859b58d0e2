// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/ModuleTest.h"

#include <chrono>

#include "bus/Hd44780Instructions.h"
#include "display/TestPatterns.h"
#include "selftest/EnduranceRun.h"
#include "selftest/RestoreCheck.h"

namespace lcdbench {
namespace {

// The controllers whose busy flag works: the only ones worth more tests.
std::uint8_t Answering(const SelfTestResult& result) {
  // Bit c stands for controller c, so the mask runs from 0 to 3: with only controller 1 answering
  // it is 2.
  std::uint8_t answering = 0;
  for (int c = 0; c < 2; ++c) {
    const ControllerResult& controller = result.Controllers[c];
    if (controller.Tested && controller.Answer == Presence::Answers) {
      answering = static_cast<std::uint8_t>(answering | (1u << c));
    }
  }
  return answering;
}

}  // namespace

ModuleTestResult RunModuleTest(const SelfTestSetup& setup, const ModuleTestPlan& plan,
                               ModuleTestObserver& observer) {
  const Clock::Duration start = setup.Time.Now();
  ModuleTestResult result;
  result.Plan = plan;
  result.SelfTest = RunSelfTest(setup, observer);
  const std::uint8_t answering = Answering(result.SelfTest);
  const bool more = plan.Reserve || plan.Endurance.Enabled();
  // RunSelfTest has already restored the display wherever it could read back, so leaving here
  // needs no second restore, and its own time is the whole time.
  if (result.SelfTest.Cancelled || !result.SelfTest.ReadBack || !more) {
    result.Milliseconds = result.SelfTest.Milliseconds;
    return result;
  }

  // The checks walk the two-line map, as the self-test's.
  const auto functionSet = static_cast<std::uint8_t>(setup.Restore.Profile.DispInit |
                                                     hd44780::kFunctionSet | hd44780::kTwoLines);
  // The self-test ended by restoring the profile's own line mode, so the interface has to be set
  // up again before anything relies on two-line addresses.
  setup.Link.BeginCommand();
  setup.Link.InitialiseInterface(functionSet);
  if (plan.Reserve) {
    for (std::uint8_t c = 0; c < 2 && !result.ReserveCancelled; ++c) {
      if (((answering >> c) & 1) == 0) {
        continue;
      }
      // While this runs, the observer sees the entry for controller c still at its defaults, since
      // it is assigned only on return. An entry that comes back without Measured counts as
      // cancelled: it ends the loop and skips the endurance test.
      result.Reserve[c] =
          MeasureTimingReserve(setup.Link, setup.Time, c, [&] { return observer.Working(result); });
      result.ReserveCancelled = !result.Reserve[c].Measured;
    }
  }
  if (plan.Endurance.Enabled() && !result.ReserveCancelled) {
    EnduranceRun run(
        {setup.Link, setup.Time, plan.Endurance, answering, functionSet, setup.DataLines});
    // Stop does not leave the loop by itself; RunFor has to return false first. The result is
    // copied before each call to the observer, and once more after the loop to take in the last
    // slice.
    while (run.RunFor(kEnduranceSlice)) {
      result.Endurance = run.Result();
      if (!observer.Working(result)) {
        run.Stop();
      }
    }
    result.Endurance = run.Result();
  }

  // Back to what the user had, as the self-test leaves it.
  setup.Link.BeginCommand();
  // The inverse mask limited to two bits: answering 1 gives 2, so controller 1 is marked silent.
  setup.Link.MarkSilent(static_cast<std::uint8_t>(~answering & 0x03));
  RestoreDisplay(setup.Restore, setup.Lines);
  // That restore is the one the user is left with: read back, as the
  // self-test's was.
  RestoreCheck& restore = result.SelfTest.Restore;
  const RestoreCheck checked = CheckRestore(setup.Restore, setup.Lines, answering, setup.Time);
  // Copied field by field because CheckRestore leaves NotChecked and WaitsStretchedForKhz at 0;
  // assigning the whole struct would lose what the self-test put there.
  restore.Outcome = checked.Outcome;
  restore.CellsChecked = checked.CellsChecked;
  restore.Errors = checked.Errors;
  restore.Controller = checked.Controller;
  restore.InCgram = checked.InCgram;
  restore.Address = checked.Address;
  restore.Expected = checked.Expected;
  restore.Read = checked.Read;
  result.Milliseconds = std::chrono::duration<double, std::milli>(setup.Time.Now() - start).count();
  return result;
}

}  // namespace lcdbench
