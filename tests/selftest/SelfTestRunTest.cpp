// SPDX-License-Identifier: GPL-3.0-or-later
// The self-test's run over every simulated link: the clock figure (also
// with the PC holding the test up), progress and cancelling, the display
// brought back and read back afterwards, waits stretched for a slow module,
// and no read-back. Their words are tested in tests/ui_selftest.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "display/TestPatterns.h"
#include "selftest/LineDiagnosis.h"
#include "tests/selftest/SelfTestRig.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

std::string LinkName(const testing::TestParamInfo<RigLink>& info) {
  return RigLinkName(info.param);
}

class EveryLink : public testing::TestWithParam<RigLink> {};

TEST_P(EveryLink, ClockIsMeasuredFromTheClearsAndTheWritesAgree) {
  for (int khz : {150, 190, 270, 350, 500}) {
    SelfTestRig rig(GetParam());
    SimFaults faults;
    faults.ClockKhz = khz;
    rig.module.SetFaults(faults);
    const SelfTestResult result = rig.Run();
    for (const ControllerResult& c : result.Controllers) {
      EXPECT_NEAR(c.Clock.Khz, khz, khz * 0.02) << khz;
      EXPECT_NEAR(c.Clock.ClearMicros, 1520.0 * 270 / khz, 1520.0 * 270 / khz * 0.02) << khz;
      EXPECT_TRUE(c.Clock.Agree) << khz;
      EXPECT_EQ(c.Clock.Source, ClockSource::Clear) << khz;
      EXPECT_GE(c.Clock.Clears, 3) << khz;
    }
  }
}

TEST_P(EveryLink, HealthyModuleRunsEveryCheckWellWithinASecond) {
  SelfTestRig rig(GetParam());
  RecordingObserver observer;
  const SelfTestResult result = rig.Run(observer);
  ASSERT_TRUE(result.ModuleOk());
  for (const ControllerResult& c : result.Controllers) {
    EXPECT_EQ(c.Ddram.CellsChecked, 5 * 80);
    EXPECT_EQ(c.Cgram.CellsChecked, 5 * 64);
    EXPECT_EQ(c.Counter.Steps, 5);
  }
  // Progress counts up one step at a time to the end.
  ASSERT_EQ(static_cast<int>(observer.Done.size()), SelfTestSteps());
  for (int i = 0; i < SelfTestSteps(); ++i) {
    EXPECT_EQ(observer.Done[i], i + 1);
  }
  // Simulated time, the restore and its read-back included.
  EXPECT_LT(result.Milliseconds, 400);
  EXPECT_EQ(rig.module.Controller(0).LostBytes(), 0);
  EXPECT_EQ(rig.module.Controller(1).LostBytes(), 0);
}

// What a fresh module holds after InitialiseDisplay and the memo's text.
struct Reference {
  explicit Reference(const SelfTestRig& r) : profile(r.profile), userChars(r.userChars) {
    bus.SetLoopsPerMs(1000);
    bus.Apply({.LptBidir = true});
    RestoreDisplay({bus, profile, choices, userChars}, r.lines);
  }
  FakeClock clock;
  SimulatedModule module{clock};
  DisplayBus bus{module, clock};
  DisplayProfile profile;
  DisplayChoices choices;
  UserCharSet userChars;
};

void ExpectRestored(const SelfTestRig& rig) {
  const Reference reference(rig);
  for (int c = 0; c < 2; ++c) {
    const Hd44780& got = rig.module.Controller(c);
    const Hd44780& want = reference.module.Controller(c);
    EXPECT_EQ(got.Ddram(), want.Ddram()) << "controller " << c;
    EXPECT_EQ(got.Cgram(), want.Cgram()) << "controller " << c;
    EXPECT_EQ(got.AddressCounter(), want.AddressCounter()) << "controller " << c;
    EXPECT_EQ(got.TwoLineMode(), want.TwoLineMode()) << "controller " << c;
    EXPECT_EQ(got.DisplayOn(), want.DisplayOn()) << "controller " << c;
  }
}

