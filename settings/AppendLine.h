// SPDX-License-Identifier: GPL-3.0-or-later
// One line appended to a log file in one write, so that a line is never
// torn: a write the disk cannot take whole is taken back, and a line of
// another writer never lands inside it (O_APPEND).
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace lcdbench {

// Appends `line` (ending in a newline) to `file`, creating the file (mode
// 0644 less the umask) and its folder when missing; a new or empty file
// gets `header` first. False, with `error` set, when it cannot; the file
// then holds what it held before.
bool AppendLine(const std::filesystem::path& file, std::string_view header, std::string_view line,
                std::error_code& error);

}  // namespace lcdbench
