// SPDX-License-Identifier: GPL-3.0-or-later
// What an instruction becomes on data lines with the named faults, as the
// controller takes it: why a function set or a clear did not do what it was
// sent for (D4 stuck at 0 turns the function set 0x38 into 0x28, a switch to
// 4-bit mode; D5 stuck at 1 turns a clear into a function set).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "selftest/LineDiagnosis.h"
#include "selftest/SelfTestResult.h"

namespace lcdbench {

// The byte as it arrives at the controller.
std::uint8_t ArrivesAs(const LineFindings& lines, std::uint8_t sent);

// The interface a function set selects.
struct InterfaceMode {
  bool EightBit = true;
  bool TwoLines = false;
  bool LargeFont = false;
};
// Nothing when `instruction` is no function set (its highest set bit is
// another).
std::optional<InterfaceMode> AsFunctionSet(std::uint8_t instruction);

// Whether, on these lines, the function set or any of `others` arrives as a
// function set that clears DL (the controller falls into 4-bit mode), or
// selects one line (or arrives as no function set at all, which leaves the
// controller in one-line mode from power-on).
bool FallsIntoFourBitMode(const LineFindings& lines, std::uint8_t functionSet,
                          const std::vector<std::uint8_t>& others);
bool FallsIntoOneLineMode(const LineFindings& lines, std::uint8_t functionSet,
                          const std::vector<std::uint8_t>& others);

// Whether `sent` reaches the controller changed, over the pins of `path`.
bool ArrivesChanged(const LineFindings& lines, std::uint8_t sent, DataPath path);
// On a 4-bit wiring: whether the reset nibbles (3, 2) or the function set's
// nibbles arrive changed, so that the controller is in no known width or
// nibble phase.
bool FourBitResetArrivesChanged(const LineFindings& lines, std::uint8_t functionSet);

}  // namespace lcdbench
