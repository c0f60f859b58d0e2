// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/ControllerProbe.h"

#include <algorithm>
#include <bit>
#include <chrono>

#include "bus/Hd44780Instructions.h"
#include "selftest/ClockFigure.h"
#include "selftest/InstructionFaults.h"
#include "selftest/OscillatorRange.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;
using namespace hd44780;

// Longer than any execution time down to 10 kHz (see kBusyFlagGiveUp).
constexpr Clock::Duration kGiveUp = kBusyFlagGiveUp;
// Enough for a function set down to 10 kHz.
constexpr Clock::Duration kPreWaitLimit = 5ms;

// Two DDRAM addresses of the second line, to see the address counter answer
// where the busy flag does not. Bit 6 set in both: should D7 not reach the
// controller, they arrive as harmless CGRAM addresses, not as a function set.
constexpr std::uint8_t kProbeAddressA = 0x55;
constexpr std::uint8_t kProbeAddressB = 0x62;

// Clean clears wanted for the clock figure, and the most tried: a busy PC
// holds some up (which only widens their bounds).
constexpr int kCleanClears = 3;
constexpr int kMostClears = 12;
// Clears without a busy flag seen before the flag counts as never set.
constexpr int kClearsWithoutFlag = 3;
constexpr int kCleanInstructions = 5;
constexpr int kMostInstructions = 12;

// The set-address instructions the checks send.
constexpr std::uint8_t kSomewhere = 0x10;

// A read of nothing but floating lines.
constexpr std::uint8_t kFloatingRead = 0xFF;
// More lines held low than this in a constant read is no wiring fault.
constexpr int kMostLinesFromAConstant = 3;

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

// The lines a constant read holds low, as pins: on a 4-bit path both
// nibbles come over D7-D4 and must agree.
std::uint8_t LowPins(std::uint8_t level, DataPath path) {
  if (path == DataPath::EightBit) {
    return static_cast<std::uint8_t>(~level);
  }
  if ((level >> 4) != (level & 0x0F)) {
    return 0;
  }
  return static_cast<std::uint8_t>(~level & 0xF0);
}

}  // namespace

std::vector<std::uint8_t> ControllerProbe::InstructionsSent() {
  return {kClearDisplay,
          kReturnHome,
          kSetDdramAddress,
          kSetDdramAddress | kSomewhere,
          kSetDdramAddress | kFirstLineLastAddress,
          kSetDdramAddress | kProbeAddressA,
          kSetDdramAddress | kProbeAddressB,
          kSetCgramAddress,
          kSetCgramAddress | kCgramAddressBits};
}

void ControllerProbe::WaitFor(Clock::Duration duration) {
  const Clock::Duration end = clock_.Now() + duration;
  while (clock_.Now() < end) {
  }
}

void ControllerProbe::Settle(Clock::Duration nominal) {
  if (!flagWorks_) {
    // Without a flag to read, the slowest part's time.
    WaitFor(SlowestTime(nominal));
    return;
  }
  const Clock::Duration start = clock_.Now();
  while ((transfers_.Status() & kBusyFlag) != 0) {
    if (clock_.Now() - start > kGiveUp) {
      break;
    }
  }
}

void ControllerProbe::SettleBefore() {
  const Clock::Duration start = clock_.Now();
  while ((transfers_.Status() & kBusyFlag) != 0 && clock_.Now() - start < kPreWaitLimit) {
  }
}

void ControllerProbe::Instruction(std::uint8_t value, Clock::Duration nominal) {
  transfers_.Instruction(value);
  Settle(nominal);
}

void ControllerProbe::Write(std::uint8_t value) {
  transfers_.Data(value);
  Settle(kExecutionTime);
}

void ControllerProbe::Saw(std::uint8_t read) {
  result_.ReadsConstant = result_.ReadsConstant && read == result_.FloatingLevel;
}

