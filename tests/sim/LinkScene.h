// SPDX-License-Identifier: GPL-3.0-or-later
// One scene of display work (initialise, text on both controllers, user
// characters, cursor) and the state it leaves, run over the parallel port
// for comparison with every other link.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bus/lpt/DisplayBus.h"
#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {

// Drives a display link through one fixed sequence of work, so that the controller state it leaves
// can be compared between links. The scene holds only input and Run changes none of it, so one
// instance can serve several links in turn. ParallelRig runs it on construction to give the
// reference state, and ExpectSameState compares one controller at a time.
struct Scene {
  DisplayProfile profile = BuiltInProfile();
  DisplayChoices choices;
  UserCharSet userChars{};
  std::vector<std::string> lines = {"#3#1 Kavrek \xE4\xF6\xFC\xDF", "B#8", "",
                                    "123456789012345678901234567890"};
  Scene() {
    // The bytes run from 0xA0 to 0xDF with no two alike, so a misplaced one shows.
    for (int i = 0; i < 64; ++i) {
      userChars[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    choices.CursorRow = 3;
    choices.CursorColumn = 5;
    choices.LineCursor = true;
  }
  void Run(DisplayLink& link) const {
    const DisplayContext context{link, profile, choices, userChars};
    InitialiseDisplay(context);
    SendText(context, lines);
    UploadUserChars(context);
    // Last, because data writes move the controller's address counter.
    SetCursorPosition(context);
  }
};

// The same scene over the parallel port, for comparison.
struct ParallelRig {
  // Members are built in this order: module needs clock, and bus needs both.
  FakeClock clock;
  SimulatedModule module{clock};
  DisplayBus bus{module, clock};
  explicit ParallelRig(const Scene& scene) {
    bus.SetLoopsPerMs(1000);
    scene.Run(bus);
  }
};

// The interface width comes from eightBit, not from expected, so a link may differ from the
// reference there; c only labels failures.
inline void ExpectSameState(const Hd44780& expected, const Hd44780& actual, int c,
                            bool eightBit = false) {
  EXPECT_EQ(actual.Ddram(), expected.Ddram()) << "controller " << c;
  EXPECT_EQ(actual.Cgram(), expected.Cgram()) << "controller " << c;
  EXPECT_EQ(actual.DisplayOn(), expected.DisplayOn()) << "controller " << c;
  EXPECT_EQ(actual.CursorOn(), expected.CursorOn()) << "controller " << c;
  EXPECT_EQ(actual.BlinkOn(), expected.BlinkOn()) << "controller " << c;
  EXPECT_EQ(actual.AddressCounter(), expected.AddressCounter()) << "controller " << c;
  EXPECT_EQ(actual.AddressInCgram(), expected.AddressInCgram()) << "controller " << c;
  EXPECT_EQ(actual.TwoLineMode(), expected.TwoLineMode()) << "controller " << c;
  EXPECT_EQ(actual.LargeFont(), expected.LargeFont()) << "controller " << c;
  EXPECT_EQ(actual.Increment(), expected.Increment()) << "controller " << c;
  // Compared with zero, so equal losses on both sides still fail.
  EXPECT_EQ(actual.LostBytes(), 0) << "controller " << c;
  EXPECT_EQ(actual.EightBitInterface(), eightBit) << "controller " << c;
  EXPECT_FALSE(actual.AwaitingLowNibble()) << "controller " << c;
}

}  // namespace lcdbench
