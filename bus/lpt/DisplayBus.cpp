// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/lpt/DisplayBus.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "bus/Hd44780Instructions.h"
#include "bus/ParallelPortWiring.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// Register offsets and control values come from the port's wiring.
using namespace lpt;
using hd44780::kBusyFlag;

constexpr auto kCalibrationTime = 500ms;
constexpr std::int64_t kCalibrationMs = 500;
constexpr auto kWaitLimit = kReadyWaitLimit;

// Execution times in microseconds at `khz`: they scale inversely with the
// oscillator.
constexpr std::int64_t MicrosAt(std::chrono::microseconds nominal, std::int64_t khz) {
  return nominal.count() * hd44780::kNominalClockKhz / khz;
}
// The slowest oscillator whose execution time `nominal` fits into `ms`.
constexpr int CoveredKhz(std::chrono::microseconds nominal, std::int32_t ms) {
  const std::int64_t us = std::int64_t{ms} * 1000;
  return static_cast<int>((nominal.count() * hd44780::kNominalClockKhz + us - 1) / us);
}
constexpr std::int32_t CeilMs(std::int64_t us) {
  return static_cast<std::int32_t>((us + 999) / 1000);
}

// The one loop body of calibration and delay: one clock read, one deadline
// compare, one counter compare, one increment. Kept out of line so that both
// callers run the very same code and an iteration costs the same in each.
// Returns false once the deadline has passed.
[[gnu::noinline]] bool RunDelayLoop(Clock& clock, Clock::Duration deadline, std::int64_t& counter,
                                    std::int64_t limit) {
  for (;;) {
    if (clock.Now() >= deadline) {
      return false;
    }
    if (counter >= limit) {
      return true;
    }
    ++counter;
  }
}

}  // namespace

void DisplayBus::CalibrateDelay() {
  const Clock::Duration deadline = clock_->Now() + kCalibrationTime;
  loops_per_ms_ = 0;
  RunDelayLoop(*clock_, deadline, loops_per_ms_, std::numeric_limits<std::int64_t>::max());
  loops_per_ms_ /= kCalibrationMs;
}

void DisplayBus::WaitMs(std::int32_t count) {
  // Before calibration every repetition would end at once; skip them all.
  if (count <= 0 || loops_per_ms_ <= 0) {
    return;
  }
  const Clock::Duration start = clock_->Now();
  const Clock::Duration deadline = start + kWaitLimit;
  for (std::int32_t i = 0; i < count; ++i) {
    loop_counter_ = 0;
    // Past the deadline every further repetition would end at its first
    // clock read; leaving here spares a huge count those reads.
    if (!RunDelayLoop(*clock_, deadline, loop_counter_, loops_per_ms_)) {
      return;
    }
  }
  // The count only knows how fast the loop ran during the calibration; on a
  // machine that was busier then, it runs out early. The clock is the floor:
  // a wait shorter than asked would cost the module a byte.
  const Clock::Duration floor =
      start + std::min<Clock::Duration>(std::chrono::milliseconds(count), kWaitLimit);
  std::int64_t spins = 0;
  RunDelayLoop(*clock_, floor, spins, std::numeric_limits<std::int64_t>::max());
}

void DisplayBus::UseByteMode() {
  // Byte-wide bidirectional mode on an ECP port; the low five bits stay.
  const std::uint16_t extended = RegisterAddress(lpt_address_, kExtendedControlOffset);
  const std::uint8_t ecr = port_->PortReadByte(extended);
  port_->PortWriteByte(extended, WithEcrMode(ecr, kEcrByteMode));
}

std::uint8_t DisplayBus::ReadRegister(std::uint8_t idle, std::uint8_t enable0, std::uint8_t enable1,
                                      std::uint8_t ctrl) {
  const std::uint16_t control = RegisterAddress(lpt_address_, kControlOffset);
  port_->PortWriteByte(control, idle);
  if (ctrl == 0) {
    port_->PortWriteByte(control, enable0);
  } else if (ctrl == 1) {
    port_->PortWriteByte(control, enable1);
  }
  const std::uint8_t value = port_->PortReadByte(lpt_address_);
  port_->PortWriteByte(control, idle);
  return value;
}