std::uint8_t ControllerProbe::Read() {
  const std::uint8_t value = transfers_.ReadData();
  Saw(value);
  Settle(kExecutionTime);
  return value;
}

std::uint8_t ControllerProbe::Counter() {
  const std::uint8_t status = transfers_.Status();
  Saw(status);
  return static_cast<std::uint8_t>(status & kAddressCounterBits);
}

void ControllerProbe::NothingDrives(ControllerResult& result, DataPath path) {
  ControllerResult silent;
  silent.Used = result.Used;
  silent.Tested = true;
  silent.FloatingLevel = result.FloatingLevel;
  result = silent;
  const std::uint8_t level = result.FloatingLevel;
  result.BusyOutcome = CheckOutcome::Failed;
  result.Answer = Presence::Floating;
  const std::uint8_t low = LowPins(level, path);
  if (low != 0 && std::popcount(low) <= kMostLinesFromAConstant) {
    result.Lines.StuckLow = low;
  }
}

std::vector<OperationTiming> ControllerProbe::TimedLong(std::uint8_t instruction) {
  std::vector<OperationTiming> timings;
  int clean = 0;
  int withoutFlag = 0;
  for (int i = 0; i < kMostClears && clean < kCleanClears; ++i) {
    SettleBefore();
    const OperationTiming t = TimeInstruction(transfers_, clock_, instruction, kGiveUp);
    timings.push_back(t);
    if (!t.Cleared) {
      break;  // stuck busy: another try costs another give-up time
    }
    clean += t.Clean() ? 1 : 0;
    if (!t.SawBusy && !t.HeldUp() && ++withoutFlag >= kClearsWithoutFlag) {
      break;
    }
  }
  return timings;
}

std::vector<OperationTiming> ControllerProbe::TimedInstructions() {
  std::vector<OperationTiming> timings;
  int clean = 0;
  for (int i = 0; i < kMostInstructions && clean < kCleanInstructions; ++i) {
    SettleBefore();
    timings.push_back(TimeInstruction(transfers_, clock_, kSetDdramAddress, kGiveUp));
    clean += timings.back().Clean() ? 1 : 0;
  }
  return timings;
}

bool ControllerProbe::Classify(const std::vector<OperationTiming>& clears,
                               const std::vector<OperationTiming>& homes) {
  const auto busy = [](const OperationTiming& t) { return t.SawBusy; };
  const bool sawBusy = std::any_of(clears.begin(), clears.end(), busy) ||
                       std::any_of(homes.begin(), homes.end(), busy);
  const bool stuckBusy = !clears.empty() && !clears.back().Cleared;
  // Two set addresses, each read back once the flag clears (or could have).
  const bool blind = stuckBusy || !sawBusy;
  if (blind) {
    WaitFor(SlowestTime(kClearOrHomeTime));  // the last clear's end
  }
  const auto counterAfter = [&](std::uint8_t address) {
    transfers_.Instruction(kSetDdramAddress | address);
    if (blind) {
      WaitFor(SlowestTime(kExecutionTime));
    } else {
      SettleBefore();
    }
    return transfers_.Status();
  };
  const std::uint8_t a = counterAfter(kProbeAddressA);
  const std::uint8_t b = counterAfter(kProbeAddressB);

  // Every read alike, whatever was sent: no controller drives the lines.
  const std::uint8_t level = clears.front().FirstStatus;
  const bool constant = a == level && b == level &&
                        std::all_of(clears.begin(), clears.end(), [&](const OperationTiming& t) {
                          return t.StatusConstant && t.FirstStatus == level;
                        });
  result_.Tested = true;
  result_.BusyOutcome = CheckOutcome::Failed;
  result_.FloatingLevel = level;
  if (constant && level == kFloatingRead) {
    // Nothing drives the lines.
    result_.Answer = Presence::Floating;
    return false;
  }
  // Any other constant may also be a controller that fell into another
  // width: the checks go on and tell (see NothingDrives).
  result_.ReadsConstant = constant;
  if (stuckBusy) {
    result_.Answer = Presence::BusyNeverClears;
    flagWorks_ = false;
    result_.Clock.Outcome = CheckOutcome::NotMeasurable;
    result_.Clock.Problem = ClockProblem::BusyFlagUnusable;
    // The controller answers, only bit 7 never reads 0: the memories can
    // still be checked, on the slowest part's times.
    result_.CounterFollows = (a & kAddressCounterBits) != (b & kAddressCounterBits);
    if (result_.CounterFollows) {
      result_.Lines.StuckHigh |= kBusyFlag;
    }
    // Over a 4-bit path the reset did not arrive either: the controller is in
    // no known width.
    return result_.CounterFollows && transfers_.Path() == DataPath::EightBit;
  }
  if (!sawBusy) {
    result_.Answer = Presence::BusyNeverSet;
    flagWorks_ = false;
    result_.Clock.Outcome = CheckOutcome::NotMeasurable;
    result_.Clock.Problem = ClockProblem::BusyFlagUnusable;
    return true;
  }
  result_.Answer = Presence::Answers;
  result_.BusyOutcome = CheckOutcome::Ok;
  return true;
}

