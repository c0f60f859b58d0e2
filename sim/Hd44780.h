// SPDX-License-Identifier: GPL-3.0-or-later
// One HD44780 controller as the datasheet describes it, driven by the levels
// of its bus lines: the instruction set, DDRAM and CGRAM with their address
// maps, the 4-bit interface on an 8-bit wiring, and the execution times at
// 270 kHz read through the clock seam. A byte that reaches the controller
// while it is busy is not executed and counted, so that timing faults show.
// What a read shows follows the datasheet's timing too: the address counter
// takes its new value only tADD after the busy flag has cleared, and the data
// register is prefetched from RAM by the execution of the instruction that
// moves the address, so it holds the old byte until that has ended.
#pragma once

#include <array>
#include <cstdint>

#include "bus/Clock.h"
#include "bus/Hd44780Instructions.h"
#include "sim/CharacterRom.h"

namespace lcdbench {

class Hd44780 {
 public:
  explicit Hd44780(Clock& clock);

  // The falling edge of E. instructionRegister: RS selects the instruction
  // register; read: R/W was reading while E was high; dataLines: DB7-DB0.
  void FallingEdge(bool instructionRegister, bool read, std::uint8_t dataLines);
  // What the controller drives on DB7-DB0 while E is high with R/W reading.
  std::uint8_t Output(bool instructionRegister) const;

  // Whether the last instruction or data transfer is still executing.
  bool Busy() const;
  // A controller that hangs (its oscillator stopped): busy for ever from
  // now on, so that every strobe is lost and the flag never clears.
  void Stall();
  // The oscillator frequency; every execution time scales with it
  // (270 kHz gives the datasheet's 37 us and 1.52 ms).
  void SetClockKhz(int khz);
  int ClockKhz() const { return clockKhz_; }

  // Read-only view for tests and the simulated glass. DDRAM is indexed by
  // DdramIndex(address); CGRAM by its 6-bit address.
  const std::array<std::uint8_t, hd44780::kDdramSize>& Ddram() const { return ddram_; }
  const std::array<std::uint8_t, hd44780::kCgramSize>& Cgram() const { return cgram_; }
  std::uint8_t AddressCounter() const { return addressCounter_; }
  bool AddressInCgram() const { return addressInCgram_; }
  bool DisplayOn() const { return displayOn_; }
  bool CursorOn() const { return cursorOn_; }
  bool BlinkOn() const { return blinkOn_; }
  bool Increment() const { return increment_; }
  bool ShiftOnWrite() const { return shiftOnWrite_; }
  // Display positions the content has moved to the left, 0 ... line length - 1.
  int DisplayShift() const;
  bool EightBitInterface() const { return eightBit_; }
  bool TwoLineMode() const { return twoLines_; }
  bool LargeFont() const { return largeFont_; }
  // In 4-bit mode: the next transfer carries the low nibble.
  bool AwaitingLowNibble() const { return lowNibbleNext_; }
  long LostBytes() const { return lostBytes_; }

  // Where a DDRAM address lives in Ddram() under the current line mode;
  // undefined addresses are folded first (see FoldAddress).
  int DdramIndex(std::uint8_t address) const;
  // The DDRAM address shown at the glass position that shows `address`
  // while the display is not shifted.
  std::uint8_t ShownAddress(std::uint8_t address) const;
  // Whether the cursor and the blinking block stand at the glass position
  // that shows `address` while the display is not shifted: at the address
  // counter, moving with the shifted text. While the counter points into
  // CGRAM the datasheet calls the position meaningless; they stand where the
  // DDRAM address equals the counter's value, as on the usual part.
  bool CursorShownAt(std::uint8_t address) const {
    return addressCounter_ == ShownAddress(address);
  }
  // The character code the glass shows there, display shift applied.
  std::uint8_t ShownCode(std::uint8_t address) const {
    return ddram_[DdramIndex(ShownAddress(address))];
  }
  // One pixel row of the 5x8 glyph for `code`: codes 0-15 from CGRAM (8-15
  // mirror 0-7, bits 7-5 not shown), the rest from the ROM.
  std::uint8_t GlyphRow(std::uint8_t code, int row) const;

 private:
  void Transfer(bool instructionRegister, bool read, std::uint8_t value);
  void Execute(std::uint8_t instruction);
  void WriteData(std::uint8_t value);
  void ReadData();
  std::uint8_t FoldAddress(std::uint8_t address) const;
  void MoveAddress(bool forward);
  void MoveShift(bool left);
  void LoadDataRegister();
  // `nominal` is the execution time at 270 kHz.
  void StartBusy(Clock::Duration nominal);
  // `nominal` scaled by the oscillator frequency.
  Clock::Duration AtClock(Clock::Duration nominal) const;

  Clock* clock_;
  Clock::Duration busyUntil_{};
  int clockKhz_ = hd44780::kNominalClockKhz;
  std::array<std::uint8_t, hd44780::kDdramSize> ddram_{};
  std::array<std::uint8_t, hd44780::kCgramSize> cgram_{};
  std::uint8_t addressCounter_ = 0;
  // What a status read shows until `counterShownFrom_`: the counter before
  // the transfer that is executing.
  std::uint8_t counterBefore_ = 0;
  Clock::Duration counterShownFrom_{};
  bool addressInCgram_ = false;
  std::uint8_t dataRegister_ = 0;
  std::uint8_t dataRegisterBefore_ = 0;  // output while the prefetch runs
  int shift_ = 0;                        // kept modulo 80, taken modulo the line length
  bool displayOn_ = false;
  bool cursorOn_ = false;
  bool blinkOn_ = false;
  bool increment_ = true;
  bool shiftOnWrite_ = false;
  bool eightBit_ = true;
  bool twoLines_ = false;
  bool largeFont_ = false;
  bool lowNibbleNext_ = false;
  std::uint8_t highNibble_ = 0;
  long lostBytes_ = 0;
};

}  // namespace lcdbench
