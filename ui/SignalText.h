// SPDX-License-Identifier: GPL-3.0-or-later
// The words about the picture of the module's lines: the --vcd file that
// cannot be opened or stops taking data, and what the "Signalverlauf"
// window says about what it shows.
#pragma once

#include <QString>
#include <filesystem>
#include <system_error>

namespace lcdbench {

// The --vcd file cannot be opened: which, and why.
QString VcdOpenErrorText(const std::filesystem::path& file, const std::error_code& reason);
// The --vcd file stopped taking data (a closed pipe, a full disk) and is
// closed; the session goes on without it.
QString VcdLossText(const std::error_code& reason);

}  // namespace lcdbench
