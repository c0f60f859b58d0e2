// SPDX-License-Identifier: GPL-3.0-or-later
// The clock figure from timings built by hand: the bounds each timing
// gives, hold-ups that only widen them, the limits compared as shown,
// clears and writes that agree or not, a clear that did not arrive, and the
// link's own time per poll taken off.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "selftest/ClockFigure.h"
#include "selftest/OperationTiming.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

Clock::Duration Us(double us) {
  return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double, std::micro>(us));
}

// A timing whose reads allow `shortest` to `longest` microseconds; held up
// by a gap of 3 ms between two of its reads, or not.
OperationTiming Timing(double shortest, double longest, bool heldUp = false) {
  OperationTiming t;
  t.Before = Us(0);
  t.After = Us(1);
  t.LastBusyStart = t.After + Us(shortest);
  t.FirstReadyEnd = Us(longest);
  t.Polls = 10;
  t.SawBusy = true;
  t.Cleared = true;
  t.ShortestPoll = Us(1);
  t.LongestStep = heldUp ? 3ms : Us(1);
  return t;
}

std::vector<OperationTiming> Three(double shortest, double longest) {
  return {Timing(shortest, longest), Timing(shortest, longest), Timing(shortest, longest)};
}

TEST(OperationTiming, BoundsAndHoldUps) {
  const OperationTiming t = Timing(1519.0, 1522.0);
  EXPECT_DOUBLE_EQ(t.ShortestMicros(), 1519.0);
  EXPECT_DOUBLE_EQ(t.LongestMicros(), 1522.0);
  EXPECT_DOUBLE_EQ(t.Micros(), 1520.5);
  EXPECT_DOUBLE_EQ(t.Micros(Us(100)), 1420.5);
  EXPECT_TRUE(t.Clean());
  EXPECT_FALSE(t.HeldUp());
  EXPECT_TRUE(Timing(1000.0, 4600.0, true).HeldUp());
  OperationTiming neverBusy = t;
  neverBusy.SawBusy = false;
  EXPECT_FALSE(neverBusy.Clean());
}

// The controller is busy until a given time; every status read costs the
// fake clock a microsecond.
class BusyUntil final : public ControllerTransfers {
 public:
  BusyUntil(FakeClock& clock, Clock::Duration takes) : clock_(clock), takes_(takes) {}
  void Instruction(std::uint8_t) override { end_ = clock_.Now() + takes_; }
  void Data(std::uint8_t) override {}
  std::uint8_t Status() override { return clock_.Now() < end_ ? 0x80 : 0x00; }
  std::uint8_t ReadData() override { return 0; }
  DataPath Path() const override { return DataPath::EightBit; }

 private:
  FakeClock& clock_;
  Clock::Duration takes_;
  Clock::Duration end_{};
};

TEST(OperationTiming, TheReadsBoundTheOperation) {
  for (const double us : {37.0, 1520.0, 41040.0}) {
    FakeClock clock;
    BusyUntil controller(clock, Us(us));
    const OperationTiming t = TimeInstruction(controller, clock, 0x01, 100ms);
    EXPECT_TRUE(t.Clean()) << us;
    EXPECT_LE(t.ShortestMicros(), us);
    EXPECT_GE(t.LongestMicros(), us);
    EXPECT_LE(t.LongestMicros() - t.ShortestMicros(), 6.0);  // the strobe and two polls
  }
  // Never ready: given up on, and no clear seen.
  FakeClock clock;
  clock.Step = 1ms;
  BusyUntil stuck(clock, 1h);
  const OperationTiming t = TimeInstruction(stuck, clock, 0x01, 100ms);
  EXPECT_FALSE(t.Cleared);
  EXPECT_TRUE(t.SawBusy);
}

struct LimitCase {
  double clearMicros;
  int khz;
  ClockRating rating;
};

// The figure shown is the one compared: 190 and 350 pass, 189 and 351 do not.
TEST(ClockFigure, LimitsAreComparedAsShown) {
  const LimitCase cases[] = {
      {2160.0, 190, ClockRating::InRange},    {2171.0, 189, ClockRating::TooSlow},
      {1172.6, 350, ClockRating::InRange},    {1169.2, 351, ClockRating::TooFast},
      {6514.3, 63, ClockRating::FarTooSlow},  {6412.5, 64, ClockRating::TooSlow},
      {41040.0, 10, ClockRating::FarTooSlow}, {1520.0, 270, ClockRating::InRange},
  };
  for (const LimitCase& c : cases) {
    const double write = c.clearMicros * 37 / 1520;
    const ClockCheck clock = ClockFromTimings(Three(c.clearMicros - 0.2, c.clearMicros + 0.2),
                                              Three(write - 0.2, write + 0.2));
    EXPECT_EQ(clock.Khz, c.khz) << c.clearMicros;
    EXPECT_EQ(clock.Rating, c.rating) << c.clearMicros;
    EXPECT_EQ(clock.Outcome,
              c.rating == ClockRating::InRange ? CheckOutcome::Ok : CheckOutcome::Failed);
    EXPECT_TRUE(clock.Agree) << c.clearMicros;
    EXPECT_EQ(clock.Source, ClockSource::Clear);
  }
}

