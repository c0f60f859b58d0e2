// SPDX-License-Identifier: GPL-3.0-or-later
// The clock that shows the wait cursor: only inside a command, only once it
// has run for 0.2 s, taken back when the command ends.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <chrono>
#include <vector>

#include "tests/fixtures/FakeClock.h"
#include "ui/WaitCursorClock.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// Drives the clock with fake time, so nothing really waits: a read returns the current time and
// then moves it on by Step, and the number of Now() calls decides how long a command seems to run.
// The fixture records the calls of ShowWaitCursor in order, true for shown and false for taken
// back. The last test keeps the default seam and looks at the application's cursor instead.
class WaitCursorClockTest : public testing::Test {
 protected:
  WaitCursorClockTest() {
    clock.ShowWaitCursor = [this](bool show) { shown.push_back(show); };
  }
  FakeClock fake;
  WaitCursorClock clock{fake};
  std::vector<bool> shown;  // every call of the seam
};

TEST_F(WaitCursorClockTest, PassesTheTimeOn) {
  fake.Current = 7s;
  EXPECT_EQ(clock.Now(), 7s);
  // Moved by exactly one step, so a call of Now() reads the wrapped clock once.
  EXPECT_EQ(fake.Current, 7s + fake.Step);
}

TEST_F(WaitCursorClockTest, ShowsOnceACommandHasRunFor200MsAndTakesItBackAtItsEnd) {
  fake.Step = 10ms;
  {
    const WaitCursorClock::Command command(clock);
    // Now() returns the time before stepping, so the last time handed out here is still below 190
    // ms.
    while (fake.Current < 190ms) {
      clock.Now();
    }
    EXPECT_TRUE(shown.empty()) << "not yet at " << fake.Current.count() << " ns";
    for (int i = 0; i < 100; ++i) {
      clock.Now();
    }
    EXPECT_EQ(shown, std::vector<bool>{true}) << "once, however many reads follow";
    EXPECT_TRUE(clock.ShowsWaitCursor());
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  EXPECT_FALSE(clock.ShowsWaitCursor());
}

TEST_F(WaitCursorClockTest, AShortCommandNeverShowsIt) {
  fake.Step = 1ms;
  // Each command's reads add 150 ms, but all ten add 1.5 s, so time carried over from one command
  // to the next would show the cursor.
  for (int command = 0; command < 10; ++command) {
    const WaitCursorClock::Command busy(clock);
    for (int i = 0; i < 150; ++i) {
      clock.Now();
    }
  }
  EXPECT_TRUE(shown.empty());
}

TEST_F(WaitCursorClockTest, OutsideACommandTimePassesWithoutIt) {
  fake.Step = 1s;
  for (int i = 0; i < 10; ++i) {
    clock.Now();
  }
  EXPECT_TRUE(shown.empty());
}

TEST_F(WaitCursorClockTest, ACommandInsideAnotherBelongsToIt) {
  fake.Step = 50ms;
  {
    const WaitCursorClock::Command outer(clock);
    clock.Now();
    {
      const WaitCursorClock::Command inner(clock);
      clock.Now();
      clock.Now();
    }
    EXPECT_TRUE(shown.empty()) << "the inner end takes nothing back";
    // These two reads add only 100 ms; the cursor is due because the three before them count too.
    clock.Now();
    clock.Now();
    EXPECT_EQ(shown, std::vector<bool>{true}) << "timed from the outer start";
    { const WaitCursorClock::Command inner(clock); }
    EXPECT_TRUE(clock.ShowsWaitCursor());
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

// The program's own seam: the application's override cursor.
TEST(WaitCursorClockScreen, IsTheApplicationsOverrideCursor) {
  FakeClock fake;
  fake.Step = 100ms;
  WaitCursorClock clock(fake);
  // A cursor left over from elsewhere would make the checks below meaningless.
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  {
    const WaitCursorClock::Command command(clock);
    // Three reads at 100 ms a step reach the 200 ms limit.
    clock.Now();
    clock.Now();
    clock.Now();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace lcdbench
