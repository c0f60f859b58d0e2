// SPDX-License-Identifier: GPL-3.0-or-later
// How the display module hangs on a PC parallel port (standard register
// layout): the registers the bus uses, what each control-register bit drives,
// and the control values the bus writes, built from those bits so that a
// reader sees what each byte does. The bus, the port backends and the
// simulated module all take the wiring from here.
#pragma once

#include <array>
#include <cstdint>

#include "bus/ModulePins.h"

namespace lcdbench::lpt {

// The usual base addresses of the first two ports; LPT1 is the one in use
// until the user names another.
inline constexpr std::uint16_t kLpt1Base = 0x378;
inline constexpr std::uint16_t kLpt2Base = 0x278;
inline constexpr std::uint16_t kDefaultBase = kLpt1Base;

// Registers, as offsets from the base address.
inline constexpr std::uint16_t kDataOffset = 0;                 // DB0-DB7 on pins 2-9
inline constexpr std::uint16_t kControlOffset = 2;              // write only
inline constexpr std::uint16_t kExtendedControlOffset = 0x402;  // ECP ports only
inline constexpr std::array<std::uint16_t, 3> kRegisterOffsets = {kDataOffset, kControlOffset,
                                                                  kExtendedControlOffset};

// The address of a register; near 0xFFFF it wraps as the 16-bit I/O space does.
constexpr std::uint16_t RegisterAddress(std::uint16_t base, std::uint16_t offset) {
  return static_cast<std::uint16_t>(base + offset);
}

// Control-register bits. The port inverts pins 1, 14 and 17 (bits 0, 1 and 3)
// and not pin 16 (bit 2), hence the levels in the comments.
inline constexpr std::uint8_t kEnable0Bit = 0x01;         // pin 1: E of controller 0, high while 0
inline constexpr std::uint8_t kInstructionBit = 0x02;     // pin 14: RS; 1 selects the instruction
                                                          // register, 0 the data register
inline constexpr std::uint8_t kReadBit = 0x04;            // pin 16: R/W; 1 reads, 0 writes
inline constexpr std::uint8_t kEnable1Bit = 0x08;         // pin 17: E of controller 1, high while 0
inline constexpr std::uint8_t kInputDirectionBit = 0x20;  // 1: the data lines are inputs
inline constexpr std::uint8_t kInvertedBits = kEnable0Bit | kInstructionBit | kEnable1Bit;
// Bits 0-3 drive the four control lines; the direction bit only turns the data lines.
inline constexpr std::uint8_t kControlLineBits =
    kEnable0Bit | kInstructionBit | kReadBit | kEnable1Bit;
inline constexpr std::uint8_t kUsedControlBits = kControlLineBits | kInputDirectionBit;

static_assert(kInvertedBits == 0x0B);
static_assert(kControlLineBits == 0x0F);
static_assert(kUsedControlBits == 0x2F);

// The D-Sub pins of the signals (pin 17 carries E of controller 1).
inline constexpr int kEnable0Pin = 1;
inline constexpr int kInstructionPin = 14;
inline constexpr int kReadWritePin = 16;
inline constexpr int kEnable1Pin = 17;
// DB0-DB7 on pins 2-9.
constexpr int DataPin(int line) {
  return 2 + line;
}

// Where this wiring puts the module's signals: D-Sub pins, and the pins of
// the usual module header beside them (a second controller's enable has no
// usual place there).
inline LinkPins Pins() {
  LinkPins pins;
  pins.Rs = {PinPlace::ParallelPort, kInstructionPin, module_header::kRs};
  pins.ReadWrite = {PinPlace::ParallelPort, kReadWritePin, module_header::kReadWrite};
  pins.Enable[0] = {PinPlace::ParallelPort, kEnable0Pin, module_header::kEnable};
  pins.Enable[1] = {PinPlace::ParallelPort, kEnable1Pin, -1};
  for (int line = 0; line < 8; ++line) {
    pins.Data[static_cast<std::size_t>(line)] = {PinPlace::ParallelPort, DataPin(line),
                                                 module_header::DataPin(line)};
  }
  return pins;
}

// The enable bit of controller 0 or 1.
constexpr std::uint8_t EnableBit(std::uint8_t ctrl) {
  return ctrl == 0 ? kEnable0Bit : kEnable1Bit;
}
// Whether the E line of controller `ctrl` (0 or 1) is high at this control value.
constexpr bool EnableHigh(std::uint8_t control, std::uint8_t ctrl) {
  return (control & EnableBit(ctrl)) == 0;
}

// A control value with the enable of one controller raised.
constexpr std::uint8_t WithEnable(std::uint8_t idle, std::uint8_t enableBit) {
  return static_cast<std::uint8_t>(idle & ~enableBit);
}

// Neither enable raised.
inline constexpr std::uint8_t kNoEnable = kEnable0Bit | kEnable1Bit;

// The control values the bus writes, and nothing else: an idle value around
// each strobe (register select and read/write set, no enable) and the strobe
// itself for each controller.
inline constexpr std::uint8_t kInstructionIdle = kNoEnable | kInstructionBit;
inline constexpr std::uint8_t kInstructionEnable0 = WithEnable(kInstructionIdle, kEnable0Bit);
inline constexpr std::uint8_t kInstructionEnable1 = WithEnable(kInstructionIdle, kEnable1Bit);
inline constexpr std::uint8_t kDataIdle = kNoEnable;
inline constexpr std::uint8_t kDataEnable0 = WithEnable(kDataIdle, kEnable0Bit);
inline constexpr std::uint8_t kDataEnable1 = WithEnable(kDataIdle, kEnable1Bit);
// Reading the instruction register (busy flag and address counter).
inline constexpr std::uint8_t kStatusReadIdle = kInputDirectionBit | kReadBit | kInstructionIdle;
inline constexpr std::uint8_t kStatusReadEnable0 = WithEnable(kStatusReadIdle, kEnable0Bit);
inline constexpr std::uint8_t kStatusReadEnable1 = WithEnable(kStatusReadIdle, kEnable1Bit);
// Reading the data register: as the status read, with RS on the data register.
inline constexpr std::uint8_t kDataReadIdle = kInputDirectionBit | kReadBit | kDataIdle;
inline constexpr std::uint8_t kDataReadEnable0 = WithEnable(kDataReadIdle, kEnable0Bit);
inline constexpr std::uint8_t kDataReadEnable1 = WithEnable(kDataReadIdle, kEnable1Bit);

static_assert(kInstructionIdle == 0x0B && kInstructionEnable0 == 0x0A &&
              kInstructionEnable1 == 0x03);
static_assert(kDataIdle == 0x09 && kDataEnable0 == 0x08 && kDataEnable1 == 0x01);
static_assert(kStatusReadIdle == 0x2F && kStatusReadEnable0 == 0x2E && kStatusReadEnable1 == 0x27);
static_assert(kDataReadIdle == 0x2D && kDataReadEnable0 == 0x2C && kDataReadEnable1 == 0x25);

// Extended control register of an ECP port: the mode in bits 7-5, the rest
// (interrupt and DMA settings) left as they are on a mode change.
inline constexpr std::uint8_t kEcrModeField = 0xE0;
inline constexpr std::uint8_t kEcrStandardMode = 0x00;  // mode 000: output only
inline constexpr std::uint8_t kEcrByteMode = 0x20;      // mode 001: byte-wide bidirectional

constexpr std::uint8_t EcrMode(std::uint8_t ecr) {
  return static_cast<std::uint8_t>(ecr & kEcrModeField);
}
// `ecr` in another mode, bits 4-0 kept.
constexpr std::uint8_t WithEcrMode(std::uint8_t ecr, std::uint8_t mode) {
  return static_cast<std::uint8_t>((ecr & ~kEcrModeField) | mode);
}

static_assert(WithEcrMode(0xFF, kEcrByteMode) == 0x3F && WithEcrMode(0x00, kEcrByteMode) == 0x20);

}  // namespace lcdbench::lpt
