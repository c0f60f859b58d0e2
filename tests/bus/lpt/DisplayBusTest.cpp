// SPDX-License-Identifier: GPL-3.0-or-later
// The display bus on a recording port and a fake clock: exact port
// sequences, the ready wait in both modes, the 5 s limits and the delay loop.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "bus/lpt/DisplayBus.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/RecordingPortIo.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;
using Accesses = std::vector<RecordedAccess>;

class DisplayBusTest : public ::testing::Test {
 protected:
  RecordingPortIo port;
  FakeClock clock;
  DisplayBus bus{port, clock};
};

// One round of the busy-flag poll: enable (0 for none), read, idle.
void AppendPoll(Accesses& out, std::uint16_t base, std::uint8_t enable, std::uint8_t status) {
  const auto control = static_cast<std::uint16_t>(base + 2);
  out.push_back(RecordedAccess::W(control, 0x2F));
  if (enable != 0) {
    out.push_back(RecordedAccess::W(control, enable));
  }
  out.push_back(RecordedAccess::R(base, status));
  out.push_back(RecordedAccess::W(control, 0x2F));
}

TEST_F(DisplayBusTest, StartsWithLpt1NoReadBackAndNoCalibration) {
  EXPECT_EQ(bus.LptAddress(), 0x378);
  EXPECT_FALSE(bus.LptBidir());
  EXPECT_EQ(bus.LoopsPerMs(), 0);
}

// In bidirectional mode: the extended control register into byte mode, the
// busy-flag poll until bit 7 reads 0, idle, then the byte and its strobe.
struct ExactCase {
  const char* name;
  bool data;  // SendData, else SendCommand
  std::uint8_t ctrl;
  std::uint8_t value;
  std::uint8_t ecrRead;
  std::uint8_t ecrWritten;
  std::vector<std::uint8_t> statuses;  // what the polls read
  std::uint8_t pollEnable;
  std::uint8_t strobeIdle;
  std::uint8_t strobeEnable;
};

void PrintTo(const ExactCase& c, std::ostream* out) {
  *out << c.name;
}

class BidirectionalExactTest : public DisplayBusTest,
                               public ::testing::WithParamInterface<ExactCase> {};

