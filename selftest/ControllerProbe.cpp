// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/ControllerProbe.h"

#include <algorithm>
#include <chrono>

#include "bus/Hd44780Instructions.h"
#include "selftest/OscillatorRange.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;
using namespace hd44780;

// A read of nothing but floating lines.
constexpr std::uint8_t kFloatingRead = 0xFF;
constexpr Clock::Duration kGiveUp = kBusyFlagGiveUp;

// Enough for a function set down to 10 kHz.
constexpr Clock::Duration kPreWaitLimit = 5ms;

// Two DDRAM addresses whose bits differ everywhere but in bit 7, to see the
// address counter answer while the busy flag seems stuck.
constexpr std::uint8_t kProbeAddressA = 0x15;
constexpr std::uint8_t kProbeAddressB = 0x2A;

// Clears timed for the busy check and the clock figure.
constexpr int kClearRepeats = 3;

// Data writes timed for the clock figure.
constexpr int kTimedWrites = 4;

// DDRAM cell i (0 ... 79) in the two-line map.
std::uint8_t DdramAddress(int i) {
  return static_cast<std::uint8_t>(i < kTwoLineLength ? i
                                                      : kSecondLineAddress + i - kTwoLineLength);
}

// Patterns that together set every line to 0 and 1 against each of its
// neighbours and every other line (0x55/0xAA, walking ones and zeros) and
// give each cell a value of its own (its address), so that stuck-at and
// shorted lines and address faults all show.
std::uint8_t DdramPattern(int pattern, int i) {
  const auto walking = static_cast<std::uint8_t>(1u << (i % 8));
  switch (pattern) {
    case 0:
      return i % 2 == 0 ? 0x55 : 0xAA;
    case 1:
      return i % 2 == 0 ? 0xAA : 0x55;
    case 2:
      return walking;
    case 3:
      return static_cast<std::uint8_t>(~walking);
    default:
      return DdramAddress(i);
  }
}

// CGRAM keeps five bits per byte.
constexpr std::uint8_t kCgramBits = 0x1F;
constexpr int kCgramBitCount = 5;

std::uint8_t CgramPattern(int pattern, int i) {
  const auto walking = static_cast<std::uint8_t>(1u << (i % kCgramBitCount));
  switch (pattern) {
    case 0:
      return i % 2 == 0 ? 0x15 : 0x0A;
    case 1:
      return i % 2 == 0 ? 0x0A : 0x15;
    case 2:
      return walking;
    case 3:
      return static_cast<std::uint8_t>(kCgramBits & ~walking);
    default:
      // The address in five bits, inverted in the upper half, so that all
      // six address bits matter.
      return static_cast<std::uint8_t>((i & kCgramBits) ^ (i >= 32 ? kCgramBits : 0));
  }
}