void DisplayBus::WaitReady(std::uint8_t ctrl) {
  // A controller that kept its busy flag for the whole limit once in this
  // command would cost the same 5 s on every further byte: the window would
  // stand still for minutes. Its bytes go on with the fixed wait.
  if (!lpt_bidir_ || silent_.IsSilent(ctrl)) {
    WaitMs(FixedReadyWaitMs());
    return;
  }
  const std::uint16_t control = RegisterAddress(lpt_address_, kControlOffset);
  UseByteMode();

  const Clock::Duration deadline = clock_->Now() + silent_.WaitLimit(ctrl);
  std::uint8_t status = 0;
  do {
    status = ReadRegister(kStatusReadIdle, kStatusReadEnable0, kStatusReadEnable1, ctrl);
  } while ((status & kBusyFlag) != 0 && clock_->Now() <= deadline);

  port_->PortWriteByte(control, kInstructionIdle);
  if ((status & kBusyFlag) != 0) {
    silent_.MarkController(ctrl);
  } else {
    silent_.Answered(ctrl);
  }
}

std::int32_t DisplayBus::FixedReadyWaitMs() const {
  if (coverKhz_ <= 0) {
    return kFixedReadyWaitMs;
  }
  return std::max(kFixedReadyWaitMs, CeilMs(MicrosAt(hd44780::kClearOrHomeTime, coverKhz_)));
}

std::int32_t DisplayBus::ResetWaitMs(std::int32_t ms) const {
  if (coverKhz_ <= 0) {
    return ms;
  }
  return std::max(ms, CeilMs(MicrosAt(hd44780::kExecutionTime, coverKhz_)));
}

int DisplayBus::SlowestClockCoveredKhz() const {
  const int reset = CoveredKhz(hd44780::kExecutionTime, ResetWaitMs(1));
  if (lpt_bidir_) {
    return reset;
  }
  return std::max(reset, CoveredKhz(hd44780::kClearOrHomeTime, FixedReadyWaitMs()));
}

int DisplayBus::CoverClockDownTo(int khz) {
  const int previous = coverKhz_;
  coverKhz_ = std::max(khz, 0);
  return previous;
}

void DisplayBus::InitialiseInterface(std::uint8_t functionSet) {
  PutCommand(functionSet, 0);
  PutCommand(functionSet, 1);
  WaitMs(ResetWaitMs(5));
  PutCommand(functionSet, 0);
  PutCommand(functionSet, 1);
  WaitMs(ResetWaitMs(1));
  PutCommand(functionSet, 0);
  PutCommand(functionSet, 1);
}

std::uint8_t DisplayBus::ReadStatus(std::uint8_t ctrl) {
  UseByteMode();
  const std::uint8_t status =
      ReadRegister(kStatusReadIdle, kStatusReadEnable0, kStatusReadEnable1, ctrl);
  port_->PortWriteByte(RegisterAddress(lpt_address_, kControlOffset), kInstructionIdle);
  return status;
}

std::uint8_t DisplayBus::ReadData(std::uint8_t ctrl) {
  WaitReady(ctrl);
  return ReadDataNow(ctrl);
}

std::uint8_t DisplayBus::ReadDataNow(std::uint8_t ctrl) {
  UseByteMode();
  const std::uint8_t value = ReadRegister(kDataReadIdle, kDataReadEnable0, kDataReadEnable1, ctrl);
  port_->PortWriteByte(RegisterAddress(lpt_address_, kControlOffset), kInstructionIdle);
  return value;
}

void DisplayBus::PutCommand(std::uint8_t value, std::uint8_t ctrl) {
  if (ctrl > 1) {
    return;
  }
  const std::uint16_t control = RegisterAddress(lpt_address_, kControlOffset);
  port_->PortWriteByte(lpt_address_, value);
  port_->PortWriteByte(control, kInstructionIdle);
  port_->PortWriteByte(control, ctrl == 0 ? kInstructionEnable0 : kInstructionEnable1);
  port_->PortWriteByte(control, kInstructionIdle);
}

void DisplayBus::SendCommand(std::uint8_t value, std::uint8_t ctrl) {
  WaitReady(ctrl);
  PutCommand(value, ctrl);
}

void DisplayBus::SendData(std::uint8_t value, std::uint8_t ctrl) {
  WaitReady(ctrl);
  PutData(value, ctrl);
}

void DisplayBus::PutData(std::uint8_t value, std::uint8_t ctrl) {
  if (ctrl > 1) {
    return;
  }
  const std::uint16_t control = RegisterAddress(lpt_address_, kControlOffset);
  port_->PortWriteByte(lpt_address_, value);
  port_->PortWriteByte(control, kDataIdle);
  port_->PortWriteByte(control, ctrl == 0 ? kDataEnable0 : kDataEnable1);
  port_->PortWriteByte(control, kDataIdle);
}

}  // namespace lcdbench
