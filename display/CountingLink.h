// SPDX-License-Identifier: GPL-3.0-or-later
// A link in front of another that counts what a command sends, so that the
// window can say what went out: instructions, data bytes, and whether the
// interface was reset (its bytes depend on the wiring and are not counted).
#pragma once

#include <chrono>
#include <cstdint>

#include "bus/DisplayLink.h"

namespace lcdbench {

struct SentCount {
  int Instructions = 0;  // to controller 0 or 1
  int DataBytes = 0;     // to controller 0 or 1
  bool InterfaceReset = false;

  int Bytes() const { return Instructions + DataBytes; }
};

class CountingLink final : public DisplayLink {
 public:
  explicit CountingLink(DisplayLink& inner) : inner_(inner) {}

  const SentCount& Count() const { return count_; }

  void InitialiseInterface(std::uint8_t functionSet) override;
  void PutCommand(std::uint8_t value, std::uint8_t ctrl) override;
  void SendCommand(std::uint8_t value, std::uint8_t ctrl) override;
  void SendData(std::uint8_t value, std::uint8_t ctrl) override;
  void PutData(std::uint8_t value, std::uint8_t ctrl) override;
  void WaitMs(std::int32_t count) override { inner_.WaitMs(count); }
  bool CanReadBack() const override { return inner_.CanReadBack(); }
  std::uint8_t ReadStatus(std::uint8_t ctrl) override { return inner_.ReadStatus(ctrl); }
  std::uint8_t ReadData(std::uint8_t ctrl) override { return inner_.ReadData(ctrl); }
  std::uint8_t ReadDataNow(std::uint8_t ctrl) override { return inner_.ReadDataNow(ctrl); }
  int SlowestClockCoveredKhz() const override { return inner_.SlowestClockCoveredKhz(); }
  int CoverClockDownTo(int khz) override { return inner_.CoverClockDownTo(khz); }
  void BeginCommand() override { inner_.BeginCommand(); }
  void MarkSilent(std::uint8_t controllers) override { inner_.MarkSilent(controllers); }
  std::uint8_t SilentControllers() const override { return inner_.SilentControllers(); }
  std::chrono::milliseconds ReadyWaitLimit(std::uint8_t ctrl) const override {
    return inner_.ReadyWaitLimit(ctrl);
  }

 private:
  DisplayLink& inner_;
  SentCount count_;
};

}  // namespace lcdbench
