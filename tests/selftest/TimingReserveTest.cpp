// SPDX-License-Identifier: GPL-3.0-or-later
// The timing reserve on the simulated module: the write and clear times it
// finds against the module's own execution times at several clocks, the
// link's own time as the limit, a module that loses bytes at any wait, and
// stopping between tries.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "bus/ReadyWait.h"
#include "selftest/TimingReserve.h"
#include "tests/selftest/SelfTestRig.h"

namespace lcdbench {
namespace {

TimingReserve Measure(SelfTestRig& harness, std::uint8_t ctrl = 0) {
  harness.Link().InitialiseInterface(0x38);
  return MeasureTimingReserve(harness.Link(), harness.clock, ctrl, [] { return true; });
}

TEST(TimingReserve, FindsTheModulesOwnTimesAtEveryClock) {
  for (int khz : {100, 270, 500}) {
    SelfTestRig harness;
    ASSERT_TRUE(harness.SetFaults(("clock=" + std::to_string(khz) + "khz").c_str()));
    const TimingReserve reserve = Measure(harness, 1);
    ASSERT_TRUE(reserve.Measured) << khz;
    ASSERT_TRUE(reserve.Write.Found) << khz;
    ASSERT_TRUE(reserve.Clear.Found) << khz;
    const double write = 37.0 * 270 / khz;
    const double clear = 1520.0 * 270 / khz;
    EXPECT_NEAR(reserve.Write.Micros, write, write * 0.1) << khz;
    EXPECT_NEAR(reserve.Clear.Micros, clear, clear * 0.1) << khz;
    // Never shorter than the module needs: it took every byte.
    EXPECT_GE(reserve.Write.Micros, write) << khz;
    EXPECT_GE(reserve.Clear.Micros, clear) << khz;
    EXPECT_FALSE(reserve.Write.AtLinkLimit);
  }
}

// Every strobe costs the PC as long as a write takes the module: no wait
// at all is short enough to lose a byte.
class SlowLink final : public DisplayLink {
 public:
  SlowLink(DisplayLink& inner, FakeClock& clock) : inner_(inner), clock_(clock) {}
  void InitialiseInterface(std::uint8_t f) override { inner_.InitialiseInterface(f); }
  void PutCommand(std::uint8_t v, std::uint8_t c) override { Slow(), inner_.PutCommand(v, c); }
  void SendCommand(std::uint8_t v, std::uint8_t c) override { inner_.SendCommand(v, c); }
  void SendData(std::uint8_t v, std::uint8_t c) override { inner_.SendData(v, c); }
  void PutData(std::uint8_t v, std::uint8_t c) override { Slow(), inner_.PutData(v, c); }
  void WaitMs(std::int32_t n) override { inner_.WaitMs(n); }
  bool CanReadBack() const override { return true; }
  std::uint8_t ReadStatus(std::uint8_t c) override { return inner_.ReadStatus(c); }
  std::uint8_t ReadData(std::uint8_t c) override { return inner_.ReadData(c); }
  std::uint8_t ReadDataNow(std::uint8_t c) override { return inner_.ReadDataNow(c); }
  int SlowestClockCoveredKhz() const override { return inner_.SlowestClockCoveredKhz(); }
  int CoverClockDownTo(int khz) override { return inner_.CoverClockDownTo(khz); }
  void BeginCommand() override {}
  void MarkSilent(std::uint8_t) override {}
  std::uint8_t SilentControllers() const override { return 0; }
  std::chrono::milliseconds ReadyWaitLimit(std::uint8_t) const override { return kReadyWaitLimit; }

 private:
  void Slow() { clock_.Advance(std::chrono::microseconds(60)); }
  DisplayLink& inner_;
  FakeClock& clock_;
};

TEST(TimingReserve, ALinkSlowerThanTheModuleIsTheLimit) {
  SelfTestRig harness;
  harness.Link().InitialiseInterface(0x38);
  SlowLink slow(harness.Link(), harness.clock);
  const TimingReserve reserve = MeasureTimingReserve(slow, harness.clock, 0, [] { return true; });
  ASSERT_TRUE(reserve.Measured);
  EXPECT_TRUE(reserve.Write.AtLinkLimit);
  EXPECT_NEAR(reserve.Write.Micros, 60, 6);
  EXPECT_FALSE(reserve.Clear.AtLinkLimit);
  EXPECT_NEAR(reserve.Clear.Micros, 1520, 152);
}

TEST(TimingReserve, AModuleThatLosesEveryByteHasNoFigure) {
  SelfTestRig harness;
  ASSERT_TRUE(harness.SetFaults("d0=1"));
  const TimingReserve reserve = Measure(harness);
  ASSERT_TRUE(reserve.Measured);
  // D0 stuck at 1 garbles every even byte on its way: no wait brings it
  // through.
  EXPECT_FALSE(reserve.Write.Found);
}

TEST(TimingReserve, StopsBetweenTries) {
  SelfTestRig harness;
  harness.Link().InitialiseInterface(0x38);
  int asked = 0;
  const TimingReserve reserve =
      MeasureTimingReserve(harness.Link(), harness.clock, 0, [&] { return ++asked < 3; });
  EXPECT_FALSE(reserve.Measured);
  EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace lcdbench