double Micros(Clock::Duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace

void ControllerProbe::WaitFor(Clock::Duration duration) {
  const Clock::Duration end = clock_.Now() + duration;
  while (clock_.Now() < end) {
  }
}

Clock::Duration ControllerProbe::Settle(Clock::Duration nominal) {
  const Clock::Duration start = clock_.Now();
  if (!flagWorks_) {
    // Without a flag to read, the slowest part's time.
    WaitFor(SlowestTime(nominal));
    return clock_.Now() - start;
  }
  while ((link_.ReadStatus(ctrl_) & kBusyFlag) != 0) {
    if (clock_.Now() - start > kGiveUp) {
      break;
    }
  }
  return clock_.Now() - start;
}

void ControllerProbe::Instruction(std::uint8_t value, Clock::Duration nominal) {
  link_.PutCommand(value, ctrl_);
  Settle(nominal);
}

void ControllerProbe::Write(std::uint8_t value) {
  link_.SendData(value, ctrl_);
  Settle(kExecutionTime);
}

std::uint8_t ControllerProbe::Read() {
  const std::uint8_t value = link_.ReadData(ctrl_);
  Settle(kExecutionTime);
  return value;
}

std::uint8_t ControllerProbe::Counter() {
  return static_cast<std::uint8_t>(link_.ReadStatus(ctrl_) & kAddressCounterBits);
}

ControllerProbe::TimedClear ControllerProbe::ClearOnce() {
  // Whatever came before (the interface's function set) must have ended, or
  // the clear is lost: the slowest part's time, then the flag, if it clears.
  WaitFor(SlowestTime(kExecutionTime));
  const Clock::Duration before = clock_.Now();
  while ((link_.ReadStatus(ctrl_) & kBusyFlag) != 0 && clock_.Now() - before < kPreWaitLimit) {
  }
  link_.PutCommand(kClearDisplay, ctrl_);
  const Clock::Duration start = clock_.Now();
  std::uint8_t status = link_.ReadStatus(ctrl_);
  TimedClear clear;
  clear.SawBusy = (status & kBusyFlag) != 0;
  clear.AllFloating = status == kFloatingRead;
  while ((status & kBusyFlag) != 0 && clock_.Now() - start <= kGiveUp) {
    status = link_.ReadStatus(ctrl_);
    clear.AllFloating = clear.AllFloating && status == kFloatingRead;
  }
  clear.Cleared = (status & kBusyFlag) == 0;
  clear.Took = clock_.Now() - start;
  return clear;
}

bool ControllerProbe::CheckBusyFlag() {
  TimedClear first = ClearOnce();
  // A busy flag that did or did not show may also be the machine's doing
  // (the test was held up between the clear and the reads): a few more
  // clears, and the middle figure of those that showed the flag.
  std::vector<Clock::Duration> times;
  if (first.Cleared && !first.AllFloating) {
    if (first.SawBusy) {
      times.push_back(first.Took);
    }
    for (int i = 1; i < kClearRepeats; ++i) {
      const TimedClear again = ClearOnce();
      if (again.SawBusy && again.Cleared) {
        times.push_back(again.Took);
      }
    }
    first.SawBusy = !times.empty();
  }
  std::sort(times.begin(), times.end());
  const Clock::Duration took = times.empty() ? Clock::Duration{} : times[(times.size() - 1) / 2];
  result_.Tested = true;
  result_.BusyOutcome = CheckOutcome::Failed;

  if (first.AllFloating) {
    result_.Answer = Presence::Floating;
    return false;
  }
  if (!first.Cleared) {
    result_.Answer = Presence::BusyNeverClears;
    flagWorks_ = false;
    Instruction(kSetDdramAddress | kProbeAddressA, kExecutionTime);
    const std::uint8_t a = Counter();
    Instruction(kSetDdramAddress | kProbeAddressB, kExecutionTime);
    const std::uint8_t b = Counter();
    result_.CounterFollows = a == kProbeAddressA && b == kProbeAddressB;
    if (result_.CounterFollows) {
      // The controller answers, only bit 7 never reads 0.
      result_.Lines.StuckHigh |= kBusyFlag;
    }
    return false;
  }
  if (!first.SawBusy) {
    result_.Answer = Presence::BusyNeverSet;
    flagWorks_ = false;
    WaitFor(SlowestTime(kClearOrHomeTime));
    return true;
  }
  result_.Answer = Presence::Answers;
  result_.BusyOutcome = CheckOutcome::Ok;
  result_.ClearMicros = Micros(took);
  return true;
}

void ControllerProbe::CheckClock() {
  if (!flagWorks_ || result_.ClearMicros <= 0) {
    return;
  }
  Instruction(kSetDdramAddress, kExecutionTime);
  std::vector<Clock::Duration> writes;
  for (int i = 0; i < kTimedWrites; ++i) {
    link_.SendData(' ', ctrl_);
    writes.push_back(Settle(kExecutionTime));
  }
  std::sort(writes.begin(), writes.end());
  // Each figure is up to one status read late; the clear, 41 times as long
  // as a write, gives the frequency.
  result_.WriteMicros = Micros(writes[(writes.size() - 1) / 2]);
  result_.ClockKhz = kNominalClockKhz * Micros(kClearOrHomeTime) / result_.ClearMicros;
  result_.ClockOutcome =
      InOscillatorRange(result_.ClockKhz) ? CheckOutcome::Ok : CheckOutcome::Failed;
}

void ControllerProbe::Compare(MemoryCheck& check, std::uint8_t address, std::uint8_t expected,
                              std::uint8_t read, std::uint8_t lines) {
  ++check.CellsChecked;
  samples_.push_back({expected, read, lines});
  if (((expected ^ read) & lines) == 0) {
    return;
  }
  if (check.Errors++ == 0) {
    check.Address = address;
    check.Expected = static_cast<std::uint8_t>(expected & lines);
    check.Read = static_cast<std::uint8_t>(read & lines);
  }
}

void ControllerProbe::CheckDdramPattern(int pattern) {
  Instruction(kSetDdramAddress, kExecutionTime);
  for (int i = 0; i < kDdramSize; ++i) {
    Write(DdramPattern(pattern, i));
  }
  Instruction(kSetDdramAddress, kExecutionTime);
  for (int i = 0; i < kDdramSize; ++i) {
    Compare(result_.Ddram, DdramAddress(i), DdramPattern(pattern, i), Read(), 0xFF);
  }
  ++result_.Ddram.Patterns;
  result_.Ddram.Outcome = result_.Ddram.Errors == 0 ? CheckOutcome::Ok : CheckOutcome::Failed;
}

void ControllerProbe::CheckCgramPattern(int pattern) {
  Instruction(kSetCgramAddress, kExecutionTime);
  for (int i = 0; i < kCgramSize; ++i) {
    Write(CgramPattern(pattern, i));
  }
  Instruction(kSetCgramAddress, kExecutionTime);
  for (int i = 0; i < kCgramSize; ++i) {
    Compare(result_.Cgram, static_cast<std::uint8_t>(i), CgramPattern(pattern, i), Read(),
            kCgramBits);
  }
  ++result_.Cgram.Patterns;
  result_.Cgram.Outcome = result_.Cgram.Errors == 0 ? CheckOutcome::Ok : CheckOutcome::Failed;
}

void ControllerProbe::CheckAddressCounter() {
  using Step = CounterCheck::Step;
  CounterCheck& check = result_.Counter;
  check.Outcome = CheckOutcome::Ok;
  const auto expect = [&](Step step, std::uint8_t expected) {
    ++check.Steps;
    const std::uint8_t read = Counter();
    if (read != expected && check.Outcome == CheckOutcome::Ok) {
      check.Outcome = CheckOutcome::Failed;
      check.FailedStep = step;
      check.Expected = expected;
      check.Read = read;
    }
  };
  constexpr std::uint8_t kSomewhere = 0x10;
  Instruction(kSetDdramAddress | kSomewhere, kExecutionTime);
  expect(Step::SetAddress, kSomewhere);
  Write('A');
  expect(Step::AfterWrite, kSomewhere + 1);
  Instruction(kSetDdramAddress | kFirstLineLastAddress, kExecutionTime);
  Write('B');
  expect(Step::LineWrap, kSecondLineAddress);
  Instruction(kSetDdramAddress | kSomewhere, kExecutionTime);
  Read();
  expect(Step::AfterRead, kSomewhere + 1);
  Instruction(kSetCgramAddress | kCgramAddressBits, kExecutionTime);
  Write(0);
  expect(Step::CgramWrap, 0);
}

void ControllerProbe::Diagnose() {
  const LineFindings found = DiagnoseLines(samples_, dataLines_);
  result_.Lines.StuckLow |= found.StuckLow;
  result_.Lines.StuckHigh |= found.StuckHigh;
  result_.Lines.Shorts = found.Shorts;
}

}  // namespace lcdbench
