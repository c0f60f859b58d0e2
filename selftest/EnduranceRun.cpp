// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/EnduranceRun.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "bus/Hd44780Instructions.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;
using namespace hd44780;
using Check = EnduranceError::Check;

// Longer than a clear down to 10 kHz (41 ms), and than any other operation
// there (1 ms) with room to spare.
constexpr Clock::Duration kClearLimit = 50ms;
constexpr Clock::Duration kShortLimit = 5ms;
// Fresh interfaces per controller's part of a round, at most.
constexpr int kMostResyncs = 8;
// Below the shortest execution time of a byte at the fastest clock the
// datasheet allows (37 us at 270 kHz is 28.5 us at 350 kHz).
constexpr Clock::Duration kQuietTime = 25us;
constexpr Clock::Duration kPollGap = 1us;

constexpr std::uint8_t kCgramBits = 0x1F;
// An address in the middle of the first line: a clear must bring it to 0.
constexpr std::uint8_t kBeforeClear = 0x15;

// The steps of one controller's part of a round.
constexpr int kClearStep = 0;
constexpr int kDdramWrite = 1;
constexpr int kDdramRead = kDdramWrite + kDdramSize;
constexpr int kCgramWrite = kDdramRead + kDdramSize;
constexpr int kCgramRead = kCgramWrite + kCgramSize;
constexpr int kPartSteps = kCgramRead + kCgramSize;

// DDRAM cell i (0 ... 79) in the two-line map, and the counter after it.
std::uint8_t DdramAddress(int i) {
  return static_cast<std::uint8_t>(i < kTwoLineLength ? i
                                                      : kSecondLineAddress + i - kTwoLineLength);
}
std::uint8_t DdramNext(int i) {
  return DdramAddress((i + 1) % kDdramSize);
}

// A pattern per round: both levels on every line against its neighbours
// (0x55/0xAA and back), walking ones and zeros, and a pseudo-random round,
// so that every round writes each cell something else than the last one.
std::uint8_t Pattern(std::uint64_t seed, int round, int ctrl, int i) {
  const auto walking = static_cast<std::uint8_t>(1u << ((i + round / 5) % 8));
  switch (round % 5) {
    case 0:
      return i % 2 == 0 ? 0x55 : 0xAA;
    case 1:
      return i % 2 == 0 ? 0xAA : 0x55;
    case 2:
      return walking;
    case 3:
      return static_cast<std::uint8_t>(~walking);
    default: {
      // splitmix64 of the seed, the round, the controller and the cell.
      std::uint64_t z = seed + 0x9E3779B97F4A7C15ull *
                                   static_cast<std::uint64_t>((round * 2 + ctrl) * 256 + i + 1);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      return static_cast<std::uint8_t>(z ^ (z >> 31));
    }
  }
}

int CellKey(int ctrl, Check where, std::uint8_t address) {
  return (ctrl << 16) | (static_cast<int>(where) << 8) | address;
}

}  // namespace

double EnduranceResult::ErrorRate() const {
  return BytesRead > 0 ? static_cast<double>(TotalErrors()) / static_cast<double>(BytesRead) : 0;
}

EnduranceRun::EnduranceRun(const EnduranceSetup& setup)
    : link_(setup.Link), clock_(setup.Time), setup_(setup) {
  result_.Plan = setup.Plan;
  for (int c = 0; c < 2; ++c) {
    result_.Tested[c] = ((setup.Controllers >> c) & 1) != 0;
  }
}

void EnduranceRun::Stop() {
  if (!done_) {
    done_ = true;
    result_.Stopped = true;
  }
}

bool EnduranceRun::LimitReached() const {
  switch (setup_.Plan.Until) {
    case EndurancePlan::Limit::Off:
      return true;
    case EndurancePlan::Limit::Rounds:
      return result_.Rounds >= setup_.Plan.Rounds;
    case EndurancePlan::Limit::Duration:
      return clock_.Now() - start_ >= setup_.Plan.Duration;
    case EndurancePlan::Limit::UntilStopped:
      return false;
  }
  return true;
}

bool EnduranceRun::RunFor(Clock::Duration slice) {
  if (!started_) {
    started_ = true;
    start_ = clock_.Now();
    done_ = !result_.Tested[0] && !result_.Tested[1];
  }
  const Clock::Duration end = clock_.Now() + slice;
  while (!done_) {
    if (LimitReached()) {
      done_ = true;
      break;
    }
    Step();
    if (clock_.Now() >= end) {
      break;
    }
  }
  result_.Elapsed = clock_.Now() - start_;
  return !done_;
}

void EnduranceRun::SpinUntil(Clock::Duration end) {
  while (clock_.Now() < end) {
  }
}