TEST_P(EveryLink, DisplayIsRestoredAndReadBack) {
  SelfTestRig rig(GetParam());
  const SelfTestResult result = rig.Run();
  ASSERT_TRUE(result.ModuleOk());
  ExpectRestored(rig);
  EXPECT_EQ(result.Restore.Outcome, CheckOutcome::Ok);
  // Both user character sets and every text position.
  EXPECT_EQ(result.Restore.CellsChecked, 2 * 64 + 27 * 4);
  EXPECT_EQ(result.Restore.WaitsStretchedForKhz, 0);
}

// One line: the test's two-line mode must not stay. The profile's
// second-line addresses then run into the first line's cells: the read-back
// expects what the controller really holds, the later byte of each cell.
TEST_P(EveryLink, OneLineProfileIsRestoredAsItsController) {
  SelfTestRig rig(GetParam());
  rig.profile.DispInit = 0x30;
  const SelfTestResult result = rig.Run();
  ASSERT_TRUE(result.ModuleOk());
  ExpectRestored(rig);
  EXPECT_EQ(result.Restore.Outcome, CheckOutcome::Ok);
  EXPECT_LT(result.Restore.CellsChecked, 2 * 64 + 27 * 4);
}

TEST_P(EveryLink, CancelStopsAtOnceAndStillRestores) {
  for (int cancelAfter : {1, 3, 15}) {
    SelfTestRig rig(GetParam());
    RecordingObserver observer;
    observer.CancelAfter = cancelAfter;
    const SelfTestResult result = rig.Run(observer);
    EXPECT_TRUE(result.Cancelled);
    EXPECT_FALSE(result.ModuleOk());
    EXPECT_EQ(observer.Done.back(), cancelAfter);
    EXPECT_EQ(result.Controllers[1].Tested, cancelAfter > 13) << cancelAfter;
    ExpectRestored(rig);
  }
}

// A module slower than the link's fixed waits: the restore (and every later
// command) gets waits stretched for the clock measured, and nothing is lost.
TEST_P(EveryLink, SlowModuleStretchesTheWaitsWhereTheLinkNeedsIt) {
  SelfTestRig rig(GetParam());
  const int covered = rig.Link().SlowestClockCoveredKhz();
  SimFaults slow;
  slow.ClockKhz = 100;
  rig.module.SetFaults(slow);
  const SelfTestResult result = rig.Run();
  EXPECT_FALSE(result.ModuleOk());
  EXPECT_EQ(result.Scope.CoveredKhz, covered);
  EXPECT_EQ(result.Restore.Outcome, CheckOutcome::Ok);
  if (covered > 100) {
    EXPECT_NEAR(result.Restore.WaitsStretchedForKhz, 100, 3);
    EXPECT_LE(rig.Link().SlowestClockCoveredKhz(), 100);
  } else {
    // The parallel port waits for the busy flag: nothing to stretch.
    EXPECT_EQ(result.Restore.WaitsStretchedForKhz, 0);
    EXPECT_EQ(rig.Link().SlowestClockCoveredKhz(), covered);
  }
  ExpectRestored(rig);
  EXPECT_EQ(rig.module.Controller(0).LostBytes() + rig.module.Controller(1).LostBytes(), 0);
  // Later commands over the link keep the waits.
  SendText({rig.Link(), rig.profile, rig.choices, rig.userChars}, {"spaeter", "noch"});
  EXPECT_EQ(rig.module.Controller(0).LostBytes() + rig.module.Controller(1).LostBytes(), 0);
}

TEST_P(EveryLink, UnusedSilentControllerIsNoFaultButAUsedOneIs) {
  SelfTestRig rig(GetParam());
  rig.profile = OneControllerRigProfile();
  rig.SetFaults("e2=none");
  const SelfTestResult result = rig.Run();
  EXPECT_TRUE(result.ModuleOk());
  EXPECT_TRUE(result.Controllers[1].NotUsed());
  EXPECT_EQ(result.Restore.Outcome, CheckOutcome::Ok);
  EXPECT_EQ(result.Restore.NotChecked, 0);

  rig.profile.CharCtrl[79] = 1;  // now one position lives on controller 2
  const SelfTestResult used = rig.Run();
  EXPECT_FALSE(used.ModuleOk());
  EXPECT_EQ(used.Restore.NotChecked, 0x02);
}

