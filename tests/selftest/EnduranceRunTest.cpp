// SPDX-License-Identifier: GPL-3.0-or-later
// The endurance test on the simulated module over the parallel port: its
// counts, errors steady or sporadic, its limits by rounds, by time and by
// the user, and slices that never run much past their time.
#include <gtest/gtest.h>

#include <chrono>

#include "selftest/EnduranceRun.h"
#include "tests/selftest/SelfTestRig.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;
using Limit = EndurancePlan::Limit;

struct EnduranceHarness : SelfTestRig {
  EnduranceResult Run(EndurancePlan plan, std::uint8_t controllers = 0x03) {
    Link().InitialiseInterface(0x38);
    EnduranceRun run({Link(), clock, plan, controllers});
    while (run.RunFor(40ms)) {
    }
    return run.Result();
  }
};

EndurancePlan Rounds(int n) {
  EndurancePlan plan;
  plan.Until = Limit::Rounds;
  plan.Rounds = n;
  return plan;
}

TEST(EnduranceRun, HealthyModuleCountsEveryByteAndNoError) {
  EnduranceHarness harness;
  const EnduranceResult result = harness.Run(Rounds(6));
  EXPECT_EQ(result.Rounds, 6);
  EXPECT_EQ(result.TotalErrors(), 0);
  EXPECT_EQ(result.Pattern, ErrorPattern::None);
  EXPECT_FALSE(result.First);
  EXPECT_FALSE(result.Stopped);
  // Both memories of both controllers read back once per round.
  EXPECT_EQ(result.BytesRead, 6 * 2 * (80 + 64));
  // The cells written, and per part one clear and four addresses.
  EXPECT_EQ(result.BytesWritten, 6 * 2 * (80 + 64 + 2 + 4));
  EXPECT_EQ(harness.module.Controller(0).LostBytes(), 0);
  EXPECT_EQ(harness.module.Controller(1).LostBytes(), 0);
}

TEST(EnduranceRun, EveryRoundWritesEachCellSomethingNew) {
  // A cell that kept the last round's value would pass unseen: after the
  // fifth round every cell holds another value than after the fourth.
  EnduranceHarness harness;
  harness.Run(Rounds(4));
  const auto before = harness.module.Controller(0).Ddram();
  const auto cgramBefore = harness.module.Controller(0).Cgram();
  EnduranceHarness again;
  again.Run(Rounds(5));
  int same = 0;
  for (int i = 0; i < 80; ++i) {
    same += again.module.Controller(0).Ddram()[i] == before[i] ? 1 : 0;
  }
  EXPECT_LT(same, 3);
  EXPECT_NE(again.module.Controller(0).Cgram(), cgramBefore);
}

TEST(EnduranceRun, StuckLineFailsEveryRoundSteadily) {
  EnduranceHarness harness;
  ASSERT_TRUE(harness.SetFaults("d5=0"));
  const EnduranceResult result = harness.Run(Rounds(5));
  EXPECT_EQ(result.Rounds, 5);
  EXPECT_EQ(result.RoundsWithErrors, 5);
  EXPECT_GT(result.Errors[0], 0);
  EXPECT_GT(result.Errors[1], 0);
  EXPECT_EQ(result.Pattern, ErrorPattern::Steady);
  ASSERT_TRUE(result.First);
  EXPECT_EQ(result.First->Round, 1);
  EXPECT_EQ(result.First->Controller, 0);
  // Bit 5 written, bit 5 gone.
  const auto ddram = std::find_if(result.Log.begin(), result.Log.end(), [](const auto& e) {
    return e.Where == EnduranceError::Check::Ddram;
  });
  ASSERT_NE(ddram, result.Log.end());
  EXPECT_EQ(ddram->Written & ~ddram->Read, 0x20);
  EXPECT_EQ(result.Last->Round, 5);
  EXPECT_LE(result.Log.size(), EnduranceResult::kLogLimit);
  EXPECT_EQ(static_cast<long long>(result.Log.size()) + result.LogDropped, result.TotalErrors());
}

