// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/lines/LineLink.h"

#include <chrono>

#include "bus/Hd44780Instructions.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// The 4-bit procedure's nibbles, on DB7-DB4: function set with DL = 1, then
// with DL = 0.
constexpr std::uint8_t kResetNibble = hd44780::kFunctionSet | hd44780::kEightBitInterface;
constexpr std::uint8_t kFourBitNibble = hd44780::kFunctionSet;
constexpr auto kWaitLimit = kReadyWaitLimit;

// The waits cover the execution times down to 180 kHz: 270 kHz times 1.5,
// since the datasheet lets the oscillator run as slow as 190 kHz, which
// stretches every time by 1.42.
constexpr int kOwnCoverKhz = hd44780::kNominalClockKhz * 2 / 3;
// A data write also moves the address counter: 4 us more.
constexpr Clock::Duration kDataTime = hd44780::kExecutionTime + 4us;

}  // namespace

LineLink::LineLink(ModuleLines& lines, Clock& clock, bool readBack)
    : lines_(&lines), clock_(&clock), readBack_(readBack), coverKhz_(kOwnCoverKhz) {}

int LineLink::CoverClockDownTo(int khz) {
  const int previous = coverKhz_;
  coverKhz_ = khz > 0 && khz < kOwnCoverKhz ? khz : kOwnCoverKhz;
  return previous;
}

Clock::Duration LineLink::Covering(Clock::Duration nominal) const {
  return nominal * hd44780::kNominalClockKhz / coverKhz_;
}

Clock::Duration LineLink::ShortWait() const {
  return Covering(hd44780::kExecutionTime);
}

Clock::Duration LineLink::DataWait() const {
  return Covering(kDataTime);
}

// Clear display (0x01) and return home (0x02, 0x03) take the long time.
Clock::Duration LineLink::InstructionWait(std::uint8_t instruction) const {
  return instruction != 0 && instruction <= (hd44780::kReturnHome | 1)
             ? Covering(hd44780::kClearOrHomeTime)
             : ShortWait();
}

void LineLink::WaitResetStep(Clock::Duration atLeast) {
  const Clock::Duration until = clock_->Now() + atLeast;
  WaitUntil(until);
  for (std::uint8_t ctrl = 0; ctrl < 2; ++ctrl) {
    WaitUntil(readyAt_[ctrl]);
  }
}

bool LineLink::CanReadBack() const {
  return readBack_ && lines_->HasReadWrite() && lines_->Started();
}

bool LineLink::UsesBusyFlag(std::uint8_t ctrl) const {
  return CanReadBack() && lines_->HasEnable(ctrl) && !silent_.IsSilent(ctrl);
}

void LineLink::Occupy(std::uint8_t ctrl, Clock::Duration duration) {
  readyAt_[ctrl] = clock_->Now() + duration;
}

void LineLink::WaitUntil(Clock::Duration deadline) {
  while (clock_->Now() < deadline) {
  }
}

void LineLink::WaitMs(std::int32_t count) {
  if (count <= 0) {
    return;
  }
  const Clock::Duration wait = std::chrono::milliseconds(count);
  WaitUntil(clock_->Now() + (wait < kWaitLimit ? wait : Clock::Duration(kWaitLimit)));
}

void LineLink::WaitReady(std::uint8_t ctrl) {
  if (ctrl > 1 || !lines_->HasEnable(ctrl)) {
    return;
  }
  if (!UsesBusyFlag(ctrl)) {
    WaitUntil(readyAt_[ctrl]);
    return;
  }
  // One read of the flag costs more bus time than a byte (17 bytes on I2C
  // against 5), so the short execution times are waited out and the flag
  // is read only where the wait is long: after clear and home.
  const Clock::Duration now = clock_->Now();
  if (readyAt_[ctrl] - now <= DataWait()) {
    WaitUntil(readyAt_[ctrl]);
    return;
  }
  const Clock::Duration deadline = clock_->Now() + silent_.WaitLimit(ctrl);
  while ((lines_->ReadByte(false, ctrl) & hd44780::kBusyFlag) != 0) {
    if (clock_->Now() > deadline) {
      // Not asked again during this command: one 5 s wait per controller.
      silent_.MarkController(ctrl);
      return;
    }
  }
  silent_.Answered(ctrl);
}