INSTANTIATE_TEST_SUITE_P(Links, EveryLink, testing::ValuesIn(kAllRigLinks), LinkName);

// A link in front of the rig's that lets a test act on each call.
class Intercepting final : public DisplayLink {
 public:
  Intercepting(DisplayLink& inner) : inner_(inner) {}
  std::function<void(std::uint8_t value)> OnPutCommand = [](std::uint8_t) {};
  std::function<void()> OnReadStatus = [] {};
  // Returns whether the data byte goes on.
  std::function<bool(std::uint8_t value)> OnSendData = [](std::uint8_t) { return true; };

  void InitialiseInterface(std::uint8_t f) override { inner_.InitialiseInterface(f); }
  void PutCommand(std::uint8_t v, std::uint8_t c) override {
    inner_.PutCommand(v, c);
    OnPutCommand(v);
  }
  void SendCommand(std::uint8_t v, std::uint8_t c) override { inner_.SendCommand(v, c); }
  void SendData(std::uint8_t v, std::uint8_t c) override {
    if (OnSendData(v)) {
      inner_.SendData(v, c);
    }
  }
  void PutData(std::uint8_t v, std::uint8_t c) override { inner_.PutData(v, c); }
  void WaitMs(std::int32_t n) override { inner_.WaitMs(n); }
  bool CanReadBack() const override { return inner_.CanReadBack(); }
  std::uint8_t ReadStatus(std::uint8_t c) override {
    OnReadStatus();
    return inner_.ReadStatus(c);
  }
  std::uint8_t ReadData(std::uint8_t c) override { return inner_.ReadData(c); }
  std::uint8_t ReadDataNow(std::uint8_t c) override { return inner_.ReadDataNow(c); }
  int SlowestClockCoveredKhz() const override { return inner_.SlowestClockCoveredKhz(); }
  int CoverClockDownTo(int khz) override { return inner_.CoverClockDownTo(khz); }
  void BeginCommand() override { inner_.BeginCommand(); }
  void MarkSilent(std::uint8_t controllers) override { inner_.MarkSilent(controllers); }
  std::uint8_t SilentControllers() const override { return inner_.SilentControllers(); }
  std::chrono::milliseconds ReadyWaitLimit(std::uint8_t ctrl) const override {
    return inner_.ReadyWaitLimit(ctrl);
  }

 private:
  DisplayLink& inner_;
};

SelfTestResult RunThrough(SelfTestRig& rig, DisplayLink& link) {
  RecordingObserver observer;
  const SelfTestSetup setup{
      link, rig.clock, {link, rig.profile, rig.choices, rig.userChars}, rig.lines};
  return RunSelfTest(setup, observer);
}

// The machine holds the test up right after the first clear, longer than
// the clear takes: that read misses the busy flag.
TEST(SelfTestClock, AHoldUpAfterTheClearIsNoFault) {
  SelfTestRig rig;
  Intercepting link(rig.Link());
  int clears = 0;
  bool stall = false;
  link.OnPutCommand = [&](std::uint8_t v) { stall = stall || (v == 0x01 && clears++ == 0); };
  link.OnReadStatus = [&] {
    if (stall) {
      stall = false;
      rig.clock.Advance(3ms);
    }
  };
  const SelfTestResult result = RunThrough(rig, link);
  EXPECT_TRUE(result.ModuleOk());
  EXPECT_NEAR(result.Controllers[0].Clock.ClearMicros, 1520, 5);
}

// A busy PC stretching most clears and writes (here every other status read
// of the first ten clears, by up to 1 ms) cannot fake a slow clock: a
// hold-up only widens what a timing allows, and the tightest bounds of all
// remain.
TEST(SelfTestClock, HoldUpsInMostTimingsCannotFakeASlowClock) {
  for (int khz : {190, 270, 350}) {
    SelfTestRig rig;
    SimFaults faults;
    faults.ClockKhz = khz;
    rig.module.SetFaults(faults);
    Intercepting link(rig.Link());
    int clears = 0;
    int reads = 0;
    link.OnPutCommand = [&](std::uint8_t v) { clears += v == 0x01 ? 1 : 0; };
    link.OnReadStatus = [&] {
      if (clears <= 10 && ++reads % 2 == 0) {
        rig.clock.Advance(std::chrono::microseconds(100 + (reads * 37) % 900));
      }
    };
    const SelfTestResult result = RunThrough(rig, link);
    EXPECT_TRUE(result.ModuleOk()) << khz;
    EXPECT_EQ(result.Controllers[0].Clock.Khz, khz);
  }
}

