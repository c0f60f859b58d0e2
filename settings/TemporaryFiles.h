// SPDX-License-Identifier: GPL-3.0-or-later
// Names of the temporary files a save writes beside the settings file, and
// the clean-up of those that a killed save left behind.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lcdbench {

// ".<name>.tmp-<pid>-<serial>-<attempt>" for `file` in its folder, where
// <name> is cut so that the whole name stays within the system's 255-byte
// limit however long the settings file's name is.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& file, pid_t pid,
                                       unsigned serial, unsigned attempt);

// The process whose save `entry` (a name in the folder of `file`) would be,
// when it is one.
std::optional<pid_t> TemporaryOwner(std::string_view entry, const std::filesystem::path& file);

// Removes the regular files in the folder of `file` that are temporary
// files of its saves by processes that no longer run. Nothing else is
// touched, and failures are ignored: the save goes on either way.
void RemoveStaleTemporaries(const std::filesystem::path& file);

}  // namespace lcdbench
