// SPDX-License-Identifier: GPL-3.0-or-later
// Which data lines explain what the memory tests read back: a line stuck at
// 0 or 1, or two lines joined, acts on every byte alike, on the way in and
// on the way out.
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

// The lines at fault: a line that reads one level only although both were
// written, or two lines that always read alike although written apart. Named
// only when at most three lines stand out and the others read both levels;
// otherwise nothing (the memory itself or the addressing is at fault).
// `dataLines`: 8, or 4 for a wiring that carries each byte as two nibbles
// on D4-D7; the findings then name those pins, not the byte's bits.
LineFindings DiagnoseLines(const std::vector<ReadBackSample>& samples, int dataLines = 8);

}  // namespace lcdbench
