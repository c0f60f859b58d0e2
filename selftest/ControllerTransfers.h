// SPDX-License-Identifier: GPL-3.0-or-later
// The transfers the self-test makes with one controller, none of them
// waiting first: the probe waits itself, on the busy flag or the clock. Two
// ways to talk: in the width of the link, and in 4-bit mode over an 8-bit
// wiring, for a controller that fell into that mode.
#pragma once

#include <cstdint>

#include "bus/DisplayLink.h"
#include "selftest/LineDiagnosis.h"

namespace lcdbench {

class ControllerTransfers {
 public:
  virtual ~ControllerTransfers() = default;

  virtual void Instruction(std::uint8_t value) = 0;
  virtual void Data(std::uint8_t value) = 0;
  // The instruction register: busy flag in bit 7, address counter below.
  virtual std::uint8_t Status() = 0;
  virtual std::uint8_t ReadData() = 0;
  // The pins each byte crosses, for the line diagnosis.
  virtual DataPath Path() const = 0;
};

// In the link's own width: one strobe per byte on an 8-bit wiring, two
// nibbles on D4-D7 on a 4-bit one.
class LinkTransfers final : public ControllerTransfers {
 public:
  LinkTransfers(DisplayLink& link, std::uint8_t ctrl, int dataLines)
      : link_(link), ctrl_(ctrl), dataLines_(dataLines) {}

  void Instruction(std::uint8_t value) override { link_.PutCommand(value, ctrl_); }
  void Data(std::uint8_t value) override { link_.PutData(value, ctrl_); }
  std::uint8_t Status() override { return link_.ReadStatus(ctrl_); }
  std::uint8_t ReadData() override { return link_.ReadDataNow(ctrl_); }
  DataPath Path() const override {
    return dataLines_ == 4 ? DataPath::FourBitLink : DataPath::EightBit;
  }

 private:
  DisplayLink& link_;
  std::uint8_t ctrl_;
  int dataLines_;
};

// 4-bit mode over an 8-bit wiring: each byte as two strobes, the nibbles on
// D7-D4. D3-D0, which the controller does not take in this mode, carry the
// byte's other nibble, so that a line of D4-D7 shorted to one of D0-D3
// shows (the nibble then reads low where its partner was driven low).
class NibbleTransfers final : public ControllerTransfers {
 public:
  NibbleTransfers(DisplayLink& link, std::uint8_t ctrl) : link_(link), ctrl_(ctrl) {}

  void Instruction(std::uint8_t value) override;
  void Data(std::uint8_t value) override;
  std::uint8_t Status() override;
  std::uint8_t ReadData() override;
  DataPath Path() const override { return DataPath::FourBitOnEightBitLink; }

  // One lone strobe into the instruction register with `nibble` on D7-D4
  // and D3-D0 high: the reset steps of the 4-bit procedure.
  void Nibble(std::uint8_t nibble);

 private:
  DisplayLink& link_;
  std::uint8_t ctrl_;
};

}  // namespace lcdbench
