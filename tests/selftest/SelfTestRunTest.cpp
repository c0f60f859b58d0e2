// SPDX-License-Identifier: GPL-3.0-or-later
// The self-test's run: the clock figure, progress and cancelling, the
// display brought back afterwards, and no read-back. Their words are
// tested in tests/ui_selftest.
#include <gtest/gtest.h>

#include <algorithm>

#include "selftest/LineDiagnosis.h"
#include "tests/selftest/SelfTestFixture.h"

namespace lcdbench {
namespace {

SimFaults Faults(const char* text) {
  SimFaultError error;
  return ParseSimFaults(text, error).value();
}

TEST(SelfTestClock, SlowClockMeasuredWithinFivePercent) {
  for (int khz : {150, 190, 270, 350}) {
    SelfTestHarness harness;
    SimFaults faults;
    faults.ClockKhz = khz;
    harness.module.SetFaults(faults);
    const SelfTestResult result = harness.Run();
    for (const ControllerResult& c : result.Controllers) {
      EXPECT_NEAR(c.ClockKhz, khz, khz * 0.05) << khz;
      EXPECT_NEAR(c.ClearMicros, 1520.0 * 270 / khz, 1520.0 * 270 / khz * 0.05) << khz;
      EXPECT_NEAR(c.WriteMicros, 37.0 * 270 / khz, 37.0 * 270 / khz * 0.1) << khz;
    }
  }
}

// The machine holds the test up right after the first clear, longer than
// the clear takes: that read misses the busy flag.
class StallAfterFirstClear final : public DisplayLink {
 public:
  StallAfterFirstClear(DisplayLink& inner, FakeClock& clock) : inner_(inner), clock_(clock) {}
  void InitialiseInterface(std::uint8_t f) override { inner_.InitialiseInterface(f); }
  void PutCommand(std::uint8_t v, std::uint8_t c) override {
    inner_.PutCommand(v, c);
    stall_ = stall_ || (v == 0x01 && clears_++ == 0);
  }
  void SendCommand(std::uint8_t v, std::uint8_t c) override { inner_.SendCommand(v, c); }
  void SendData(std::uint8_t v, std::uint8_t c) override { inner_.SendData(v, c); }
  void PutData(std::uint8_t v, std::uint8_t c) override { inner_.PutData(v, c); }
  void WaitMs(std::int32_t n) override { inner_.WaitMs(n); }
  bool CanReadBack() const override { return inner_.CanReadBack(); }
  std::uint8_t ReadStatus(std::uint8_t c) override {
    if (stall_) {
      stall_ = false;
      clock_.Advance(std::chrono::milliseconds(3));
    }
    return inner_.ReadStatus(c);
  }
  std::uint8_t ReadData(std::uint8_t c) override { return inner_.ReadData(c); }
  void BeginCommand() override { inner_.BeginCommand(); }
  void MarkSilent(std::uint8_t controllers) override { inner_.MarkSilent(controllers); }
  std::uint8_t SilentControllers() const override { return inner_.SilentControllers(); }

