// SPDX-License-Identifier: GPL-3.0-or-later
// Which data lines explain what the memory tests read back: a line stuck at
// 0 or 1, or lines joined, acts on every byte alike, on the way in and on
// the way out.
#pragma once

#include <cstdint>
#include <vector>

#include "selftest/SelfTestResult.h"

namespace lcdbench {

struct ReadBackSample {
  std::uint8_t Written;
  std::uint8_t Read;
  std::uint8_t Lines;  // the bits the memory keeps: 0xFF for DDRAM, 0x1F for CGRAM
};

// The pins a byte crosses on its way to the controller and back.
enum class DataPath {
  EightBit,     // D7-D0 carry the byte
  FourBitLink,  // D7-D4 carry it as two nibbles; D3-D0 are not connected
  // D7-D4 carry the nibbles; D3-D0 are driven with the byte's other nibble,
  // which the controller ignores, and read nothing
  FourBitOnEightBitLink,
};

// The lines at fault: a line that reads one level only although both were
// written, lines that always read alike although written apart, or (on a
// 4-bit talk over an 8-bit wiring) a line of D4-D7 that reads low exactly
// where one of D0-D3 was driven low. Named only when at most four lines
// stand out and the others read both levels; otherwise nothing (the memory
// itself or the addressing is at fault). The findings name pins, not the
// byte's bits.
LineFindings DiagnoseLines(const std::vector<ReadBackSample>& samples,
                           DataPath path = DataPath::EightBit);

}  // namespace lcdbench
