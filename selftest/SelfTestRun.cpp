// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/SelfTestRun.h"

#include <chrono>

#include "bus/Hd44780Instructions.h"
#include "display/TestPatterns.h"
#include "selftest/ControllerProbe.h"
#include "selftest/ControllerTransfers.h"
#include "selftest/FourBitRetry.h"
#include "selftest/OscillatorRange.h"
#include "selftest/RestoreCheck.h"

namespace lcdbench {
namespace {

// Busy flag and clock, the memory patterns and the address counter.
constexpr int kStepsPerController =
    2 + ControllerProbe::kDdramPatterns + ControllerProbe::kCgramPatterns + 1;
constexpr int kControllers = 2;
// Waits stretched for a slow module keep a tenth in hand.
constexpr int kStretchMarginPercent = 90;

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

// The controllers that answered the whole test: their display can be read
// back.
std::uint8_t Answering(const SelfTestResult& result) {
  std::uint8_t answering = 0;
  for (std::uint8_t c = 0; c < kControllers; ++c) {
    const ControllerResult& ctrl = result.Controllers[c];
    if (ctrl.Tested && ctrl.Answer == Presence::Answers) {
      answering |= static_cast<std::uint8_t>(1u << c);
    }
  }
  return answering;
}

// The slowest clock measured, 0 when none was.
int SlowestMeasured(const SelfTestResult& result) {
  int slowest = 0;
  for (const ControllerResult& c : result.Controllers) {
    const bool measured =
        c.Clock.Outcome == CheckOutcome::Ok || c.Clock.Outcome == CheckOutcome::Failed;
    if (measured && c.Clock.Khz > 0 && (slowest == 0 || c.Clock.Khz < slowest)) {
      slowest = c.Clock.Khz;
    }
  }
  return slowest;
}

class StepCounter {
 public:
  explicit StepCounter(SelfTestObserver& observer) : observer_(observer) {}
  // `steps` more are done (0: none, the user may still cancel); false once
  // the user has cancelled.
  bool Done(int steps = 1) {
    done_ += steps;
    go_ = observer_.Progress(done_, SelfTestSteps()) && go_;
    return go_;
  }

