// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/ControllerTransfers.h"

namespace lcdbench {
namespace {

// Sends and reads each byte as two strobes, high nibble first, with the transferred nibble on
// D7-D4 of the eight-line link; neither direction waits for the controller.
constexpr std::uint8_t kHighNibble = 0xF0;
constexpr std::uint8_t kLowLinesHigh = 0x0F;

// The byte with its nibbles swapped: the second strobe's lines.
std::uint8_t Swapped(std::uint8_t value) {
  return static_cast<std::uint8_t>((value << 4) | (value >> 4));
}

std::uint8_t Joined(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint8_t>((high & kHighNibble) | ((low & kHighNibble) >> 4));
}

}  // namespace

void NibbleTransfers::Instruction(std::uint8_t value) {
  link_.PutCommand(value, ctrl_);
  link_.PutCommand(Swapped(value), ctrl_);
}

void NibbleTransfers::Data(std::uint8_t value) {
  link_.PutData(value, ctrl_);
  link_.PutData(Swapped(value), ctrl_);
}

std::uint8_t NibbleTransfers::Status() {
  // The first read is stored before the second starts, because the order of strobes decides which
  // nibble is which: reads of 0xA7 then 0x5C join to 0xA5, the low halves being dropped.
  const std::uint8_t high = link_.ReadStatus(ctrl_);
  return Joined(high, link_.ReadStatus(ctrl_));
}

std::uint8_t NibbleTransfers::ReadData() {
  const std::uint8_t high = link_.ReadDataNow(ctrl_);
  return Joined(high, link_.ReadDataNow(ctrl_));
}

void NibbleTransfers::Nibble(std::uint8_t nibble) {
  link_.PutCommand(static_cast<std::uint8_t>((nibble << 4) | kLowLinesHigh), ctrl_);
}

}  // namespace lcdbench