// The limits are compared with the figure the report shows: 190 and 350 pass,
// 189 and 351 do not.
TEST(SelfTestClock, LimitsHoldForTheFigureShown) {
  const struct {
    int khz;
    ClockRating rating;
  } cases[] = {{189, ClockRating::TooSlow},   {190, ClockRating::InRange},
               {350, ClockRating::InRange},   {351, ClockRating::TooFast},
               {50, ClockRating::FarTooSlow}, {10, ClockRating::FarTooSlow}};
  for (const auto& c : cases) {
    SelfTestRig rig;
    SimFaults faults;
    faults.ClockKhz = c.khz;
    rig.module.SetFaults(faults);
    const SelfTestResult result = rig.Run();
    for (const ControllerResult& ctrl : result.Controllers) {
      EXPECT_EQ(ctrl.Clock.Khz, c.khz);
      EXPECT_EQ(ctrl.Clock.Rating, c.rating) << c.khz;
    }
    EXPECT_EQ(result.ModuleOk(), c.rating == ClockRating::InRange) << c.khz;
  }
}

TEST(SelfTestRestore, ReadBackSaysWhatDidNotArrive) {
  SelfTestRig rig;
  Intercepting link(rig.Link());
  // The restore's 'i' of "Zeile eins" never reaches the module.
  link.OnSendData = [](std::uint8_t v) { return v != 'i'; };
  const SelfTestResult result = RunThrough(rig, link);
  EXPECT_TRUE(result.ModuleOk());
  EXPECT_EQ(result.Restore.Outcome, CheckOutcome::Failed);
  EXPECT_EQ(result.Restore.Controller, 0);
  EXPECT_FALSE(result.Restore.InCgram);
  EXPECT_EQ(result.Restore.Address, 2);  // "Ze" before it
  EXPECT_EQ(result.Restore.Expected, 'i');
}

TEST(SelfTestRun, WithoutReadBackNothingIsSent) {
  SelfTestRig rig;
  rig.Bus()->Apply({.LptAddress = rig.Bus()->LptAddress(), .LptBidir = false});
  RecordingObserver observer;
  const SelfTestResult result = rig.Run(observer);
  EXPECT_FALSE(result.ReadBack);
  EXPECT_TRUE(observer.Done.empty());
  EXPECT_FALSE(rig.module.Controller(0).TwoLineMode());  // never even initialised
  EXPECT_EQ(rig.module.DataLatch(), 0);
}

// A controller the test found silent costs the restore no wait limit: the
// whole run with both enables missing takes well under one such limit.
TEST(SelfTestRun, SilentControllersCostTheRestoreNoWaitLimit) {
  for (const char* faults : {"e2=none", "e1=none,e2=none", "d7=1"}) {
    SelfTestRig rig;
    rig.SetFaults(faults);
    const Clock::Duration start = rig.clock.Current;
    const SelfTestResult result = rig.Run();
    EXPECT_FALSE(result.ModuleOk()) << faults;
    EXPECT_LT(rig.clock.Current - start, std::chrono::seconds(2)) << faults;
  }
}

TEST(LineDiagnosis, ConstantMemoryNamesNoLine) {
  std::vector<ReadBackSample> samples;
  for (int v = 0; v < 256; ++v) {
    samples.push_back({static_cast<std::uint8_t>(v), 0x00, 0xFF});
  }
  EXPECT_FALSE(DiagnoseLines(samples).Any());
  // A few wrong cells with every line alive: a memory fault, not a line.
  samples.clear();
  for (int v = 0; v < 256; ++v) {
    samples.push_back({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), 0xFF});
  }
  samples[17].Read = 0x00;
  EXPECT_FALSE(DiagnoseLines(samples).Any());
  EXPECT_FALSE(DiagnoseLines({}).Any());
}

}  // namespace
}  // namespace lcdbench
