// SPDX-License-Identifier: GPL-3.0-or-later
// The oscillator from timed operations: several clears (1.52 ms at 270 kHz)
// and several 37 us instructions, each bounded by the polls of the flag. The
// two must agree, a clear taking about 41 instructions; the figure comes
// from the clears, the finer of the two, unless they came out too long
// against the instructions (a hold-up only lengthens). A clear no longer
// than an instruction did not arrive as a clear: then return home (as long)
// or the instructions give the figure, or there is none.
#pragma once

#include <vector>

#include "bus/Clock.h"
#include "selftest/OperationTiming.h"
#include "selftest/SelfTestResult.h"

namespace lcdbench {

// `homes`: return home, as long as a clear, timed where the clears came
// out short. `linkTimePerPoll`: the link's own time per poll of the flag,
// taken off every timing (see OperationTiming::Micros).
ClockCheck ClockFromTimings(const std::vector<OperationTiming>& clears,
                            const std::vector<OperationTiming>& instructions,
                            const std::vector<OperationTiming>& homes = {},
                            Clock::Duration linkTimePerPoll = {});

// Whether these clears ended, but no later than a plain instruction would
// (or before the first poll).
bool ClearsLookShort(const std::vector<OperationTiming>& clears);

}  // namespace lcdbench
