// SPDX-License-Identifier: GPL-3.0-or-later
// A module whose oscillator runs slower than a link's fixed waits allow:
// bytes are lost until the link's waits are stretched for that clock, then
// every link leaves the controllers as the parallel port does.
#include <gtest/gtest.h>

#include <string>

#include "tests/selftest/SelfTestRig.h"
#include "tests/sim/LinkScene.h"

namespace lcdbench {
namespace {

struct SlowCase {
  RigLink link;
  int khz;
};

class SlowModule : public testing::TestWithParam<SlowCase> {};

long LostBytes(const SimulatedModule& module) {
  return module.Controller(0).LostBytes() + module.Controller(1).LostBytes();
}

TEST_P(SlowModule, LosesBytesUntilTheWaitsCoverItsClock) {
  const SlowCase& c = GetParam();
  const Scene scene;
  const ParallelRig parallel(scene);
  SimFaults slow;
  slow.ClockKhz = c.khz;
  {
    SelfTestRig rig(c.link);
    rig.module.SetFaults(slow);
    scene.Run(rig.Link());
    EXPECT_GT(LostBytes(rig.module), 0);
  }
  SelfTestRig rig(c.link);
  rig.module.SetFaults(slow);
  rig.Link().CoverClockDownTo(c.khz);
  EXPECT_LE(rig.Link().SlowestClockCoveredKhz(), c.khz);
  scene.Run(rig.Link());
  for (int i = 0; i < 2; ++i) {
    ExpectSameState(parallel.module.Controller(i), rig.module.Controller(i), i,
                    EightBitRig(c.link));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, SlowModule,
    testing::Values(SlowCase{RigLink::I2c, 150}, SlowCase{RigLink::I2c, 10},
                    SlowCase{RigLink::Gpio4, 100}, SlowCase{RigLink::Gpio4, 10},
                    SlowCase{RigLink::Gpio8, 150}, SlowCase{RigLink::Gpio8, 20}),
    [](const testing::TestParamInfo<SlowCase>& info) {
      return std::string(RigLinkName(info.param.link)) + std::to_string(info.param.khz) + "kHz";
    });

}  // namespace
}  // namespace lcdbench
