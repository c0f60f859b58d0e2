// SPDX-License-Identifier: GPL-3.0-or-later
// The module's pins on GPIO lines of one chip, through libgpiod: RS, E (one
// per controller), optionally R/W, and D4-D7 or D0-D7. Each level change is
// one call. A call may take less than the controller's bus times (a fast
// board, the character device without a driver behind): every time of the
// datasheet is kept on the clock between them (BusTimes: tAS, tcycE, PWEH,
// tDSW, tDDR, tAH, tH), however fast the calls are.
// A chip that fails is dropped at its first failing call; from then on
// writes go nowhere and reads answer 0x00 ("ready").
#pragma once

#include <cstdint>
#include <string>

#include "bus/BusTimes.h"
#include "bus/Clock.h"
#include "bus/LinkSettings.h"
#include "bus/ModulePins.h"
#include "bus/lines/ModuleLines.h"

namespace lcdbench {

class GpioSystem;

// The line of every signal: D0-D7 on an 8-bit wiring, D4-D7 on a 4-bit one.
LinkPins GpioPins(const GpioLinkSettings& settings);

class GpioLines final : public ModuleLines {
 public:
  GpioLines(GpioSystem& system, GpioLinkSettings settings, Clock& clock);
  ~GpioLines() override;

  // Opens the chip and requests every wired line as an output, low. false,
  // with Failure set, when that fails.
  bool Open();

  bool EightBit() const override { return settings_.Data.size() == 8; }
  bool HasReadWrite() const override { return settings_.Rw != kNoPin; }
  bool HasEnable(std::uint8_t ctrl) const override { return EnableLine(ctrl) != kNoPin; }
  void WriteByte(bool dataRegister, std::uint8_t value, std::uint8_t ctrl) override;
  void WriteNibble(std::uint8_t value, std::uint8_t ctrl) override;
  std::uint8_t ReadByte(bool dataRegister, std::uint8_t ctrl) override;
  bool Started() const override { return open_; }
  std::optional<AccessFailure> Failure() const override;
  AccessPoint Describe() const override { return {AccessBackend::Gpio, settings_.Chip, 0}; }
  std::optional<StrobeWindow> LastStrobe() const override { return times_.LastFallWindow(); }
  std::optional<StrobeWindow> LastFlagSample() const override { return flagSample_; }

 private:
  int EnableLine(std::uint8_t ctrl) const;
  bool Set(int line, bool level);
  // RS or R/W to `level`, after the hold time of the last strobe.
  bool SetAddressLine(int line, bool level);
  // The data lines as outputs carrying `bits` (DB7-DB0; the upper four on a
  // 4-bit wiring), R/W writing first so that no two sides drive at once.
  bool DriveData(std::uint8_t bits);
  // One E pulse into `ctrl`; the data lines read while E is high, when `read`.
  std::uint8_t Pulse(std::uint8_t ctrl, bool read);
  void Fail(const char* call, int error);
  AccessFailure Failed(AccessFailure::Step step, int error = 0, const char* call = "") const;
  void Close();

  GpioSystem* system_;
  GpioLinkSettings settings_;
  BusTimes times_;
  std::optional<StrobeWindow> flagSample_;
  bool open_ = false;
  bool dataInput_ = false;
  std::optional<AccessFailure> failure_;
};

}  // namespace lcdbench
