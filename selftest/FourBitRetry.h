// SPDX-License-Identifier: GPL-3.0-or-later
// A controller on an 8-bit wiring that makes no sense in 8-bit mode may
// have fallen into 4-bit mode: a fault on the lines turned the function set,
// or an instruction sent later, into a function set with DL cleared (D4
// stuck at 0, D5 stuck at 1, D4 shorted to a line that is low in it). It is
// then put into 4-bit mode on purpose and checked again over D7-D4, where
// the same fault shows on the pins like any other.
#pragma once

#include <cstdint>

#include "bus/Clock.h"
#include "selftest/ControllerTransfers.h"
#include "selftest/SelfTestResult.h"

namespace lcdbench {

// Whether the 8-bit checks leave failures no line explains.
bool WantsFourBitRetry(const ControllerResult& eightBit);

// The 4-bit procedure over D7-D4 (the nibbles 3, 3, 3, 2, with waits long
// enough for a 10 kHz module), then the function set with DL cleared as two
// nibbles. Where the nibble 3 cannot arrive as such, the controller keeps
// whatever nibble phase it was in; `extraNibble` shifts it by one.
void EnterFourBitMode(NibbleTransfers& transfers, Clock& clock, std::uint8_t functionSet,
                      bool extraNibble);

// Whether the checks in 4-bit mode hold: the lines they name explain the
// fall into 4-bit mode, or they pass where 8-bit failed.
bool FourBitRetryHolds(const ControllerResult& fourBit, std::uint8_t functionSet);

}  // namespace lcdbench