bool ControllerProbe::CheckBusyFlagAndClock() {
  const std::vector<OperationTiming> clears = TimedLong(kClearDisplay);
  // A clear that did not arrive as one (D0 low, say) leaves return home,
  // which takes as long, to show the flag and time the clock.
  const std::vector<OperationTiming> homes =
      ClearsLookShort(clears) ? TimedLong(kReturnHome) : std::vector<OperationTiming>{};
  if (!Classify(clears, homes)) {
    return false;
  }
  if (flagWorks_) {
    result_.Clock = ClockFromTimings(clears, TimedInstructions(), homes);
  }
  return true;
}

void ControllerProbe::Compare(MemoryCheck& check, std::vector<ReadBackSample>& samples,
                              std::uint8_t address, std::uint8_t expected, std::uint8_t read,
                              std::uint8_t lines) {
  ++check.CellsChecked;
  samples.push_back({expected, read, lines});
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
    Compare(result_.Ddram, ddramSamples_, DdramAddress(i), DdramPattern(pattern, i), Read(), 0xFF);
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
    Compare(result_.Cgram, cgramSamples_, static_cast<std::uint8_t>(i), CgramPattern(pattern, i),
            Read(), kCgramBits);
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
    if (step == Step::LineWrap) {
      check.OneLine = read == kFirstLineLastAddress + 1;
    }
    if (read != expected && check.Outcome == CheckOutcome::Ok) {
      check.Outcome = CheckOutcome::Failed;
      check.FailedStep = step;
      check.Expected = expected;
      check.Read = read;
    }
  };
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
  const DataPath path = transfers_.Path();
  std::vector<ReadBackSample> all = ddramSamples_;
  all.insert(all.end(), cgramSamples_.begin(), cgramSamples_.end());
  const LineFindings found = DiagnoseLines(all, path);
  // Where the lines found also garble one memory's set-address instruction,
  // that memory's cells were read from elsewhere and show nothing about the
  // lines: the other memory alone tells, and may name more.
  const auto without = [&](const std::vector<ReadBackSample>& trusted, std::uint8_t address) {
    if (!found.Any() || !ArrivesChanged(found, address, path)) {
      return false;
    }
    const LineFindings lines = DiagnoseLines(trusted, path);
    LineFindings both = lines;
    both.Merge(found);
    if (!(both == lines)) {
      return false;  // it must keep every finding and add to them
    }
    result_.Lines.Merge(lines);
    return true;
  };
  if (!without(ddramSamples_, kSetCgramAddress) && !without(cgramSamples_, kSetDdramAddress)) {
    result_.Lines.Merge(found);
  }
}

}  // namespace lcdbench