 private:
  DisplayLink& inner_;
  FakeClock& clock_;
  int clears_ = 0;
  bool stall_ = false;
};

TEST(SelfTestRun, AHoldUpAfterTheClearIsNoFault) {
  SelfTestHarness harness;
  StallAfterFirstClear link(harness.bus, harness.clock);
  RecordingObserver observer;
  const SelfTestSetup setup{
      link, harness.clock, {link, harness.profile, harness.choices, harness.userChars}, {}};
  const SelfTestResult result = RunSelfTest(setup, observer);
  EXPECT_TRUE(result.ModuleOk());
  EXPECT_NEAR(result.Controllers[0].ClearMicros, 1520, 20);
}

TEST(SelfTestRun, HealthyModuleRunsEveryCheckInTheTimeAllowed) {
  SelfTestHarness harness;
  RecordingObserver observer;
  const SelfTestResult result = harness.Run(observer);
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
  // Simulated time: well under the second the whole test may take.
  EXPECT_LT(result.Milliseconds, 500);
  EXPECT_EQ(harness.module.Controller(0).LostBytes(), 0);
  EXPECT_EQ(harness.module.Controller(1).LostBytes(), 0);
}

// What a fresh module holds after InitialiseDisplay and the memo's text.
struct Reference {
  explicit Reference(const SelfTestHarness& h) : profile(h.profile), userChars(h.userChars) {
    bus.SetLoopsPerMs(1000);
    bus.Apply({.LptBidir = true});
    RestoreDisplay({bus, profile, choices, userChars}, h.lines);
  }
  FakeClock clock;
  SimulatedModule module{clock};
  DisplayBus bus{module, clock};
  DisplayProfile profile;
  DisplayChoices choices;
  UserCharSet userChars;
};

void ExpectRestored(const SelfTestHarness& harness) {
  const Reference reference(harness);
  for (int c = 0; c < 2; ++c) {
    const Hd44780& got = harness.module.Controller(c);
    const Hd44780& want = reference.module.Controller(c);
    EXPECT_EQ(got.Ddram(), want.Ddram()) << "controller " << c;
    EXPECT_EQ(got.Cgram(), want.Cgram()) << "controller " << c;
    EXPECT_EQ(got.AddressCounter(), want.AddressCounter()) << "controller " << c;
    EXPECT_EQ(got.TwoLineMode(), want.TwoLineMode()) << "controller " << c;
    EXPECT_EQ(got.DisplayOn(), want.DisplayOn()) << "controller " << c;
  }
}

TEST(SelfTestRun, DisplayIsRestoredAfterTheTest) {
  SelfTestHarness harness;
  harness.profile.DispInit = 0x30;  // one line: the test's two-line mode must not stay
  ASSERT_TRUE(harness.Run().ModuleOk());
  ExpectRestored(harness);
}

TEST(SelfTestRun, CancelStopsAtOnceAndStillRestores) {
  for (int cancelAfter : {1, 3, 15}) {
    SelfTestHarness harness;
    RecordingObserver observer;
    observer.CancelAfter = cancelAfter;
    const SelfTestResult result = harness.Run(observer);
    EXPECT_TRUE(result.Cancelled);
    EXPECT_FALSE(result.ModuleOk());
    EXPECT_EQ(observer.Done.back(), cancelAfter);
    EXPECT_EQ(result.Controllers[1].Tested, cancelAfter > 13) << cancelAfter;
    ExpectRestored(harness);
  }
}

TEST(SelfTestRun, WithoutReadBackNothingIsSent) {
  SelfTestHarness harness;
  harness.bus.Apply({.LptAddress = harness.bus.LptAddress(), .LptBidir = false});
  RecordingObserver observer;
  const SelfTestResult result = harness.Run(observer);
  EXPECT_FALSE(result.ReadBack);
  EXPECT_TRUE(observer.Done.empty());
  EXPECT_FALSE(harness.module.Controller(0).TwoLineMode());  // never even initialised
  EXPECT_EQ(harness.module.DataLatch(), 0);
}

TEST(SelfTestRun, UnusedSilentControllerIsNoFaultButAUsedOneIs) {
  SelfTestHarness harness;
  harness.profile = OneControllerProfile();
  harness.module.SetFaults(Faults("e2=none"));
  const SelfTestResult result = harness.Run();
  EXPECT_TRUE(result.ModuleOk());
  EXPECT_TRUE(result.Controllers[1].NotUsed());

  harness.profile.CharCtrl[79] = 1;  // now one position lives on controller 2
  EXPECT_FALSE(harness.Run().ModuleOk());
}

// A controller the test found silent costs the restore no wait limit: the
// whole run with both enables missing takes well under one such limit.
TEST(SelfTestRun, SilentControllersCostTheRestoreNoWaitLimit) {
  for (const char* faults : {"e2=none", "e1=none,e2=none", "d7=1"}) {
    SelfTestHarness harness;
    harness.module.SetFaults(Faults(faults));
    const Clock::Duration start = harness.clock.Current;
    const SelfTestResult result = harness.Run();
    EXPECT_FALSE(result.ModuleOk()) << faults;
    EXPECT_LT(harness.clock.Current - start, std::chrono::seconds(2)) << faults;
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
