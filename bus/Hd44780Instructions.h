// SPDX-License-Identifier: GPL-3.0-or-later
// The HD44780 instruction set as the datasheet gives it: instruction codes
// and their flag bits, what a read of the instruction register returns, the
// execution times and the display-data address maps. The display operations,
// the simulated controller and the self-test take them from here.
//
// The controller decodes an instruction by its highest set bit: that bit
// names the instruction, the bits below it are its flags or its address. So
// 0x80 | a sets a DDRAM address whatever a holds, and 0x03 is a return home
// (bit 0 ignored), since bit 1 is its highest set bit.
#pragma once

#include <chrono>
#include <cstdint>

namespace lcdbench::hd44780 {

// Instruction codes, each its highest set bit, with their flags.
inline constexpr std::uint8_t kClearDisplay = 0x01;
inline constexpr std::uint8_t kReturnHome = 0x02;

inline constexpr std::uint8_t kEntryModeSet = 0x04;
inline constexpr std::uint8_t kEntryIncrement = 0x02;  // I/D: the address counts up
inline constexpr std::uint8_t kEntryShift = 0x01;      // S: a DDRAM write shifts the display

inline constexpr std::uint8_t kDisplayControl = 0x08;
inline constexpr std::uint8_t kDisplayOn = 0x04;  // D
inline constexpr std::uint8_t kCursorOn = 0x02;   // C: the underline cursor
inline constexpr std::uint8_t kBlinkOn = 0x01;    // B: the blinking block

inline constexpr std::uint8_t kCursorOrDisplayShift = 0x10;
inline constexpr std::uint8_t kShiftDisplay = 0x08;  // S/C: the display moves, not the cursor
inline constexpr std::uint8_t kShiftRight = 0x04;    // R/L

inline constexpr std::uint8_t kFunctionSet = 0x20;
inline constexpr std::uint8_t kEightBitInterface = 0x10;  // DL
inline constexpr std::uint8_t kTwoLines = 0x08;           // N
inline constexpr std::uint8_t kLargeFont = 0x04;          // F: 5x10 dots

inline constexpr std::uint8_t kSetCgramAddress = 0x40;  // address in bits 5-0
inline constexpr std::uint8_t kCgramAddressBits = 0x3F;
inline constexpr std::uint8_t kSetDdramAddress = 0x80;  // address in bits 6-0
inline constexpr std::uint8_t kDdramAddressBits = 0x7F;

// A read of the instruction register: the busy flag in bit 7, the address
// counter in bits 6-0.
inline constexpr std::uint8_t kBusyFlag = 0x80;
inline constexpr std::uint8_t kAddressCounterBits = 0x7F;

// Execution times at the nominal 270 kHz oscillator; they scale inversely
// with the oscillator frequency.
inline constexpr int kNominalClockKhz = 270;
inline constexpr std::chrono::microseconds kExecutionTime{37};
// Clear display and return home.
inline constexpr std::chrono::microseconds kClearOrHomeTime{1520};

// tADD: the address counter takes its new value 1.5 oscillator cycles after
// the busy flag has cleared (5.6 us at 270 kHz, 7.9 us at the slowest
// 190 kHz); a status read in between still shows the old address.
inline constexpr std::chrono::nanoseconds kAddressUpdateTime{5556};

// The bus timing characteristics: the least time between the edges of E,
// RS, R/W and the data lines, and tDDR, the longest time after E rises until
// the data a controller outputs are valid.
struct BusTiming {
  std::chrono::nanoseconds EnableCycle;   // tcycE: E rise to the next E rise
  std::chrono::nanoseconds EnablePulse;   // PWEH: E high
  std::chrono::nanoseconds AddressSetup;  // tAS: RS and R/W settled before E rises
  std::chrono::nanoseconds AddressHold;   // tAH: RS and R/W kept after E falls
  std::chrono::nanoseconds DataSetup;     // tDSW: written data settled before E falls
  std::chrono::nanoseconds DataHold;      // tH: written data kept after E falls
  std::chrono::nanoseconds ReadDelay;     // tDDR: read data valid after E rises
};
// VCC 4.5-5.5 V, the usual module.
inline constexpr BusTiming kBusTiming5V{
    std::chrono::nanoseconds(500), std::chrono::nanoseconds(230), std::chrono::nanoseconds(40),
    std::chrono::nanoseconds(10),  std::chrono::nanoseconds(80),  std::chrono::nanoseconds(10),
    std::chrono::nanoseconds(160)};
// VCC 2.7-4.5 V: every time longer. The links honour these, so that a module
// run at 3.3 V (on a board's GPIO lines) is served as well as a 5 V one.
inline constexpr BusTiming kBusTiming3V{
    std::chrono::nanoseconds(1000), std::chrono::nanoseconds(450), std::chrono::nanoseconds(60),
    std::chrono::nanoseconds(20),   std::chrono::nanoseconds(195), std::chrono::nanoseconds(10),
    std::chrono::nanoseconds(360)};
inline constexpr const BusTiming& kLinkBusTiming = kBusTiming3V;

// Memory sizes.
inline constexpr int kDdramSize = 80;
inline constexpr int kCgramSize = 64;

// Display-data address maps. One-line mode: 0x00-0x4F, one line of 80.
// Two-line mode: 0x00-0x27 and 0x40-0x67, two lines of 40. The address
// counter runs from the end of one line to the start of the next.
inline constexpr std::uint8_t kOneLineLastAddress = 0x4F;
inline constexpr int kOneLineLength = kDdramSize;
inline constexpr std::uint8_t kFirstLineLastAddress = 0x27;
inline constexpr std::uint8_t kSecondLineAddress = 0x40;
inline constexpr std::uint8_t kSecondLineLastAddress = 0x67;
inline constexpr int kTwoLineLength = 40;

static_assert(kOneLineLastAddress + 1 == kOneLineLength);
static_assert(kFirstLineLastAddress + 1 == kTwoLineLength);
static_assert(kSecondLineLastAddress - kSecondLineAddress + 1 == kTwoLineLength);
static_assert(2 * kTwoLineLength == kDdramSize);

}  // namespace lcdbench::hd44780
