// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/ControllerProbe.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "bus/Hd44780Instructions.h"
#include "selftest/OscillatorRange.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;
using namespace hd44780;

constexpr Clock::Duration kGiveUp = kBusyFlagGiveUp;

// Enough for a function set down to 10 kHz.
constexpr Clock::Duration kPreWaitLimit = 5ms;

// Two DDRAM addresses whose bits differ everywhere but in bit 7, to see the
// address counter answer while the busy flag seems stuck.
constexpr std::uint8_t kProbeAddressA = 0x15;
constexpr std::uint8_t kProbeAddressB = 0x2A;

// Clears timed for the busy check and the clock figure; where their reads
// leave the end of the clear less sure than this (a slow bus), single reads
// of further clears find it: first spread wide, then close around the turn.
constexpr int kClearRepeats = 5;
constexpr Clock::Duration kClearResolution = 20us;
constexpr int kWideProbes = 16;
constexpr int kCloseProbes = 12;
constexpr int kProbeAttempts = 4;
constexpr int kSearchRounds = 3;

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
  // From the end of the strobe to the middle between the last read that
  // saw the flag set and the first that saw it clear: the link's own time
  // per read is no controller time.
  const Clock::Duration strobe = link_.LastStrobeTime().value_or(start);
  std::optional<Clock::Duration> lastBusy;
  Clock::Duration called = start;
  for (;;) {
    const std::uint8_t status = link_.ReadStatus(ctrl_);
    const Clock::Duration returned = clock_.Now();
    const Clock::Duration taken = link_.LastSampleTime().value_or(called + (returned - called) / 2);
    if ((status & kBusyFlag) == 0) {
      return (lastBusy ? *lastBusy + (taken - *lastBusy) / 2 : taken) - strobe;
    }
    lastBusy = taken;
    if (returned - start > kGiveUp) {
      return returned - start;
    }
    called = returned;
  }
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
  // The counter takes its new value tADD after the busy flag has cleared;
  // on a fast link the flag is read back sooner than that.
  WaitFor(SlowestTime(kAddressUpdateTime));
  return static_cast<std::uint8_t>(link_.ReadStatus(ctrl_) & kAddressCounterBits);
}

void ControllerProbe::WaitIdle() {
  // Whatever came before (the interface's function set) must have ended, or
  // the clear is lost: the slowest part's time, then the flag, if it clears.
  WaitFor(SlowestTime(kExecutionTime));
  const Clock::Duration before = clock_.Now();
  while ((link_.ReadStatus(ctrl_) & kBusyFlag) != 0 && clock_.Now() - before < kPreWaitLimit) {
  }
}

ClearBracket ControllerProbe::ClearOnce() {
  WaitIdle();
  return TimeClearOnce(link_, clock_, ctrl_, {}, kGiveUp);
}