TEST(EnduranceRun, LooseContactFailsNowAndThen) {
  EnduranceHarness harness;
  ASSERT_TRUE(harness.SetFaults("flaky=1e-3,seed=7"));
  const EnduranceResult result = harness.Run(Rounds(20));
  EXPECT_EQ(result.Rounds, 20);
  EXPECT_GT(result.TotalErrors(), 0);
  EXPECT_LT(result.RoundsWithErrors, 20);
  EXPECT_EQ(result.Pattern, ErrorPattern::Sporadic);
  EXPECT_GT(result.ErrorRate(), 0);
  EXPECT_LT(result.ErrorRate(), 0.05);
  // Each error in the log with the time it came, in order.
  for (std::size_t i = 1; i < result.Log.size(); ++i) {
    EXPECT_LE(result.Log[i - 1].At, result.Log[i].At);
  }
  EXPECT_EQ(result.Log.front(), *result.First);
  EXPECT_EQ(result.Log.back(), *result.Last);
}

TEST(EnduranceRun, OneRoundCannotTellALooseContact) {
  EnduranceHarness harness;
  ASSERT_TRUE(harness.SetFaults("flaky=5e-3,seed=2"));
  const EnduranceResult result = harness.Run(Rounds(1));
  ASSERT_GT(result.TotalErrors(), 0);
  EXPECT_EQ(result.Pattern, ErrorPattern::OneRound);
}

TEST(EnduranceRun, DurationEndsOnTime) {
  EnduranceHarness harness;
  EndurancePlan plan;
  plan.Until = Limit::Duration;
  plan.Duration = 300ms;
  const EnduranceResult result = harness.Run(plan);
  EXPECT_GT(result.Rounds, 0);
  EXPECT_GE(result.Elapsed, 300ms);
  EXPECT_LT(result.Elapsed, 310ms);
  EXPECT_FALSE(result.Stopped);
}

TEST(EnduranceRun, SlicesEndOnTimeAndTheUserStops) {
  EnduranceHarness harness;
  harness.Link().InitialiseInterface(0x38);
  EndurancePlan plan;
  plan.Until = Limit::UntilStopped;
  EnduranceRun run({harness.Link(), harness.clock, plan, 0x03});
  for (int slice = 0; slice < 20; ++slice) {
    const auto start = harness.clock.Current;
    ASSERT_TRUE(run.RunFor(50ms));
    // At most one byte's wait past the slice.
    EXPECT_LT(harness.clock.Current - start, 52ms);
  }
  EXPECT_GT(run.Result().Rounds, 5);
  run.Stop();
  EXPECT_FALSE(run.RunFor(50ms));
  EXPECT_TRUE(run.Result().Stopped);
  EXPECT_TRUE(run.Done());
}

TEST(EnduranceRun, OnlyTheControllersAskedFor) {
  EnduranceHarness harness;
  ASSERT_TRUE(harness.SetFaults("e2=none"));
  const EnduranceResult result = harness.Run(Rounds(3), 0x01);
  EXPECT_TRUE(result.Tested[0]);
  EXPECT_FALSE(result.Tested[1]);
  EXPECT_EQ(result.TotalErrors(), 0);
  EXPECT_EQ(result.BytesRead, 3 * (80 + 64));
}

TEST(EnduranceRun, ControllerThatStopsAnsweringEndsTheTest) {
  EnduranceHarness harness;
  ASSERT_TRUE(harness.SetFaults("d7=1"));
  const EnduranceResult result = harness.Run(Rounds(1000));
  // The busy flag never clears: one error each, then no more rounds.
  EXPECT_EQ(result.Errors[0], 1);
  EXPECT_EQ(result.Errors[1], 1);
  EXPECT_EQ(result.First->Where, EnduranceError::Check::BusyFlag);
  EXPECT_LE(result.Rounds, 1);
  EXPECT_LT(result.Elapsed, 200ms);
}

TEST(EnduranceRun, NothingToTestEndsAtOnce) {
  EnduranceHarness harness;
  const EnduranceResult result = harness.Run(Rounds(5), 0x00);
  EXPECT_EQ(result.Rounds, 0);
  EXPECT_EQ(result.BytesRead, 0);
}

}  // namespace
}  // namespace lcdbench
