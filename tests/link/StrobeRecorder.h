// SPDX-License-Identifier: GPL-3.0-or-later
// A link in front of the link in use that writes down, per controller,
// the enable pulses the bytes it is given take on the module's wire: one
// per byte on an 8-bit wiring, the high nibble then the low one on a 4-bit
// wiring, and the reset steps of each wiring's interface procedure (three
// function sets; on 4-bit wirings the nibbles 3, 3, 3, 2 before the
// function set). What a decoder of the wire must find, taken from what the
// display operations asked for, not from the wire.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bus/DisplayLink.h"

namespace lcdbench {

class StrobeRecorder final : public DisplayLink {
 public:
  StrobeRecorder(DisplayLink& inner, int dataLines) : inner_(inner), eightBit_(dataLines == 8) {}

  // The value on the data lines at each pulse of controller `ctrl`: a byte,
  // or a nibble in bits 3-0.
  const std::vector<std::uint8_t>& Pulses(std::uint8_t ctrl) const { return pulses_[ctrl]; }

  void InitialiseInterface(std::uint8_t functionSet) override {
    inner_.InitialiseInterface(functionSet);
    for (std::uint8_t ctrl = 0; ctrl < 2; ++ctrl) {
      if (eightBit_) {
        pulses_[ctrl].insert(pulses_[ctrl].end(), {functionSet, functionSet, functionSet});
      } else {
        pulses_[ctrl].insert(pulses_[ctrl].end(), {0x3, 0x3, 0x3, 0x2});
        Byte(static_cast<std::uint8_t>(functionSet & ~0x10), ctrl);
      }
    }
  }
  void PutCommand(std::uint8_t value, std::uint8_t ctrl) override {
    inner_.PutCommand(value, ctrl);
    Byte(value, ctrl);
  }
  void SendCommand(std::uint8_t value, std::uint8_t ctrl) override {
    inner_.SendCommand(value, ctrl);
    Byte(value, ctrl);
  }
  void SendData(std::uint8_t value, std::uint8_t ctrl) override {
    inner_.SendData(value, ctrl);
    Byte(value, ctrl);
  }
  void PutData(std::uint8_t value, std::uint8_t ctrl) override {
    inner_.PutData(value, ctrl);
    Byte(value, ctrl);
  }
  void WaitMs(std::int32_t count) override { inner_.WaitMs(count); }
  bool CanReadBack() const override { return inner_.CanReadBack(); }
  std::uint8_t ReadStatus(std::uint8_t ctrl) override {
    const std::uint8_t value = inner_.ReadStatus(ctrl);
    Byte(value, ctrl);
    return value;
  }
  std::uint8_t ReadData(std::uint8_t ctrl) override {
    const std::uint8_t value = inner_.ReadData(ctrl);
    Byte(value, ctrl);
    return value;
  }
  std::uint8_t ReadDataNow(std::uint8_t ctrl) override {
    const std::uint8_t value = inner_.ReadDataNow(ctrl);
    Byte(value, ctrl);
    return value;
  }
  int SlowestClockCoveredKhz() const override { return inner_.SlowestClockCoveredKhz(); }
  int CoverClockDownTo(int khz) override { return inner_.CoverClockDownTo(khz); }
  void BeginCommand() override { inner_.BeginCommand(); }
  void MarkSilent(std::uint8_t controllers) override { inner_.MarkSilent(controllers); }
  std::uint8_t SilentControllers() const override { return inner_.SilentControllers(); }
  std::chrono::milliseconds ReadyWaitLimit(std::uint8_t ctrl) const override {
    return inner_.ReadyWaitLimit(ctrl);
  }

 private:
  void Byte(std::uint8_t value, std::uint8_t ctrl) {
    if (ctrl > 1) {
      return;
    }
    if (eightBit_) {
      pulses_[ctrl].push_back(value);
    } else {
      pulses_[ctrl].push_back(static_cast<std::uint8_t>(value >> 4));
      pulses_[ctrl].push_back(static_cast<std::uint8_t>(value & 0x0F));
    }
  }

  DisplayLink& inner_;
  bool eightBit_;
  std::array<std::vector<std::uint8_t>, 2> pulses_;
};

}  // namespace lcdbench
