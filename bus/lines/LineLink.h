// SPDX-License-Identifier: GPL-3.0-or-later
// A link over module pins that a wiring moves one by one (an I2C expander,
// GPIO lines): the HD44780 bus protocol with the reset sequence of the
// wiring's width, and the ready wait before each byte: the datasheet's
// execution time of the previous byte with a margin; the long ones (clear,
// home) end at the busy flag instead when R/W is wired and read-back is on.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "bus/Clock.h"
#include "bus/DisplayLink.h"
#include "bus/ReadyWait.h"
#include "bus/lines/ModuleLines.h"

namespace lcdbench {

class LineLink final : public DisplayLink {
 public:
  // readBack: use the busy flag and allow reads when the wiring has R/W.
  LineLink(ModuleLines& lines, Clock& clock, bool readBack);

  // 8-bit wiring: the function set three times, 5 ms and 1 ms apart. 4-bit
  // wiring: the nibbles 0x3, 0x3, 0x3 with the same waits, then 0x2, then
  // the function set with DL cleared, whatever nibble phase a controller was
  // left in.
  void InitialiseInterface(std::uint8_t functionSet) override;
  void PutCommand(std::uint8_t value, std::uint8_t ctrl) override;
  void SendCommand(std::uint8_t value, std::uint8_t ctrl) override;
  void SendData(std::uint8_t value, std::uint8_t ctrl) override;
  void PutData(std::uint8_t value, std::uint8_t ctrl) override;
  // Busy-waits on the clock, at most 5 s per call.
  void WaitMs(std::int32_t count) override;

  bool CanReadBack() const override;
  std::uint8_t ReadStatus(std::uint8_t ctrl) override;
  std::uint8_t ReadData(std::uint8_t ctrl) override;
  std::uint8_t ReadDataNow(std::uint8_t ctrl) override;

  // The waits are the execution times at 180 kHz (270 kHz with half as much
  // again), or at the slower oscillator they were stretched for.
  int SlowestClockCoveredKhz() const override { return coverKhz_; }
  int CoverClockDownTo(int khz) override;

  void BeginCommand() override { silent_.Clear(); }
  void MarkSilent(std::uint8_t controllers) override { silent_.Mark(controllers); }
  std::uint8_t SilentControllers() const override { return silent_.Bits(); }
  std::chrono::milliseconds ReadyWaitLimit(std::uint8_t ctrl) const override {
    return silent_.WaitLimit(ctrl);
  }

  void WaitReady(std::uint8_t ctrl);
  ModuleLines& Lines() const { return *lines_; }

 private:
  bool UsesBusyFlag(std::uint8_t ctrl) const;
  // The controller is busy with what it was just given for `duration`.
  void Occupy(std::uint8_t ctrl, Clock::Duration duration);
  void WaitUntil(Clock::Duration deadline);
  // An execution time given at 270 kHz, at the oscillator the waits cover.
  Clock::Duration Covering(Clock::Duration nominal) const;
  Clock::Duration ShortWait() const;
  Clock::Duration DataWait() const;
  Clock::Duration InstructionWait(std::uint8_t instruction) const;
  // Both controllers have finished a reset step and `at least` has passed.
  void WaitResetStep(Clock::Duration atLeast);

  ModuleLines* lines_;
  Clock* clock_;
  bool readBack_;
  SilentControllerRecord silent_;
  int coverKhz_;
  std::array<Clock::Duration, 2> readyAt_{};
};

}  // namespace lcdbench