std::optional<std::uint8_t> EnduranceRun::Settle(Clock::Duration limit) {
  const auto ctrl = static_cast<std::uint8_t>(controller_);
  const Clock::Duration start = clock_.Now();
  // A byte takes the controller most of its execution time: asked only
  // then, and a microsecond apart, so that a fast link does not strobe the
  // module hundreds of times per byte (each strobe another chance for a
  // loose contact to put a 4-bit interface out of step).
  SpinUntil(start + (limit == kShortLimit ? kQuietTime : Clock::Duration{}));
  std::uint8_t status = link_.ReadStatus(ctrl);
  while ((status & kBusyFlag) != 0) {
    const bool late = clock_.Now() - start > limit;
    SpinUntil(clock_.Now() + kPollGap);
    status = link_.ReadStatus(ctrl);
    // Past the limit one read more: a PC that held the test up meanwhile
    // is no controller that stays busy.
    if (late) {
      return (status & kBusyFlag) != 0 ? std::nullopt : std::optional<std::uint8_t>(status);
    }
  }
  return status;
}

void EnduranceRun::Error(Check where, std::uint8_t address, std::uint8_t written,
                         std::uint8_t read) {
  EnduranceError error{clock_.Now() - start_,
                       result_.Rounds + 1,
                       static_cast<std::uint8_t>(controller_),
                       where,
                       address,
                       written,
                       read};
  ++result_.Errors[controller_];
  if (!result_.First) {
    result_.First = error;
  }
  result_.Last = error;
  if (result_.Log.size() < EnduranceResult::kLogLimit) {
    result_.Log.push_back(error);
  } else {
    ++result_.LogDropped;
  }
  errorInRound_ = true;
  errorSinceReset_ = true;
  cellsThisRound_.insert(CellKey(controller_, where, address));
}

void EnduranceRun::SetAddress(std::uint8_t instruction) {
  const auto ctrl = static_cast<std::uint8_t>(controller_);
  link_.PutCommand(instruction, ctrl);
  ++result_.BytesWritten;
  const bool cgram = (instruction & kSetDdramAddress) == 0;
  const auto address =
      static_cast<std::uint8_t>(instruction & (cgram ? kCgramAddressBits : kDdramAddressBits));
  const std::optional<std::uint8_t> status = Settle(kShortLimit);
  if (!status) {
    Error(Check::BusyFlag, address, kBusyFlag, kBusyFlag);
  } else if ((*status & kAddressCounterBits) != address) {
    Error(Check::AddressCounter, address, address,
          static_cast<std::uint8_t>(*status & kAddressCounterBits));
  }
}

void EnduranceRun::CheckCounter(const std::optional<std::uint8_t>& status, std::uint8_t next,
                                std::uint8_t addressInstruction) {
  if (!status) {
    Error(Check::BusyFlag, next, kBusyFlag, kBusyFlag);
    return;
  }
  const auto counter = static_cast<std::uint8_t>(*status & kAddressCounterBits);
  if (counter != next) {
    Error(Check::AddressCounter, next, next, counter);
    // The next byte goes where it belongs, whatever this one did.
    SetAddress(static_cast<std::uint8_t>(addressInstruction | next));
  }
}

void EnduranceRun::Resync() {
  errorSinceReset_ = false;
  // On a 4-bit wiring a lost strobe leaves the nibbles out of step, and
  // every byte after it garbled: a fresh interface, and the address where
  // the pass stands. A fault that stays (a stuck line) would cost this on
  // every byte, so only a few times per part.
  if (setup_.DataLines != 4 || resyncs_ >= kMostResyncs) {
    return;
  }
  ++resyncs_;
  link_.InitialiseInterface(setup_.FunctionSet);
  if (!Settle(kClearLimit)) {
    return;
  }
  if (step_ > kDdramWrite && step_ < kCgramWrite) {
    const int i = (step_ - kDdramWrite) % kDdramSize;
    SetAddress(static_cast<std::uint8_t>(kSetDdramAddress | DdramAddress(i)));
  } else if (step_ > kCgramWrite && step_ != kCgramRead) {
    const int i = (step_ - kCgramWrite) % kCgramSize;
    SetAddress(static_cast<std::uint8_t>(kSetCgramAddress | i));
  }
}

void EnduranceRun::NextController() {
  // The end of a part: what its memory read back names.
  if (controller_ >= 0) {
    roundLines_.push_back(DiagnoseLines(
        samples_, setup_.DataLines == 4 ? DataPath::FourBitLink : DataPath::EightBit));
    samples_.clear();
  }
  int next = controller_ + 1;
  while (next < 2 && (!result_.Tested[next] || dead_[next] != 0)) {
    ++next;
  }
  step_ = 0;
  resyncs_ = 0;
  if (next >= 2) {
    EndRound();
    controller_ = -1;
    return;
  }
  controller_ = next;
}