Clock::Duration ControllerProbe::ProbeClear(const ClearEstimate& coarse, Clock::Duration poll,
                                            Clock::Duration lead) {
  // First over the whole bracket and a read's time around it (a PC that
  // held a clear up may have misplaced it), then closely around the turn.
  std::vector<ClearProbe> probes;
  const auto spread = [&](Clock::Duration from, Clock::Duration to, int count) {
    bool busy = false;
    bool clear = false;
    for (int i = 0; i < count; ++i) {
      // A probe the PC held up is taken again, a few times at most.
      // So is one whose read came far later than aimed: the PC held it up
      // before it, and its moment says nothing about the turn.
      const Clock::Duration aimed = from + (to - from) * i / (count - 1);
      for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
        WaitIdle();
        const ClearProbe probe = ProbeClearOnce(link_, clock_, ctrl_, aimed, lead);
        const bool late = probe.At > std::max(aimed, lead) + poll / 4 + kClearResolution;
        if (!HeldUp(probe.Took, quickest_) && !late) {
          probes.push_back(probe);
          (probe.Busy ? busy : clear) = true;
          break;
        }
      }
    }
    return busy && clear;
  };
  // Where the clears disagree (the PC held some up), over all they allow.
  const bool agreed = coarse.Agreeing >= 2 || coarse.Usable < 2;
  Clock::Duration from =
      std::max(Clock::Duration{}, (agreed ? coarse.Lower : coarse.Earliest) - poll);
  Clock::Duration to = (agreed ? coarse.Upper : coarse.Latest) + poll;
  // Reads that all saw the flag set, or all clear, missed the turn (the
  // clears they came from were held up): earlier or later then.
  for (int round = 0; !spread(from, to, kWideProbes) && round < kSearchRounds; ++round) {
    const bool allClear = std::none_of(probes.begin(), probes.end(),
                                       [](const ClearProbe& probe) { return probe.Busy; });
    const Clock::Duration width = to - from;
    if (allClear) {
      to = from + poll;
      from = Clock::Duration{};
    } else {
      from = to;
      to = from + std::max(width, poll);
    }
    probes.clear();
  }
  const Clock::Duration step = (to - from) / (kWideProbes - 1);
  // Closely around the turn; again while reads that the PC kept from it
  // leave the turn no better known than the polls did.
  const auto known = [&coarse](const ClearEstimate& turn) {
    return turn.Upper != Clock::Duration::max() &&
           turn.Upper - turn.Lower <= (coarse.Upper - coarse.Lower) / 4;
  };
  ClearEstimate turn = ClearBoundary(probes);
  for (int round = 0; turn.Upper != Clock::Duration::max() && round < kSearchRounds; ++round) {
    const Clock::Duration middle = turn.Middle();
    spread(std::max(Clock::Duration{}, middle - 2 * step), middle + 2 * step, kCloseProbes);
    turn = ClearBoundary(probes);
    if (known(turn)) {
      break;
    }
  }
  // Never found: the polls' figure stands.
  return turn.Upper == Clock::Duration::max() ? coarse.Middle() : turn.Middle();
}

bool ControllerProbe::CheckBusyFlag() {
  const ClearBracket first = ClearOnce();
  // A few more clears: a flag that did or did not show may also be the
  // machine's doing (the test was held up between the clear and the reads).
  std::vector<ClearBracket> clears = {first};
  if (first.Cleared && !first.AllFloating) {
    for (int i = 1; i < kClearRepeats; ++i) {
      clears.push_back(ClearOnce());
    }
  }
  const bool sawBusy = std::any_of(clears.begin(), clears.end(), [](const ClearBracket& clear) {
    return clear.SawBusy && clear.Cleared;
  });
  CallTimes quickest{Clock::Duration::max(), Clock::Duration::max()};
  for (const ClearBracket& clear : clears) {
    quickest.Strobe = std::min(quickest.Strobe, clear.Took.Strobe);
    if (clear.QuickestRead > Clock::Duration{}) {
      quickest.Read = std::min(quickest.Read, clear.QuickestRead);
    }
  }
  quickest_ = quickest;
  const ClearEstimate coarse = CommonBracket(clears, quickest);
  Clock::Duration took = coarse.Middle();
  // A slow link's reads lie too far apart to time the clear by themselves,
  // and clears that disagree need more to settle it.
  const bool disagree = coarse.Usable >= 2 && coarse.Agreeing < 2;
  if (sawBusy && (coarse.Upper - coarse.Lower > kClearResolution || disagree)) {
    Clock::Duration poll = Clock::Duration::max();
    Clock::Duration lead = Clock::Duration::max();
    for (const ClearBracket& clear : clears) {
      if (clear.Poll > Clock::Duration{}) {
        poll = std::min(poll, clear.Poll);
      }
      lead = std::min(lead, clear.Lead);
    }
    took = ProbeClear(coarse, poll == Clock::Duration::max() ? coarse.Upper - coarse.Lower : poll,
                      lead);
  }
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
  if (!sawBusy) {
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
