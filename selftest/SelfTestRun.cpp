// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/SelfTestRun.h"

#include <chrono>

#include "bus/Hd44780Instructions.h"
#include "display/TestPatterns.h"
#include "selftest/ControllerProbe.h"

namespace lcdbench {
namespace {

// Busy flag, clock, the memory patterns and the address counter.
constexpr int kStepsPerController =
    2 + ControllerProbe::kDdramPatterns + ControllerProbe::kCgramPatterns + 1;
constexpr int kControllers = 2;

bool UsedByProfile(const DisplayProfile& profile, std::uint8_t ctrl) {
  for (int p = 0; p < PatternPositions(profile); ++p) {
    if (profile.CharCtrl[p] == ctrl) {
      return true;
    }
  }
  return false;
}

// The controllers whose busy flag stays set (or floats high): every ready
// wait on them would run to the limit.
std::uint8_t NotAnswering(const SelfTestResult& result) {
  std::uint8_t silent = 0;
  for (std::uint8_t c = 0; c < kControllers; ++c) {
    const Presence answer = result.Controllers[c].Answer;
    if (result.Controllers[c].Tested &&
        (answer == Presence::Floating || answer == Presence::BusyNeverClears)) {
      silent |= static_cast<std::uint8_t>(1u << c);
    }
  }
  return silent;
}

class StepCounter {
 public:
  explicit StepCounter(SelfTestObserver& observer) : observer_(observer) {}
  // One step more is done; false once the user has cancelled.
  bool Done(int steps = 1) {
    done_ += steps;
    go_ = observer_.Progress(done_, SelfTestSteps()) && go_;
    return go_;
  }
  bool Go() const { return go_; }

 private:
  SelfTestObserver& observer_;
  int done_ = 0;
  bool go_ = true;
};

// Runs the checks of one controller as far as it answers and the user lets
// it; false when cancelled.
bool TestController(const SelfTestSetup& setup, std::uint8_t ctrl, ControllerResult& result,
                    StepCounter& steps) {
  ControllerProbe probe(setup.Link, setup.Time, ctrl, result, setup.DataLines);
  const bool answers = probe.CheckBusyFlag();
  if (!steps.Done()) {
    return false;
  }
  if (!answers) {
    return steps.Done(kStepsPerController - 1);
  }
  probe.CheckClock();
  if (!steps.Done()) {
    return false;
  }
  for (int k = 0; k < ControllerProbe::kDdramPatterns; ++k) {
    probe.CheckDdramPattern(k);
    if (!steps.Done()) {
      return false;
    }
  }
  for (int k = 0; k < ControllerProbe::kCgramPatterns; ++k) {
    probe.CheckCgramPattern(k);
    if (!steps.Done()) {
      return false;
    }
  }
  probe.CheckAddressCounter();
  probe.Diagnose();
  return steps.Done();
}

// Why the link cannot read back now: its device, its command, its port.
std::optional<AccessFailure> ReadBackProblem(const DisplayLink& link) {
  if (std::optional<AccessFailure> device = link.DeviceFailure()) {
    return device;
  }
  if (std::optional<AccessFailure> command = link.CommandFailure()) {
    return command;
  }
  return link.ReadBackFailure();
}

}  // namespace

int SelfTestSteps() {
  return kControllers * kStepsPerController + 1;
}

SelfTestResult RunSelfTest(const SelfTestSetup& setup, SelfTestObserver& observer) {
  SelfTestResult result;
  result.ReadBack = setup.Link.CanReadBack();
  if (!result.ReadBack) {
    result.NoReadBackBecause = ReadBackProblem(setup.Link);
    return result;
  }
  const Clock::Duration start = setup.Time.Now();
  const DisplayProfile& profile = setup.Restore.Profile;
  for (std::uint8_t c = 0; c < kControllers; ++c) {
    result.Controllers[c].Used = UsedByProfile(profile, c);
  }

  StepCounter steps(observer);
  setup.Link.BeginCommand();
  // The memory checks walk the two-line address map, whatever the profile's
  // line mode; the restore sets the profile's own again.
  setup.Link.InitialiseInterface(profile.DispInit | hd44780::kFunctionSet | hd44780::kTwoLines);
  // The first read shows whether the port turns its lines around at all
  // and whether it was reached: then the verdict is that, not module faults.
  setup.Link.ReadStatus(0);
  if (const std::optional<AccessFailure> problem = ReadBackProblem(setup.Link)) {
    result.ReadBack = false;
    result.NoReadBackBecause = problem;
  }
  for (std::uint8_t c = 0; c < kControllers && result.ReadBack; ++c) {
    if (!TestController(setup, c, result.Controllers[c], steps)) {
      result.Cancelled = true;
      break;
    }
  }
  // A device lost on the way read "ready" ever since: its figures are none.
  if (const std::optional<AccessFailure> lost = setup.Link.DeviceFailure();
      lost && result.ReadBack) {
    result.ReadBack = false;
    result.NoReadBackBecause = lost;
  }

  // The test wrote over both controllers' memories: back to what the user
  // had, also after a cancel. A controller that did not answer would cost
  // the wait limit once more; the test already knows it is silent.
  setup.Link.BeginCommand();
  setup.Link.MarkSilent(NotAnswering(result));
  RestoreDisplay(setup.Restore, setup.Lines);
  if (!result.Cancelled) {
    steps.Done();
  }
  result.Milliseconds = std::chrono::duration<double, std::milli>(setup.Time.Now() - start).count();
  return result;
}

}  // namespace lcdbench