 private:
  SelfTestObserver& observer_;
  int done_ = 0;
  bool go_ = true;
};

// The checks of one controller as far as it answers and the user lets it;
// false when cancelled. `stepSize` 0 runs them again without counting.
bool RunChecks(ControllerTransfers& transfers, Clock& clock, ControllerResult& result,
               StepCounter& steps, int stepSize) {
  ControllerProbe probe(transfers, clock, result);
  const bool answers = probe.CheckBusyFlagAndClock();
  if (!steps.Done(stepSize)) {
    return false;
  }
  if (!answers) {
    return steps.Done(stepSize * (kStepsPerController - 1));
  }
  if (!steps.Done(stepSize)) {
    return false;
  }
  for (int k = 0; k < ControllerProbe::kDdramPatterns; ++k) {
    probe.CheckDdramPattern(k);
    if (!steps.Done(stepSize)) {
      return false;
    }
  }
  for (int k = 0; k < ControllerProbe::kCgramPatterns; ++k) {
    probe.CheckCgramPattern(k);
    if (!steps.Done(stepSize)) {
      return false;
    }
  }
  probe.CheckAddressCounter();
  probe.Diagnose();
  return steps.Done(stepSize);
}

// One controller in the link's width; where that leaves failures no line
// explains on an 8-bit wiring, again in 4-bit mode (see FourBitRetry);
// where every read gave one value, nothing drives the lines. False when
// cancelled.
bool TestController(const SelfTestSetup& setup, std::uint8_t functionSet, std::uint8_t ctrl,
                    ControllerResult& result, StepCounter& steps) {
  LinkTransfers native(setup.Link, ctrl, setup.DataLines);
  if (!RunChecks(native, setup.Time, result, steps, 1)) {
    return false;
  }
  if (setup.DataLines == 8 && WantsFourBitRetry(result)) {
    NibbleTransfers nibbles(setup.Link, ctrl);
    for (const bool extraNibble : {false, true}) {
      ControllerResult fourBit;
      fourBit.Used = result.Used;
      EnterFourBitMode(nibbles, setup.Time, functionSet, extraNibble);
      if (!RunChecks(nibbles, setup.Time, fourBit, steps, 0)) {
        return false;
      }
      if (FourBitRetryHolds(fourBit, functionSet)) {
        fourBit.Interface.FourBitOnly = true;
        result = fourBit;
        return true;
      }
    }
  }
  if (result.ReadsConstant && !result.Lines.Any()) {
    ControllerProbe::NothingDrives(result, native.Path());
  }
  return true;
}

// Leaves the link with waits that fit the slowest clock measured, if its
// own do not; returns that clock, or 0.
int FitWaits(DisplayLink& link, const SelfTestResult& result) {
  const int slowest = SlowestMeasured(result);
  if (slowest == 0 || slowest >= link.SlowestClockCoveredKhz()) {
    return 0;
  }
  link.CoverClockDownTo(std::max(1, slowest * kStretchMarginPercent / 100));
  return slowest;
}

}  // namespace

int SelfTestSteps() {
  return kControllers * kStepsPerController + 1;
}

SelfTestResult RunSelfTest(const SelfTestSetup& setup, SelfTestObserver& observer) {
  SelfTestResult result;
  DisplayLink& link = setup.Link;
  result.ReadBack = link.CanReadBack();
  result.Scope.DataLines = setup.DataLines;
  result.Scope.ReadWrite = setup.ReadWrite;
  result.Scope.ReadBack = result.ReadBack;
  result.Scope.CoveredKhz = link.SlowestClockCoveredKhz();
  if (!result.ReadBack) {
    return result;
  }
  const Clock::Duration start = setup.Time.Now();
  const DisplayProfile& profile = setup.Restore.Profile;
  for (std::uint8_t c = 0; c < kControllers; ++c) {
    result.Controllers[c].Used = UsedByProfile(profile, c);
  }
  // The memory checks walk the two-line address map, whatever the profile's
  // line mode; the restore sets the profile's own again.
  result.FunctionSet =
      static_cast<std::uint8_t>(profile.DispInit | hd44780::kFunctionSet | hd44780::kTwoLines);

  StepCounter steps(observer);
  link.BeginCommand();
  // The test's own reset must reach a module as slow as the test allows for.
  const int ownCover = link.CoverClockDownTo(kSlowestTestedClockKhz);
  link.InitialiseInterface(result.FunctionSet);
  link.CoverClockDownTo(ownCover);
  for (std::uint8_t c = 0; c < kControllers; ++c) {
    if (!TestController(setup, result.FunctionSet, c, result.Controllers[c], steps)) {
      result.Cancelled = true;
      break;
    }
  }

  // The test wrote over both controllers' memories: back to what the user
  // had, also after a cancel. A controller that did not answer would cost
  // the wait limit once more; the test already knows it is silent.
  const int stretchedFor = FitWaits(link, result);
  link.BeginCommand();
  link.MarkSilent(NotAnswering(result));
  RestoreDisplay(setup.Restore, setup.Lines);
  result.Restore = CheckRestore(setup.Restore, setup.Lines, Answering(result), setup.Time);
  result.Restore.WaitsStretchedForKhz = stretchedFor;
  for (std::uint8_t c = 0; c < kControllers; ++c) {
    const ControllerResult& ctrl = result.Controllers[c];
    if (ctrl.Used && ctrl.Tested && ((Answering(result) >> c) & 1) == 0) {
      result.Restore.NotChecked |= static_cast<std::uint8_t>(1u << c);
    }
  }
  if (!result.Cancelled) {
    steps.Done();
  }
  result.Milliseconds = std::chrono::duration<double, std::milli>(setup.Time.Now() - start).count();
  return result;
}

}  // namespace lcdbench
