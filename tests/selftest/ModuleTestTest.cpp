// SPDX-License-Identifier: GPL-3.0-or-later
// The whole test of a module: the self-test, the timing reserve and the
// endurance test in turn, what each adds to the verdict, stopping and
// cancelling, and the display brought back at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "selftest/ModuleTest.h"
#include "tests/selftest/SelfTestRig.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// Runs the whole module test on the simulated rig under different plans and checks what each stage
// leaves in the result. A test picks its stages in the plan, sets faults or a profile on the
// harness before the run, and steers the run through the observer, whose Working returns false to
// break off. During the endurance test this ends the stage with its counts kept; during the
// reserve it cancels the run. Shown then tells whether the display's text is back.
class ScriptedObserver final : public ModuleTestObserver {
 public:
  std::function<bool(const ModuleTestResult&)> OnWorking;
  int Calls = 0;
  bool Progress(int, int) override { return true; }
  bool Working(const ModuleTestResult& sofar) override {
    ++Calls;
    // Calling an empty std::function throws, so without a script the answer is simply to go on.
    return !OnWorking || OnWorking(sofar);
  }
};

struct ModuleTestHarness : SelfTestRig {
  ModuleTestResult Run(const ModuleTestPlan& plan, ScriptedObserver& observer) {
    return RunModuleTest(Setup(), plan, observer);
  }
  // What controller 0 shows from address 0.
  std::string Shown(int length) const {
    // The cells are copied as characters; length must not exceed the size of this memory, as
    // nothing here checks it.
    const auto& ddram = module.Controller(0).Ddram();
    return std::string(ddram.begin(), ddram.begin() + length);
  }
};

// With rounds at 0 the endurance part keeps its default limit, which must mean no endurance test
// for NothingAskedIsTheSelfTestAlone to pass.
ModuleTestPlan Plan(bool reserve, int rounds) {
  ModuleTestPlan plan;
  plan.Reserve = reserve;
  if (rounds > 0) {
    plan.Endurance.Until = EndurancePlan::Limit::Rounds;
    plan.Endurance.Rounds = rounds;
  }
  return plan;
}

TEST(ModuleTest, HealthyModuleWithEverythingIsInOrderAndRestored) {
  ModuleTestHarness harness;
  ScriptedObserver observer;
  const ModuleTestResult result = harness.Run(Plan(true, 3), observer);
  EXPECT_TRUE(result.ModuleOk());
  for (const TimingReserve& reserve : result.Reserve) {
    EXPECT_TRUE(reserve.Measured);
    // Accepts 33 to 41 microseconds.
    EXPECT_NEAR(reserve.Write.Micros, 37, 4);
  }
  ASSERT_TRUE(result.Endurance);
  EXPECT_EQ(result.Endurance->Rounds, 3);
  EXPECT_GT(observer.Calls, 0);
  EXPECT_EQ(harness.Shown(10), "Zeile eins");
  EXPECT_GE(result.Milliseconds, result.SelfTest.Milliseconds);
}

TEST(ModuleTest, NothingAskedIsTheSelfTestAlone) {
  ModuleTestHarness harness;
  ScriptedObserver observer;
  const ModuleTestResult result = harness.Run(Plan(false, 0), observer);
  EXPECT_TRUE(result.ModuleOk());
  EXPECT_FALSE(result.Endurance);
  EXPECT_FALSE(result.Reserve[0].Measured);
  EXPECT_EQ(observer.Calls, 0);
}

TEST(ModuleTest, EnduranceErrorsMakeTheModuleFaulty) {
  ModuleTestHarness harness;
  ASSERT_TRUE(harness.SetFaults("flaky=1e-3,seed=7"));
  ScriptedObserver observer;
  const ModuleTestResult result = harness.Run(Plan(false, 20), observer);
  ASSERT_TRUE(result.Endurance);
  EXPECT_GT(result.Endurance->TotalErrors(), 0);
  EXPECT_FALSE(result.ModuleOk());
  EXPECT_FALSE(result.Cancelled());
}

TEST(ModuleTest, TheUserEndsTheEnduranceTestWithWhatItCounted) {
  ModuleTestHarness harness;
  ScriptedObserver observer;
  ModuleTestPlan plan;
  plan.Endurance.Until = EndurancePlan::Limit::UntilStopped;
  // The endurance result is empty before that stage, so earlier calls go on. Rounds 0 to 3 go on
  // too; the first call that sees 4 or more stops the test.
  observer.OnWorking = [](const ModuleTestResult& sofar) {
    return !sofar.Endurance || sofar.Endurance->Rounds < 4;
  };
  const ModuleTestResult result = harness.Run(plan, observer);
  ASSERT_TRUE(result.Endurance);
  EXPECT_TRUE(result.Endurance->Stopped);
  EXPECT_GE(result.Endurance->Rounds, 4);
  // A stop by the user counts neither as a fault nor as a cancel, so the verdict stays good.
  EXPECT_TRUE(result.ModuleOk());
  EXPECT_EQ(harness.Shown(10), "Zeile eins");
}

TEST(ModuleTest, CancelDuringTheReserveRestoresTheDisplay) {
  ModuleTestHarness harness;
  ScriptedObserver observer;
  // Refuses at the first call, which comes in the reserve stage, so no endurance result may exist
  // afterwards.
  observer.OnWorking = [](const ModuleTestResult&) { return false; };
  const ModuleTestResult result = harness.Run(Plan(true, 5), observer);
  EXPECT_TRUE(result.Cancelled());
  EXPECT_FALSE(result.ModuleOk());
  EXPECT_FALSE(result.Endurance);
  EXPECT_EQ(harness.Shown(10), "Zeile eins");
}

TEST(ModuleTest, OnlyControllersThatAnswerGetTheExtraChecks) {
  ModuleTestHarness harness;
  harness.profile = OneControllerRigProfile();
  // With a one-controller profile the silent second controller is no fault: the verdict stays good
  // and both extra checks leave it out.
  ASSERT_TRUE(harness.SetFaults("e2=none"));
  ScriptedObserver observer;
  const ModuleTestResult result = harness.Run(Plan(true, 2), observer);
  EXPECT_TRUE(result.ModuleOk());
  EXPECT_TRUE(result.Reserve[0].Measured);
  EXPECT_FALSE(result.Reserve[1].Measured);
  ASSERT_TRUE(result.Endurance);
  EXPECT_FALSE(result.Endurance->Tested[1]);
}

}  // namespace
}  // namespace lcdbench
