// SPDX-License-Identifier: GPL-3.0-or-later
// The display operations over the GPIO link into the simulated module,
// through the simulated chip at the libgpiod level: 4 and 8 data lines, with
// and without R/W, leave the controllers as the parallel port does.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "bus/LinkSettings.h"
#include "bus/gpio/GpioLines.h"
#include "bus/lines/LineLink.h"
#include "sim/SimulatedGpioChip.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/sim/LinkScene.h"

namespace lcdbench {
namespace {

// The whole chain from link to controllers. Members are built in the order declared and each
// refers to earlier ones, so clock and module must stay before the chip, the chip before the
// lines, and the lines before the link.
struct GpioRig {
  FakeClock clock;
  SimulatedModule module{clock};
  SimulatedGpioChip chip;
  GpioLines lines;
  LineLink link;
  explicit GpioRig(const GpioLinkSettings& settings)
      : chip(module, settings),
        lines(chip, settings, clock),
        link(lines, clock, settings.ReadBack) {
    // A constructor cannot use the ASSERT macros, since they return a value-less return; a failed
    // Open is recorded and the test goes on.
    EXPECT_TRUE(lines.Open());
  }
};

struct GpioCase {
  const char* name;
  bool eightBit;
  bool readWrite;  // R/W wired, busy flag read
};

class GpioEndToEnd : public testing::TestWithParam<GpioCase> {};

TEST_P(GpioEndToEnd, LeavesTheControllersAsTheParallelPortDoes) {
  const GpioCase& tc = GetParam();
  GpioLinkSettings settings = SimulatedGpioLink(tc.eightBit).Gpio;
  if (!tc.readWrite) {
    // Only the pin is taken away. CanReadBack must turn false from that alone, as checked at the
    // end.
    settings.Rw = kNoPin;
  }
  // One scene serves both rigs, so a difference between the controllers comes from the link and
  // not from the content sent.
  const Scene scene;
  const ParallelRig parallel(scene);
  GpioRig gpio(settings);
  scene.Run(gpio.link);
  for (int c = 0; c < 2; ++c) {
    ExpectSameState(parallel.module.Controller(c), gpio.module.Controller(c), c, tc.eightBit);
  }
  EXPECT_EQ(gpio.link.CanReadBack(), tc.readWrite);
}

INSTANTIATE_TEST_SUITE_P(Wirings, GpioEndToEnd,
                         testing::Values(GpioCase{"FourBitTimed", false, false},
                                         GpioCase{"FourBitBusyFlag", false, true},
                                         GpioCase{"EightBitTimed", true, false},
                                         GpioCase{"EightBitBusyFlag", true, true}),
                         [](const testing::TestParamInfo<GpioCase>& info) {
                           // The case name becomes the end of the test name, so it must be unique
                           // and made of letters and digits.
                           return std::string(info.param.name);
                         });

TEST(GpioReadBack, DataAndStatusReadBackOnBothWidths) {
  for (bool eightBit : {false, true}) {
    GpioRig gpio(SimulatedGpioLink(eightBit).Gpio);
    // 0x38 asks for eight data lines and is passed at both widths; on four lines the link itself
    // has to bring the controller to the matching width.
    gpio.link.InitialiseInterface(0x38);
    gpio.link.SendCommand(0x80 + 0x10, 1);
    // The two halves of 0x9C differ, so swapped or repeated nibbles would show.
    gpio.link.SendData(0x9C, 1);
    gpio.link.SendCommand(0x80 + 0x10, 1);
    EXPECT_EQ(gpio.link.ReadData(1), 0x9C) << eightBit;
    // The data read keeps the controller busy for a while. Only afterwards does the status show a
    // clear flag and the address moved on by one, from 0x10 to 0x11.
    gpio.link.WaitReady(1);
    EXPECT_EQ(gpio.link.ReadStatus(1), 0x11) << eightBit;
  }
}

TEST(GpioFailure, VanishedChipIsDroppedOnceWithItsReason) {
  GpioRig gpio(SimulatedGpioLink(false).Gpio);
  gpio.chip.FailWith = ENODEV;
  gpio.link.SendData('A', 0);
  EXPECT_FALSE(gpio.lines.Started());
  const std::optional<AccessFailure> failure = gpio.lines.Failure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->Of, AccessFailure::Backend::Gpio);
  EXPECT_EQ(failure->What, AccessFailure::Step::Access);
  EXPECT_EQ(failure->Errno, ENODEV);
  EXPECT_EQ(failure->Path, "gpiochip-sim");
  // Counted after the chip was dropped: later transfers must not reach it. The status then reads
  // 0x00, bit 7 clear, which a busy-flag wait takes as ready.
  const long calls = gpio.chip.Calls();
  gpio.link.SendData('B', 0);
  EXPECT_EQ(gpio.link.ReadStatus(0), 0x00);
  EXPECT_EQ(gpio.chip.Calls(), calls);
}

TEST(GpioFailure, LineHeldElsewhereIsNamed) {
  // GpioRig does not fit here: it gives chip and lines the same settings and expects Open to
  // succeed. The chip is built from the valid settings, and only the lines get the repeated pin.
  FakeClock clock;
  SimulatedModule module{clock};
  GpioLinkSettings settings = SimulatedGpioLink(false).Gpio;
  SimulatedGpioChip chip(module, settings);
  settings.Data = {8, 9, 10, 10};  // one line twice: the second request fails
  GpioLines lines(chip, settings, clock);
  EXPECT_FALSE(lines.Open());
  const std::optional<AccessFailure> failure = lines.Failure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->What, AccessFailure::Step::RequestLine);
  EXPECT_EQ(failure->Line, 10);
}

}  // namespace
}  // namespace lcdbench
