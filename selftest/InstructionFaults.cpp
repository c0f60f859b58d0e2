// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/InstructionFaults.h"

#include "bus/Hd44780Instructions.h"

namespace lcdbench {
namespace {

using namespace hd44780;

// The highest set bit names the instruction: a function set has bit 5 as
// its highest.
constexpr std::uint8_t kAboveFunctionSet = 0xC0;

}  // namespace

std::uint8_t ArrivesAs(const LineFindings& lines, std::uint8_t sent) {
  return DataLinesAtPins(sent, lines.StuckLow, lines.StuckHigh, lines.Shorts);
}

// Bits 7 and 6 must be clear and bit 5 set. 0x28 passes and gives 4-bit, two lines, small font;
// 0x80 fails the first test and 0x01 the second.
std::optional<InterfaceMode> AsFunctionSet(std::uint8_t instruction) {
  if ((instruction & kAboveFunctionSet) != 0 || (instruction & kFunctionSet) == 0) {
    return std::nullopt;
  }
  return InterfaceMode{(instruction & kEightBitInterface) != 0, (instruction & kTwoLines) != 0,
                       (instruction & kLargeFont) != 0};
}

bool FallsIntoFourBitMode(const LineFindings& lines, std::uint8_t functionSet,
                          const std::vector<std::uint8_t>& others) {
  // A byte that arrives as some other instruction leaves the width alone, so an empty mode does
  // not count as a fall.
  const auto fourBit = [&](std::uint8_t sent) {
    const std::optional<InterfaceMode> mode = AsFunctionSet(ArrivesAs(lines, sent));
    return mode && !mode->EightBit;
  };
  if (fourBit(functionSet)) {
    return true;
  }
  for (const std::uint8_t sent : others) {
    if (fourBit(sent)) {
      return true;
    }
  }
  return false;
}

bool FallsIntoOneLineMode(const LineFindings& lines, std::uint8_t functionSet,
                          const std::vector<std::uint8_t>& others) {
  const std::optional<InterfaceMode> set = AsFunctionSet(ArrivesAs(lines, functionSet));
  // Here an empty mode does count, unlike in FallsIntoFourBitMode: two lines must be selected by a
  // function set that arrives.
  if (!set || !set->TwoLines) {
    return true;
  }
  // These count only if they turn into a function set: with D5 stuck at 1 a clear, 0x01, arrives
  // as 0x21, which selects one line.
  for (const std::uint8_t sent : others) {
    const std::optional<InterfaceMode> mode = AsFunctionSet(ArrivesAs(lines, sent));
    if (mode && !mode->TwoLines) {
      return true;
    }
  }
  return false;
}

bool ArrivesChanged(const LineFindings& lines, std::uint8_t sent, DataPath path) {
  constexpr std::uint8_t kHighNibble = 0xF0;
  constexpr std::uint8_t kUnwiredHigh = 0x0F;
  const auto high = static_cast<std::uint8_t>(sent & kHighNibble);
  // The cast drops the upper half, so 0x28 leaves 0x80 here.
  const auto low = static_cast<std::uint8_t>(sent << 4);
  switch (path) {
    case DataPath::EightBit:
      return ArrivesAs(lines, sent) != sent;
    // Only D7-D4 are compared. 0x28 crosses as 0x2F and then 0x8F; with D7 stuck at 0 the second
    // arrives as 0x0F, so the byte counts as changed.
    case DataPath::FourBitLink:
      // D3-D0 are not connected and stay high.
      return (ArrivesAs(lines, high | kUnwiredHigh) & kHighNibble) != high ||
             (ArrivesAs(lines, low | kUnwiredHigh) & kHighNibble) != low;
    case DataPath::FourBitOnEightBitLink:
      // D3-D0 carry the other nibble (see NibbleTransfers).
      return (ArrivesAs(lines, sent) & kHighNibble) != high ||
             (ArrivesAs(lines, static_cast<std::uint8_t>(low | (sent >> 4))) & kHighNibble) != low;
  }
  return false;
}

bool FourBitResetArrivesChanged(const LineFindings& lines, std::uint8_t functionSet) {
  // Packs the nibbles 3 and 2 into one byte, 0x32, so that a single ArrivesChanged call checks
  // both.
  constexpr std::uint8_t kResetNibbles = (kFunctionSet | kEightBitInterface) | (kFunctionSet >> 4);
  return ArrivesChanged(lines, kResetNibbles, DataPath::FourBitLink) ||
         ArrivesChanged(lines, static_cast<std::uint8_t>(functionSet & ~kEightBitInterface),
                        DataPath::FourBitLink);
}

}  // namespace lcdbench