TEST_P(BidirectionalExactTest, WritesAndReadsExactlyThis) {
  const ExactCase& c = GetParam();
  bus.Apply({.LptBidir = true});
  port.ScriptRead(0x77A, c.ecrRead);
  for (std::uint8_t status : c.statuses) {
    port.ScriptRead(0x378, status);
  }

  if (c.data) {
    bus.SendData(c.value, c.ctrl);
  } else {
    bus.SendCommand(c.value, c.ctrl);
  }

  Accesses expected = {RecordedAccess::R(0x77A, c.ecrRead), RecordedAccess::W(0x77A, c.ecrWritten)};
  for (std::uint8_t status : c.statuses) {
    AppendPoll(expected, 0x378, c.pollEnable, status);
  }
  expected.insert(expected.end(),
                  {RecordedAccess::W(0x37A, 0x0B), RecordedAccess::W(0x378, c.value),
                   RecordedAccess::W(0x37A, c.strobeIdle), RecordedAccess::W(0x37A, c.strobeEnable),
                   RecordedAccess::W(0x37A, c.strobeIdle)});
  EXPECT_EQ(port.Accesses, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, BidirectionalExactTest,
    ::testing::Values(
        ExactCase{"CommandToController1",
                  false,
                  1,
                  0xC5,
                  0x95,
                  0x35,
                  {0x80, 0xFF, 0x00},
                  0x27,
                  0x0B,
                  0x03},
        // Only bit 7 is the busy flag.
        ExactCase{"DataToController0", true, 0, 0x41, 0x00, 0x20, {0x7F}, 0x2E, 0x09, 0x08}),
    [](const ::testing::TestParamInfo<ExactCase>& info) { return std::string(info.param.name); });

TEST_F(DisplayBusTest, ExtendedControlIsSetBeforeEveryBidirectionalWait) {
  bus.Apply({.LptBidir = true});
  bus.SendData(0x41, 0);
  bus.SendCommand(0x80, 1);
  bus.WaitReady(0);
  std::size_t ecrReads = 0;
  for (const RecordedAccess& access : port.Accesses) {
    ecrReads += access == RecordedAccess::R(0x77A, 0x00) ? 1 : 0;
  }
  EXPECT_EQ(ecrReads, 3u);
  EXPECT_EQ(port.WritesTo(0x77A), Accesses(3, RecordedAccess::W(0x77A, 0x20)));
}

// --- non-bidirectional strobes ---------------------------------------------

enum class Op { Put, Command, Data };

struct StrobeCase {
  Op op;
  std::uint8_t ctrl;
  std::uint16_t base;
  Accesses expected;
};

void PrintTo(const StrobeCase& c, std::ostream* out) {
  static const char* const kNames[] = {"PutCommand", "SendCommand", "SendData"};
  *out << kNames[static_cast<int>(c.op)] << " ctrl " << int{c.ctrl} << " base " << std::hex
       << c.base;
}

class StrobeTest : public DisplayBusTest, public ::testing::WithParamInterface<StrobeCase> {};

TEST_P(StrobeTest, WritesExactlyTheStrobeAndNeverReads) {
  const StrobeCase& c = GetParam();
  bus.Apply({.LptAddress = c.base});
  bus.SetLoopsPerMs(2);
  port.DefaultRead = 0x80;
  switch (c.op) {
    case Op::Put:
      bus.PutCommand(0x38, c.ctrl);
      break;
    case Op::Command:
      bus.SendCommand(0x38, c.ctrl);
      break;
    case Op::Data:
      bus.SendData(0x38, c.ctrl);
      break;
  }
  EXPECT_EQ(port.Accesses, c.expected);
  EXPECT_EQ(port.ReadCount(), 0u);
}

Accesses Strobe(std::uint16_t base, std::uint8_t idle, std::uint8_t enable) {
  const auto control = static_cast<std::uint16_t>(base + 2);
  return {RecordedAccess::W(base, 0x38), RecordedAccess::W(control, idle),
          RecordedAccess::W(control, enable), RecordedAccess::W(control, idle)};
}

INSTANTIATE_TEST_SUITE_P(
    NonBidirectional, StrobeTest,
    ::testing::Values(StrobeCase{Op::Put, 0, 0x378, Strobe(0x378, 0x0B, 0x0A)},
                      StrobeCase{Op::Put, 1, 0x378, Strobe(0x378, 0x0B, 0x03)},
                      StrobeCase{Op::Command, 0, 0x378, Strobe(0x378, 0x0B, 0x0A)},
                      StrobeCase{Op::Command, 1, 0x278, Strobe(0x278, 0x0B, 0x03)},
                      StrobeCase{Op::Data, 0, 0x378, Strobe(0x378, 0x09, 0x08)},
                      StrobeCase{Op::Data, 1, 0x278, Strobe(0x278, 0x09, 0x01)},
                      StrobeCase{Op::Put, 2, 0x378, {}}, StrobeCase{Op::Put, 255, 0x378, {}},
                      StrobeCase{Op::Command, 2, 0x378, {}},
                      StrobeCase{Op::Command, 255, 0x378, {}}, StrobeCase{Op::Data, 2, 0x378, {}},
                      StrobeCase{Op::Data, 255, 0x378, {}}));

TEST_F(DisplayBusTest, NonBidirectionalReadyWaitIsThreeMillisecondsOfTheLoop) {
  bus.SetLoopsPerMs(10);
  clock.Step = 100us;  // the loop as calibrated: 10 reads a millisecond
  bus.WaitReady(0);
  // Three milliseconds of the loop, and only a few clock reads more: the
  // deadline, the ends of the repetitions, the floor.
  EXPECT_GE(clock.Current, 3ms);
  EXPECT_LE(clock.Current, 3ms + 5 * clock.Step);
  EXPECT_TRUE(port.Accesses.empty());
}

TEST_F(DisplayBusTest, SlowModuleStretchesTheFixedWaitAndTheResetWaits) {
  bus.SetLoopsPerMs(10);
  clock.Step = 100us;
  const auto took = [&](auto&& what) {
    const Clock::Duration start = clock.Current;
    what();
    return clock.Current - start;
  };
  EXPECT_EQ(bus.SlowestClockCoveredKhz(), 137);  // a clear fits into 3 ms down to 137 kHz
  bus.CoverClockDownTo(90);
  EXPECT_LE(bus.SlowestClockCoveredKhz(), 90);
  // 1.52 ms at 90 kHz: 4.56 ms, in whole milliseconds.
  EXPECT_GE(took([&] { bus.WaitReady(0); }), 5ms);
  EXPECT_LT(took([&] { bus.WaitReady(0); }), 6ms);
  // At 5 kHz a function set takes 2 ms: the reset's second wait grows to it.
  bus.CoverClockDownTo(5);
  EXPECT_GE(took([&] { bus.InitialiseInterface(0x38); }), 5ms + 2ms);
  // With the busy flag only the reset's waits are fixed.
  bus.CoverClockDownTo(0);
  EXPECT_LT(took([&] { bus.WaitReady(0); }), 4ms);
  bus.Apply({.LptBidir = true});
  EXPECT_EQ(bus.SlowestClockCoveredKhz(), 10);
  // The byte sequences stay as they are: only the waits grow.
  bus.CoverClockDownTo(90);
  port.Accesses.clear();
  bus.InitialiseInterface(0x38);
  EXPECT_EQ(port.Accesses.size(), 6u * 4u);
}

// --- controllers that do not exist still wait --------------------------------

struct NoControllerCase {
  bool data;
  std::uint8_t ctrl;
};

void PrintTo(const NoControllerCase& c, std::ostream* out) {
  *out << (c.data ? "SendData" : "SendCommand") << " ctrl " << int{c.ctrl};
}

class NoControllerTest : public DisplayBusTest,
                         public ::testing::WithParamInterface<NoControllerCase> {
 protected:
  void Send() {
    if (GetParam().data) {
      bus.SendData(0x41, GetParam().ctrl);
    } else {
      bus.SendCommand(0x01, GetParam().ctrl);
    }
  }
};

TEST_P(NoControllerTest, NonBidirectionalWritesNothingButWaits) {
  bus.SetLoopsPerMs(10);
  clock.Step = 100us;
  Send();
  EXPECT_TRUE(port.Accesses.empty());
  EXPECT_GE(clock.Current, 3ms);
  EXPECT_LE(clock.Current, 3ms + 5 * clock.Step);
}

TEST_P(NoControllerTest, BidirectionalPollsWithoutEnableAndWritesNoByte) {
  bus.Apply({.LptBidir = true});
  port.ScriptRead(0x378, 0x80);
  port.ScriptRead(0x378, 0x00);
  Send();
  Accesses expected = {RecordedAccess::R(0x77A, 0x00), RecordedAccess::W(0x77A, 0x20)};
  AppendPoll(expected, 0x378, 0, 0x80);
  AppendPoll(expected, 0x378, 0, 0x00);
  expected.push_back(RecordedAccess::W(0x37A, 0x0B));
  EXPECT_EQ(port.Accesses, expected);
}

INSTANTIATE_TEST_SUITE_P(Controllers2And255, NoControllerTest,
                         ::testing::Values(NoControllerCase{true, 2}, NoControllerCase{true, 255},
                                           NoControllerCase{false, 2},
                                           NoControllerCase{false, 255}));

TEST_F(DisplayBusTest, PutCommandNeverWaits) {
  bus.SetLoopsPerMs(10);
  bus.Apply({.LptBidir = true});
  bus.PutCommand(0x01, 0);
  bus.PutCommand(0x01, 2);
  EXPECT_EQ(clock.Current, 0ns);  // the clock was never read
  EXPECT_EQ(port.ReadCount(), 0u);
}

// --- the 5 s limits -----------------------------------------------------------

TEST_F(DisplayBusTest, BusyControllerIsGivenUpAfterFiveSecondsAndTheByteStillGoes) {
  bus.Apply({.LptBidir = true});
  port.DefaultRead = 0x80;
  clock.Step = 1ms;

  bus.SendCommand(0x01, 0);

  // Deadline read at 0 ms; the poll repeats while the clock reads <= 5000 ms,
  // so the round that reads 5001 ms is the last.
  std::size_t polls = 0;
  for (const RecordedAccess& access : port.Accesses) {
    polls += access.kind == RecordedAccess::Kind::Read && access.port == 0x378 ? 1 : 0;
  }
  EXPECT_EQ(polls, 5001u);
  EXPECT_EQ(clock.Current, 5002ms);
  const Accesses tail(port.Accesses.end() - 5, port.Accesses.end());
  EXPECT_EQ(tail, (Accesses{RecordedAccess::W(0x37A, 0x0B), RecordedAccess::W(0x378, 0x01),
                            RecordedAccess::W(0x37A, 0x0B), RecordedAccess::W(0x37A, 0x0A),
                            RecordedAccess::W(0x37A, 0x0B)}));
}

TEST_F(DisplayBusTest, HugeWaitEndsRightAfterFiveSecondsWithFewClockReads) {
  bus.SetLoopsPerMs(1000);
  clock.Step = 1ms;
  clock.Current = 1h;
  bus.WaitMs(std::numeric_limits<std::int32_t>::max());
  EXPECT_GE(clock.Current, 1h + 5s);
  // Every read moves the clock 1 ms on: ending here also means that the
  // repetitions after the deadline cost no reads.
  EXPECT_LE(clock.Current, 1h + 5s + 2ms);
}

TEST_F(DisplayBusTest, SingleMillisecondIsCutAtFiveSecondsWhenTheLoopCountIsHuge) {
  bus.SetLoopsPerMs(std::numeric_limits<std::int64_t>::max());
  clock.Step = 1ms;
  bus.WaitMs(1);
  EXPECT_GE(clock.Current, 5s);
  EXPECT_LE(clock.Current, 5s + 2ms);
}

// --- a controller that does not answer ------------------------------------

TEST_F(DisplayBusTest, ControllerThatTimedOutGetsTheFixedWaitForTheRestOfTheCommand) {
  bus.Apply({.LptBidir = true});
  bus.SetLoopsPerMs(1);
  port.DefaultRead = 0x80;  // busy for ever
  clock.Step = 1ms;
  bus.BeginCommand();

  bus.SendData(0x41, 1);
  EXPECT_EQ(bus.SilentControllers(), 0b10);

  port.Clear();
  const auto before = clock.Current;
  bus.SendData(0x42, 1);
  bus.SendCommand(0xC0, 1);
  // No poll any more, exactly the strobes, each after at least 3 ms.
  EXPECT_EQ(port.Accesses,
            (Accesses{RecordedAccess::W(0x378, 0x42), RecordedAccess::W(0x37A, 0x09),
                      RecordedAccess::W(0x37A, 0x01), RecordedAccess::W(0x37A, 0x09),
                      RecordedAccess::W(0x378, 0xC0), RecordedAccess::W(0x37A, 0x0B),
                      RecordedAccess::W(0x37A, 0x03), RecordedAccess::W(0x37A, 0x0B)}));
  EXPECT_GE(clock.Current - before, 6ms);
  EXPECT_LT(clock.Current - before, 20ms);

  // The other controller is still asked, and marked when it times out too.
  port.Clear();
  bus.SendData(0x43, 0);
  EXPECT_GT(port.ReadCount(), 1000u);
  EXPECT_EQ(bus.SilentControllers(), 0b11);
}

TEST_F(DisplayBusTest, ControllerMarkedSilentIsNotAskedUntilTheNextCommand) {
  bus.Apply({.LptBidir = true});
  bus.SetLoopsPerMs(1);
  clock.Step = 1ms;
  bus.BeginCommand();
  bus.MarkSilent(0b10);
  EXPECT_EQ(bus.SilentControllers(), 0b10);

  const auto before = clock.Current;
  bus.SendData(0x41, 1);
  EXPECT_EQ(port.ReadCount(), 0u);
  EXPECT_GE(clock.Current - before, 3ms);
  bus.SendData(0x41, 0);  // the other one is still asked
  EXPECT_GT(port.ReadCount(), 0u);

  bus.BeginCommand();
  EXPECT_EQ(bus.SilentControllers(), 0);
  bus.MarkSilent(0xFC);  // no controller there: nothing to mark
  EXPECT_EQ(bus.SilentControllers(), 0);
}

TEST_F(DisplayBusTest, NextCommandAsksTheBusyFlagAgain) {
  bus.Apply({.LptBidir = true});
  bus.SetLoopsPerMs(1);
  port.DefaultRead = 0x80;
  clock.Step = 1ms;
  bus.BeginCommand();
  bus.SendData(0x41, 0);
  ASSERT_EQ(bus.SilentControllers(), 0b01);

  bus.BeginCommand();
  EXPECT_EQ(bus.SilentControllers(), 0);
  port.Clear();
  port.DefaultRead = 0x00;
  bus.SendData(0x41, 0);
  Accesses expected = {RecordedAccess::R(0x77A, 0x00), RecordedAccess::W(0x77A, 0x20)};
  AppendPoll(expected, 0x378, 0x2E, 0x00);
  expected.insert(expected.end(), {RecordedAccess::W(0x37A, 0x0B), RecordedAccess::W(0x378, 0x41),
                                   RecordedAccess::W(0x37A, 0x09), RecordedAccess::W(0x37A, 0x08),
                                   RecordedAccess::W(0x37A, 0x09)});
  EXPECT_EQ(port.Accesses, expected);
  EXPECT_EQ(bus.SilentControllers(), 0);
}

TEST_F(DisplayBusTest, LateButAnsweringControllerIsNotSilent) {
  bus.Apply({.LptBidir = true});
  clock.Step = 1ms;
  for (int i = 0; i < 4000; ++i) {
    port.ScriptRead(0x378, 0x80);  // busy for 4 s, then ready
  }
  bus.BeginCommand();
  bus.SendCommand(0x01, 1);
  bus.SendCommand(0x02, 1);
  EXPECT_EQ(bus.SilentControllers(), 0);
}

TEST_F(DisplayBusTest, NoControllerIsNeverNamedSilent) {
  bus.Apply({.LptBidir = true});
  port.DefaultRead = 0x80;
  clock.Step = 1ms;
  bus.BeginCommand();
  bus.SendCommand(0x01, 2);
  EXPECT_EQ(bus.SilentControllers(), 0);
}

// --- WaitMs -----------------------------------------------------------------

struct ImmediateCase {
  std::int32_t count;
  std::int64_t loopsPerMs;
};

void PrintTo(const ImmediateCase& c, std::ostream* out) {
  *out << "count " << c.count << " LoopsPerMs " << c.loopsPerMs;
}

class WaitMsImmediateTest : public DisplayBusTest,
                            public ::testing::WithParamInterface<ImmediateCase> {};

TEST_P(WaitMsImmediateTest, ReturnsAtOnce) {
  bus.SetLoopsPerMs(GetParam().loopsPerMs);
  bus.WaitMs(GetParam().count);
  // Not one clock read: every run of the delay loop starts with one, so not
  // one repetition ran.
  EXPECT_EQ(clock.Current, FakeClock::Duration{});
}

INSTANTIATE_TEST_SUITE_P(
    ZeroNegativeOrUncalibrated, WaitMsImmediateTest,
    ::testing::Values(ImmediateCase{0, 10}, ImmediateCase{-1, 10},
                      ImmediateCase{std::numeric_limits<std::int32_t>::min(), 10},
                      ImmediateCase{5, 0},
                      ImmediateCase{std::numeric_limits<std::int32_t>::max(), 0}));

TEST_F(DisplayBusTest, WaitMsRunsTheLoopToItsLimitOncePerMillisecond) {
  bus.SetLoopsPerMs(100);
  // A loop slower than calibrated: repetitions of 100 iterations outlast the
  // milliseconds asked for by far, so the floor adds nothing and the time
  // taken counts the iterations. Each iteration reads the clock once, each
  // repetition once more to find its limit reached; the wait reads it once
  // at the start and once to find the floor passed.
  clock.Step = 20us;
  for (std::int32_t count : {1, 2, 3}) {
    clock.Current = {};
    bus.WaitMs(count);
    EXPECT_EQ(clock.Current, (1 + count * (100 + 1) + 1) * clock.Step) << count << " ms";
  }
}

// A calibration on a busy machine counts fewer iterations than the loop
// later runs in a millisecond; the wait still lasts what was asked.
struct FloorCase {
  std::chrono::nanoseconds calibrationStep;
  std::chrono::nanoseconds waitStep;
  std::int32_t count;
};

void PrintTo(const FloorCase& c, std::ostream* out) {
  *out << c.count << " ms, loop " << c.calibrationStep.count() << " ns at calibration, "
       << c.waitStep.count() << " ns later";
}

class WaitMsFloorTest : public DisplayBusTest, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(WaitMsFloorTest, NeverEndsBeforeTheCountOfMilliseconds) {
  const FloorCase c = GetParam();
  clock.Step = c.calibrationStep;
  bus.CalibrateDelay();
  clock.Step = c.waitStep;
  const auto before = clock.Current;
  bus.WaitMs(c.count);
  const auto waited = clock.Current - before;
  EXPECT_GE(waited, std::chrono::milliseconds(c.count));
  // The floor only lengthens a short wait; it ends at the first clock read
  // past the time asked for.
  EXPECT_LE(waited, std::chrono::milliseconds(c.count) + 2 * c.waitStep + c.calibrationStep);
}

INSTANTIATE_TEST_SUITE_P(FasterThanCalibrated, WaitMsFloorTest,
                         ::testing::Values(FloorCase{2us, 1us, 1}, FloorCase{2us, 1us, 3},
                                           FloorCase{10us, 1us, 5}, FloorCase{3us, 2us, 100},
                                           FloorCase{1us, 1ns, 3}));

TEST_F(DisplayBusTest, FloorStaysWithinTheFiveSecondLimit) {
  clock.Step = 2us;
  bus.CalibrateDelay();
  clock.Step = 1us;
  const auto before = clock.Current;
  bus.WaitMs(20000);
  EXPECT_GE(clock.Current - before, 5s);
  EXPECT_LE(clock.Current - before, 5s + 5us);
}

// --- CalibrateDelay -----------------------------------------------------------

struct CalibrationCase {
  std::chrono::nanoseconds step;
  std::int64_t expected;
};

void PrintTo(const CalibrationCase& c, std::ostream* out) {
  *out << "step " << c.step.count() << " ns";
}

class CalibrationTest : public DisplayBusTest,
                        public ::testing::WithParamInterface<CalibrationCase> {};

TEST_P(CalibrationTest, CountsIterationsOf500MsAndDividesBy500) {
  clock.Current = 3h;  // any epoch
  clock.Step = GetParam().step;
  bus.SetLoopsPerMs(12345);  // a stale value must not count
  bus.CalibrateDelay();
  EXPECT_EQ(bus.LoopsPerMs(), GetParam().expected);
}

// Iterations are the reads before the one at or past 500 ms; the division
// truncates.
INSTANTIATE_TEST_SUITE_P(FakeClockSteps, CalibrationTest,
                         ::testing::Values(CalibrationCase{1us, 499999 / 500},
                                           CalibrationCase{2us, 249999 / 500},
                                           CalibrationCase{3us, 166666 / 500},
                                           CalibrationCase{7us, 71428 / 500},
                                           CalibrationCase{250ms, 0}));

TEST_F(DisplayBusTest, CalibratedMillisecondsLastAMillisecond) {
  clock.Step = 1us;
  bus.CalibrateDelay();
  const auto before = clock.Current;
  bus.WaitMs(20);
  const double ratio =
      std::chrono::duration<double>(clock.Current - before) / std::chrono::duration<double>(20ms);
  EXPECT_GT(ratio, 0.99);
  EXPECT_LT(ratio, 1.01);
}

// --- the extended control register and the address arithmetic ---------------

struct EcrCase {
  std::uint8_t read;
  std::uint8_t written;
};

void PrintTo(const EcrCase& c, std::ostream* out) {
  *out << "ECR " << std::hex << int{c.read} << " -> " << int{c.written};
}

class EcrTest : public DisplayBusTest, public ::testing::WithParamInterface<EcrCase> {};

TEST_P(EcrTest, ModeBecomesByteModeAndLowFiveBitsStay) {
  bus.Apply({.LptBidir = true});
  port.ScriptRead(0x77A, GetParam().read);
  bus.WaitReady(0);
  ASSERT_GE(port.Accesses.size(), 2u);
  EXPECT_EQ(port.Accesses[0], RecordedAccess::R(0x77A, GetParam().read));
  EXPECT_EQ(port.Accesses[1], RecordedAccess::W(0x77A, GetParam().written));
}

INSTANTIATE_TEST_SUITE_P(Values, EcrTest,
                         ::testing::Values(EcrCase{0x00, 0x20}, EcrCase{0xFF, 0x3F},
                                           EcrCase{0x95, 0x35}, EcrCase{0x1F, 0x3F},
                                           EcrCase{0xE0, 0x20}, EcrCase{0x4A, 0x2A}));

struct AddressCase {
  std::uint16_t base;
  std::uint16_t control;
  std::uint16_t extended;
};

void PrintTo(const AddressCase& c, std::ostream* out) {
  *out << "base " << std::hex << c.base;
}

class AddressTest : public DisplayBusTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressTest, RegistersWrapAt16Bits) {
  const AddressCase& c = GetParam();
  bus.Apply({.LptAddress = c.base, .LptBidir = true});
  bus.SendData(0x55, 1);
  const Accesses expected = {
      RecordedAccess::R(c.extended, 0x00), RecordedAccess::W(c.extended, 0x20),
      RecordedAccess::W(c.control, 0x2F),  RecordedAccess::W(c.control, 0x27),
      RecordedAccess::R(c.base, 0x00),     RecordedAccess::W(c.control, 0x2F),
      RecordedAccess::W(c.control, 0x0B),  RecordedAccess::W(c.base, 0x55),
      RecordedAccess::W(c.control, 0x09),  RecordedAccess::W(c.control, 0x01),
      RecordedAccess::W(c.control, 0x09)};
  EXPECT_EQ(port.Accesses, expected);
}

INSTANTIATE_TEST_SUITE_P(Bases, AddressTest,
                         ::testing::Values(AddressCase{0x278, 0x27A, 0x67A},
                                           AddressCase{0xFFFF, 0x0001, 0x0401},
                                           AddressCase{0xFFFE, 0x0000, 0x0400},
                                           AddressCase{0xFC00, 0xFC02, 0x0002}));

TEST_F(DisplayBusTest, NextByteGoesToTheNewPortAndAddress) {
  RecordingPortIo other;
  bus.PutCommand(0x01, 0);
  bus.SetPort(other);
  bus.Apply({.LptAddress = 0x278});
  bus.PutCommand(0x02, 1);
  EXPECT_EQ(port.Accesses.size(), 4u);
  EXPECT_EQ(other.Accesses,
            (Accesses{RecordedAccess::W(0x278, 0x02), RecordedAccess::W(0x27A, 0x0B),
                      RecordedAccess::W(0x27A, 0x03), RecordedAccess::W(0x27A, 0x0B)}));
}

}  // namespace
}  // namespace lcdbench
