// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up steps of the program that come before any window.
#pragma once

#include <cstdint>
#include <filesystem>

namespace lcdbench {

// The port base address the settings file names (0x378 without one), so
// that port access can start at the port the main window will use.
std::uint16_t SettingsPortAddress(const std::filesystem::path& settingsFile);

// Whether two paths name the same file, also through links or before the
// file exists: a trace must never replace the settings file.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace lcdbench