void EnduranceRun::EndRound() {
  ++result_.Rounds;
  bool linesNamed = false;
  for (const LineFindings& lines : roundLines_) {
    linesNamed = linesNamed || lines.Any();
  }
  roundLines_.clear();
  if (errorInRound_) {
    ++result_.RoundsWithErrors;
  }
  linesEveryRound_ = linesEveryRound_ && errorInRound_ && linesNamed;
  failingCells_ += static_cast<long long>(cellsThisRound_.size());
  if (result_.Rounds == 1) {
    cellsEveryRound_ = cellsThisRound_;
  } else {
    std::set<int> both;
    std::set_intersection(cellsEveryRound_.begin(), cellsEveryRound_.end(), cellsThisRound_.begin(),
                          cellsThisRound_.end(), std::inserter(both, both.begin()));
    cellsEveryRound_ = std::move(both);
  }
  cellsThisRound_.clear();
  errorInRound_ = false;

  if (result_.RoundsWithErrors == 0) {
    result_.Pattern = ErrorPattern::None;
  } else if (result_.RoundsWithErrors == result_.Rounds &&
             (linesEveryRound_ ||
              // The same cells fail every round, and they are most of those that fail.
              static_cast<long long>(cellsEveryRound_.size()) * 2 * result_.Rounds >=
                  failingCells_)) {
    result_.Pattern =
        result_.Rounds == 1 && !linesEveryRound_ ? ErrorPattern::OneRound : ErrorPattern::Steady;
  } else {
    result_.Pattern = ErrorPattern::Sporadic;
  }
}

void EnduranceRun::Step() {
  if (controller_ < 0) {
    const auto alive = [this](int c) { return result_.Tested[c] && dead_[c] == 0; };
    if (!alive(0) && !alive(1)) {
      // Every controller has stopped answering: nothing left to test.
      done_ = true;
      return;
    }
    NextController();
  }
  const auto ctrl = static_cast<std::uint8_t>(controller_);
  const int round = result_.Rounds;
  const std::uint64_t seed = setup_.Plan.PatternSeed;
  if (errorSinceReset_) {
    Resync();
  }

  if (step_ == kClearStep) {
    // Whatever ran before (the interface's reset, another part) has ended;
    // a controller whose flag stays set is given up for the rest.
    if (!Settle(kClearLimit)) {
      Error(Check::BusyFlag, 0, 0, kBusyFlag);
      dead_[ctrl] = 1;
      NextController();
      return;
    }
    SetAddress(kSetDdramAddress | kBeforeClear);
    const Clock::Duration start = clock_.Now();
    link_.PutCommand(kClearDisplay, ctrl);
    ++result_.BytesWritten;
    const std::uint8_t first = link_.ReadStatus(ctrl);
    // From before the clear: a hold-up on the way excuses a missed flag.
    const Clock::Duration oneRead = clock_.Now() - start;
    const std::optional<std::uint8_t> status =
        (first & kBusyFlag) != 0 ? Settle(kClearLimit) : std::optional<std::uint8_t>(first);
    if (!status) {
      Error(Check::BusyFlag, 0, 0, kBusyFlag);
      dead_[ctrl] = 1;
      NextController();
      return;
    }
    // A link that reads the flag quicker than half a clear must see it set.
    const bool flagMissed = (first & kBusyFlag) == 0 && oneRead * 2 < kClearOrHomeTime;
    if (flagMissed || (*status & kAddressCounterBits) != 0) {
      Error(Check::BusyFlag, 0, kBusyFlag, first);
    }
    ++step_;
    return;
  }
  if (step_ < kDdramRead) {
    const int i = step_ - kDdramWrite;
    if (i == 0) {
      SetAddress(kSetDdramAddress);
    }
    link_.PutData(Pattern(seed, round, ctrl, i), ctrl);
    ++result_.BytesWritten;
    CheckCounter(Settle(kShortLimit), DdramNext(i), kSetDdramAddress);
  } else if (step_ < kCgramWrite) {
    const int i = step_ - kDdramRead;
    if (i == 0) {
      SetAddress(kSetDdramAddress);
    }
    const std::uint8_t read = link_.ReadData(ctrl);
    ++result_.BytesRead;
    const std::uint8_t written = Pattern(seed, round, ctrl, i);
    samples_.push_back({written, read, 0xFF});
    if (read != written) {
      Error(Check::Ddram, DdramAddress(i), written, read);
    }
    CheckCounter(Settle(kShortLimit), DdramNext(i), kSetDdramAddress);
  } else if (step_ < kCgramRead) {
    const int i = step_ - kCgramWrite;
    if (i == 0) {
      SetAddress(kSetCgramAddress);
    }
    link_.PutData(static_cast<std::uint8_t>(Pattern(seed, round, ctrl, i) & kCgramBits), ctrl);
    ++result_.BytesWritten;
    CheckCounter(Settle(kShortLimit), static_cast<std::uint8_t>((i + 1) & kCgramAddressBits),
                 kSetCgramAddress);
  } else {
    const int i = step_ - kCgramRead;
    if (i == 0) {
      SetAddress(kSetCgramAddress);
    }
    const auto read = static_cast<std::uint8_t>(link_.ReadData(ctrl) & kCgramBits);
    ++result_.BytesRead;
    const auto written = static_cast<std::uint8_t>(Pattern(seed, round, ctrl, i) & kCgramBits);
    samples_.push_back({written, read, kCgramBits});
    if (read != written) {
      Error(Check::Cgram, static_cast<std::uint8_t>(i), written, read);
    }
    CheckCounter(Settle(kShortLimit), static_cast<std::uint8_t>((i + 1) & kCgramAddressBits),
                 kSetCgramAddress);
  }
  if (++step_ >= kPartSteps) {
    NextController();
  }
}

}  // namespace lcdbench
