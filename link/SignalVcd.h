// SPDX-License-Identifier: GPL-3.0-or-later
// "Als VCD speichern...": one command's lines (link/SignalRecording.h) as a
// value change dump in the format of the --vcd file (link/VcdText.h), times
// from the command's first change kept. Where older changes were left out
// a comment says how many. The file is handled as the --vcd file is
// (link/TraceOutput.h).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "link/SignalRecording.h"

namespace lcdbench {

// The file's text.
std::string SignalVcdText(const SignalCommand& command);
// Writes it to `file`; the reason where that failed.
std::error_code SaveSignalVcd(const std::filesystem::path& file, const SignalCommand& command);

}  // namespace lcdbench