// A hold-up only widens what a timing allows: the tightest bounds remain.
TEST(ClockFigure, HoldUpsCannotLengthenTheFigure) {
  std::vector<OperationTiming> clears = {Timing(1000, 3600, true), Timing(1519.5, 1520.5),
                                         Timing(1200, 5000, true)};
  const ClockCheck clock = ClockFromTimings(clears, Three(36.8, 37.2));
  EXPECT_EQ(clock.Khz, 270);
  EXPECT_NEAR(clock.ClearMicros, 1520, 1);
  EXPECT_EQ(clock.Clears, 1);
  // Where every timing was held up, their bounds together still tell.
  clears = {Timing(1100, 1600, true), Timing(1500, 2500, true), Timing(1519, 1900, true)};
  EXPECT_NEAR(ClockFromTimings(clears, Three(36.8, 37.2)).ClearMicros, 1559.5, 0.5);
}

TEST(ClockFigure, ClearsThatCameOutTooLongGiveWayToTheWrites) {
  // 3599 us says 114 kHz, the writes 270 kHz: a hold-up only lengthens.
  const ClockCheck longClears = ClockFromTimings(Three(3598.5, 3599.5), Three(36.8, 37.2));
  EXPECT_FALSE(longClears.Agree);
  EXPECT_EQ(longClears.Source, ClockSource::Write);
  EXPECT_EQ(longClears.Khz, 270);
  EXPECT_EQ(longClears.ClearKhz, 114);
  EXPECT_EQ(longClears.Outcome, CheckOutcome::Ok);
  // Writes slower than the clears: the clears, the finer figure, stay.
  const ClockCheck slowWrites = ClockFromTimings(Three(1519.5, 1520.5), Three(80.5, 81.5));
  EXPECT_FALSE(slowWrites.Agree);
  EXPECT_EQ(slowWrites.Source, ClockSource::Clear);
  EXPECT_EQ(slowWrites.Khz, 270);
  // Writes too short against a poll to be compared: the clears alone.
  const ClockCheck coarse = ClockFromTimings(Three(1519.5, 1520.5), Three(20, 60));
  EXPECT_FALSE(coarse.WriteResolved);
  EXPECT_TRUE(coarse.Agree);
  EXPECT_EQ(coarse.Khz, 270);
}

TEST(ClockFigure, AClearThatDidNotArrivePointsAwayFromTheClock) {
  // As short as a write: return home, as long as a clear, gives the figure.
  const ClockCheck home =
      ClockFromTimings(Three(36.5, 37.5), Three(36.8, 37.2), Three(2159.5, 2160.5));
  EXPECT_EQ(home.Problem, ClockProblem::ClearLikeAWrite);
  EXPECT_EQ(home.Source, ClockSource::Home);
  EXPECT_EQ(home.Khz, 190);
  EXPECT_EQ(home.Outcome, CheckOutcome::Ok);
  // Without return home, the writes.
  const ClockCheck writes = ClockFromTimings(Three(36.5, 37.5), Three(52.5, 53.0));
  EXPECT_EQ(writes.Problem, ClockProblem::ClearLikeAWrite);
  EXPECT_EQ(writes.Source, ClockSource::Write);
  EXPECT_EQ(writes.Khz, 189);
  EXPECT_EQ(writes.Outcome, CheckOutcome::Failed);
  // Without writes fine enough either: no figure at all, and no clock fault.
  const ClockCheck none = ClockFromTimings(Three(30, 40), Three(10, 60));
  EXPECT_EQ(none.Outcome, CheckOutcome::NotMeasurable);
  EXPECT_EQ(none.Problem, ClockProblem::ClearLikeAWrite);
  EXPECT_TRUE(ClearsLookShort(Three(30, 40)));
  EXPECT_FALSE(ClearsLookShort(Three(1519.5, 1520.5)));
}

TEST(ClockFigure, WithoutABusyFlagThereIsNothingToTime) {
  std::vector<OperationTiming> clears = Three(0, 2);
  for (OperationTiming& t : clears) {
    t.SawBusy = false;
  }
  const ClockCheck clock = ClockFromTimings(clears, {});
  EXPECT_EQ(clock.Outcome, CheckOutcome::NotMeasurable);
  EXPECT_EQ(clock.Problem, ClockProblem::BusyFlagUnusable);
  EXPECT_TRUE(ClearsLookShort(clears));  // over before the first poll
}

// Where a link's polls take time of their own (an I2C bus), that time is no
// controller time.
TEST(ClockFigure, TheLinksOwnTimePerPollIsTakenOff) {
  const ClockCheck clock =
      ClockFromTimings(Three(1619.5, 1620.5), Three(136.8, 137.2), {}, Us(100));
  EXPECT_EQ(clock.Khz, 270);
  EXPECT_NEAR(clock.WriteMicros, 37, 0.5);
}

}  // namespace
}  // namespace lcdbench