void LineLink::InitialiseInterface(std::uint8_t functionSet) {
  const bool eightBit = lines_->EightBit();
  const std::uint8_t finalSet =
      eightBit ? functionSet
               : static_cast<std::uint8_t>(functionSet & ~hd44780::kEightBitInterface);
  // The reset steps, each to both controllers: a byte on an 8-bit wiring, a
  // lone nibble on a 4-bit one, which a controller in any phase ends up
  // taking as an 8-bit function set by the third step.
  const auto step = [&](std::uint8_t value) {
    for (std::uint8_t ctrl = 0; ctrl < 2; ++ctrl) {
      if (!lines_->HasEnable(ctrl)) {
        continue;
      }
      if (eightBit) {
        lines_->WriteByte(false, value, ctrl);
      } else {
        lines_->WriteNibble(value, ctrl);
      }
      Occupy(ctrl, ShortWait());
    }
  };
  const std::uint8_t resetValue = eightBit ? functionSet : kResetNibble;
  // An expander powers up with every pin high, E included; the idle level
  // written on opening drops E, which a controller takes as a read. Its
  // execution time passes before the first reset step.
  WaitUntil(clock_->Now() + ShortWait());
  step(resetValue);
  WaitResetStep(5ms);
  step(resetValue);
  WaitResetStep(1ms);
  step(resetValue);
  if (!eightBit) {
    for (std::uint8_t ctrl = 0; ctrl < 2; ++ctrl) {
      WaitUntil(readyAt_[ctrl]);
    }
    step(kFourBitNibble);
    for (std::uint8_t ctrl = 0; ctrl < 2; ++ctrl) {
      WaitUntil(readyAt_[ctrl]);
    }
    // From here on the controllers take whole bytes as two nibbles.
    PutCommand(finalSet, 0);
    PutCommand(finalSet, 1);
  }
}

void LineLink::PutCommand(std::uint8_t value, std::uint8_t ctrl) {
  if (ctrl > 1 || !lines_->HasEnable(ctrl)) {
    return;
  }
  lines_->WriteByte(false, value, ctrl);
  Occupy(ctrl, InstructionWait(value));
}

void LineLink::SendCommand(std::uint8_t value, std::uint8_t ctrl) {
  WaitReady(ctrl);
  PutCommand(value, ctrl);
}

void LineLink::SendData(std::uint8_t value, std::uint8_t ctrl) {
  WaitReady(ctrl);
  PutData(value, ctrl);
}

void LineLink::PutData(std::uint8_t value, std::uint8_t ctrl) {
  if (ctrl > 1 || !lines_->HasEnable(ctrl)) {
    return;
  }
  lines_->WriteByte(true, value, ctrl);
  Occupy(ctrl, DataWait());
}

std::uint8_t LineLink::ReadStatus(std::uint8_t ctrl) {
  if (ctrl > 1 || !lines_->HasEnable(ctrl) || !CanReadBack()) {
    return 0x00;
  }
  return lines_->ReadByte(false, ctrl);
}

std::uint8_t LineLink::ReadData(std::uint8_t ctrl) {
  WaitReady(ctrl);
  return ReadDataNow(ctrl);
}

std::uint8_t LineLink::ReadDataNow(std::uint8_t ctrl) {
  if (ctrl > 1 || !lines_->HasEnable(ctrl) || !CanReadBack()) {
    return 0x00;
  }
  const std::uint8_t value = lines_->ReadByte(true, ctrl);
  Occupy(ctrl, DataWait());
  return value;
}

}  // namespace lcdbench
