// SPDX-License-Identifier: GPL-3.0-or-later
// After the restore, what it wrote read back over the link as the program
// goes on using it (its own waits, which a slow module may have had
// stretched): the text's cells and the user characters of each controller
// given. The cursor is put back where the restore left it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bus/Clock.h"
#include "display/DisplayOperations.h"
#include "selftest/SelfTestResult.h"

namespace lcdbench {

// `controllers`: bit c to read controller c back.
RestoreCheck CheckRestore(const DisplayContext& context, const std::vector<std::string>& lines,
                          std::uint8_t controllers, Clock& clock);

}  // namespace lcdbench
