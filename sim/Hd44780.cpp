// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/Hd44780.h"

#include <chrono>

namespace lcdbench {
namespace {

using namespace hd44780;

constexpr std::uint8_t kBlank = 0x20;
// The shift is kept modulo 80, a multiple of both line lengths.
constexpr int kShiftModulus = kDdramSize;
// Lines the controller does not drive in 4-bit mode float high on the port.
constexpr std::uint8_t kUndrivenLowNibble = 0x0F;

}  // namespace

Hd44780::Hd44780(Clock& clock) : clock_(&clock) {
  ddram_.fill(kBlank);
}

bool Hd44780::Busy() const {
  return clock_->Now() < busyUntil_;
}

void Hd44780::Stall() {
  busyUntil_ = Clock::Duration::max();
  counterShownFrom_ = Clock::Duration::max();
}

void Hd44780::SetClockKhz(int khz) {
  clockKhz_ = khz > 0 ? khz : kNominalClockKhz;
}

Clock::Duration Hd44780::AtClock(Clock::Duration nominal) const {
  return nominal * kNominalClockKhz / clockKhz_;
}

void Hd44780::StartBusy(Clock::Duration nominal) {
  if (busyUntil_ == Clock::Duration::max()) {
    return;  // stalled
  }
  busyUntil_ = clock_->Now() + AtClock(nominal);
  counterShownFrom_ = busyUntil_ + AtClock(kAddressUpdateTime);
}

void Hd44780::FallingEdge(bool instructionRegister, bool read, std::uint8_t dataLines) {
  const bool busyFlagRead = read && instructionRegister;
  // The busy flag may always be read; anything else must wait for it.
  if (!busyFlagRead && Busy()) {
    ++lostBytes_;
    return;
  }
  if (eightBit_) {
    Transfer(instructionRegister, read, dataLines);
    return;
  }
  // 4-bit interface: DB7-DB4 carry the high nibble, then the low one.
  const std::uint8_t nibble = static_cast<std::uint8_t>(dataLines >> 4);
  if (!lowNibbleNext_) {
    highNibble_ = nibble;
    lowNibbleNext_ = true;
    return;
  }
  lowNibbleNext_ = false;
  Transfer(instructionRegister, read, static_cast<std::uint8_t>((highNibble_ << 4) | nibble));
}

std::uint8_t Hd44780::Output(bool instructionRegister) const {
  const Clock::Duration now = clock_->Now();
  const bool busy = now < busyUntil_;
  const std::uint8_t counter = now < counterShownFrom_ ? counterBefore_ : addressCounter_;
  const std::uint8_t value = instructionRegister
                                 ? static_cast<std::uint8_t>((busy ? kBusyFlag : 0) | counter)
                                 : (busy ? dataRegisterBefore_ : dataRegister_);
  if (eightBit_) {
    return value;
  }
  const std::uint8_t nibble = lowNibbleNext_ ? (value & 0x0F) : (value >> 4);
  return static_cast<std::uint8_t>((nibble << 4) | kUndrivenLowNibble);
}

void Hd44780::Transfer(bool instructionRegister, bool read, std::uint8_t value) {
  if (read && instructionRegister) {
    return;  // the status read changes nothing
  }
  // Whatever this transfer changes shows only once it has been executed.
  counterBefore_ = addressCounter_;
  dataRegisterBefore_ = dataRegister_;
  if (read) {
    ReadData();
    return;
  }
  if (instructionRegister) {
    Execute(value);
  } else {
    WriteData(value);
  }
}

void Hd44780::Execute(std::uint8_t instruction) {
  // Decoded by the highest set bit.
  Clock::Duration duration = kExecutionTime;
  if (instruction & kSetDdramAddress) {
    addressCounter_ = FoldAddress(instruction & kDdramAddressBits);
    addressInCgram_ = false;
    LoadDataRegister();
  } else if (instruction & kSetCgramAddress) {
    addressCounter_ = instruction & kCgramAddressBits;
    addressInCgram_ = true;
    LoadDataRegister();
  } else if (instruction & kFunctionSet) {
    eightBit_ = (instruction & kEightBitInterface) != 0;
    twoLines_ = (instruction & kTwoLines) != 0;
    largeFont_ = (instruction & kLargeFont) != 0;
    lowNibbleNext_ = false;
    if (!addressInCgram_) {
      addressCounter_ = FoldAddress(addressCounter_);
    }
  } else if (instruction & kCursorOrDisplayShift) {
    const bool right = (instruction & kShiftRight) != 0;
    if (instruction & kShiftDisplay) {
      MoveShift(!right);
    } else {
      MoveAddress(right);
      LoadDataRegister();
    }
  } else if (instruction & kDisplayControl) {
    displayOn_ = (instruction & kDisplayOn) != 0;
    cursorOn_ = (instruction & kCursorOn) != 0;
    blinkOn_ = (instruction & kBlinkOn) != 0;
  } else if (instruction & kEntryModeSet) {
    increment_ = (instruction & kEntryIncrement) != 0;
    shiftOnWrite_ = (instruction & kEntryShift) != 0;
  } else if (instruction & (kReturnHome | kClearDisplay)) {
    if (instruction == kClearDisplay) {
      ddram_.fill(kBlank);
      increment_ = true;
    }
    addressCounter_ = 0;
    addressInCgram_ = false;
    shift_ = 0;
    LoadDataRegister();
    duration = kClearOrHomeTime;
  }
  StartBusy(duration);
}

void Hd44780::WriteData(std::uint8_t value) {
  // The byte passes through the data register, which keeps it: a read right
  // after a write returns it until an address is set or the cursor shifted.
  dataRegister_ = value;
  if (addressInCgram_) {
    cgram_[addressCounter_] = value;
  } else {
    ddram_[DdramIndex(addressCounter_)] = value;
    // Only DDRAM writes shift the display.
    if (shiftOnWrite_) {
      MoveShift(increment_);
    }
  }
  MoveAddress(increment_);
  StartBusy(kExecutionTime);
}

void Hd44780::ReadData() {
  // The register was output while E was high; it now fetches the next byte.
  MoveAddress(increment_);
  LoadDataRegister();
  StartBusy(kExecutionTime);
}

void Hd44780::LoadDataRegister() {
  dataRegister_ = addressInCgram_ ? cgram_[addressCounter_] : ddram_[DdramIndex(addressCounter_)];
}

// The datasheet leaves addresses outside the map undefined. Rule chosen here:
// in two-line mode an address keeps its line (bit 6) and its offset is taken
// modulo the line length of 40 (0x28 -> 0x00, 0x3F -> 0x17, 0x68 -> 0x40); in
// one-line mode the address is taken modulo 80 (0x50 -> 0x00).
std::uint8_t Hd44780::FoldAddress(std::uint8_t address) const {
  address &= kDdramAddressBits;
  if (!twoLines_) {
    return static_cast<std::uint8_t>(address % kOneLineLength);
  }
  const std::uint8_t line = address & kSecondLineAddress;
  return static_cast<std::uint8_t>(line | ((address - line) % kTwoLineLength));
}

int Hd44780::DdramIndex(std::uint8_t address) const {
  const std::uint8_t folded = FoldAddress(address);
  if (!twoLines_) {
    return folded;
  }
  return (folded & kSecondLineAddress) ? kTwoLineLength + (folded - kSecondLineAddress) : folded;
}

void Hd44780::MoveAddress(bool forward) {
  if (addressInCgram_) {
    addressCounter_ =
        static_cast<std::uint8_t>((addressCounter_ + (forward ? 1 : -1)) & kCgramAddressBits);
    return;
  }
  // Walk the cells in address order; in two-line mode the end of one line
  // leads to the start of the other (0x27 -> 0x40, 0x67 -> 0x00).
  const int index = DdramIndex(addressCounter_);
  const int next = (index + (forward ? 1 : kDdramSize - 1)) % kDdramSize;
  if (!twoLines_) {
    addressCounter_ = static_cast<std::uint8_t>(next);
  } else {
    addressCounter_ = static_cast<std::uint8_t>(
        next < kTwoLineLength ? next : kSecondLineAddress + (next - kTwoLineLength));
  }
}

void Hd44780::MoveShift(bool left) {
  shift_ = (shift_ + (left ? 1 : kShiftModulus - 1)) % kShiftModulus;
}

int Hd44780::DisplayShift() const {
  return shift_ % (twoLines_ ? kTwoLineLength : kOneLineLength);
}

std::uint8_t Hd44780::ShownAddress(std::uint8_t address) const {
  const std::uint8_t folded = FoldAddress(address);
  const int shift = DisplayShift();
  if (!twoLines_) {
    return static_cast<std::uint8_t>((folded + shift) % kOneLineLength);
  }
  const std::uint8_t line = folded & kSecondLineAddress;
  return static_cast<std::uint8_t>(line | ((folded - line + shift) % kTwoLineLength));
}

std::uint8_t Hd44780::GlyphRow(std::uint8_t code, int row) const {
  if (row < 0 || row >= kGlyphRows) {
    return 0;
  }
  // The glass shows 5x8 glyphs; in that font codes 8-15 repeat 0-7.
  if (code < 16) {
    return cgram_[(code & 0x07) * kGlyphRows + row] & 0x1F;
  }
  return CharacterRom::Glyph(code)[row];
}

}  // namespace lcdbench
