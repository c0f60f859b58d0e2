// SPDX-License-Identifier: GPL-3.0-or-later
// Display types written from the program: one profile's section at once,
// and its removal. Every other byte of the settings file stays as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "display/DisplayProfile.h"
#include "settings/Settings.h"

namespace lcdbench {

// Writes `profile` as the section profile.DisplayType in one atomic
// replacement of the file: into the section of `previousName` (renamed when
// the profile's name differs from it) when the file has one, else into a new
// section at the end. Every key of the profile is written (TxtResX, TxtResY, DispInit,
// CharAdr1 ... 8, CharCtrl1 ... 8, Text1 ... 8); other keys of the section
// stay. Throws SettingsWriteError as the save at close does.
// Names are matched as LoadDisplayType matches them, with `convert` for
// the names of a UTF-8 file (see TextConversion).
void SaveDisplayType(const std::filesystem::path& file, const DisplayProfile& profile,
                     std::string_view previousName, TextConversion convert);

// Removes the lines of display type `name`'s section (the section that
// LoadDisplayType reads). False when the file has none; nothing is written
// then. Throws SettingsWriteError as the save at close does.
bool DeleteDisplayType(const std::filesystem::path& file, std::string_view name,
                       TextConversion convert);

// Entries first ... first + count - 1 of `table` as a comma-separated list
// of decimal numbers, each at least `digits` digits wide ("00,01,64").
std::string FormatByteList(std::span<const std::uint8_t> table, std::size_t first,
                           std::size_t count, int digits);

// A text as a value line carries it: quoted when the reader would otherwise
// drop its outer blanks or a pair of quotes around it.
std::string QuotedValue(std::string_view text);

}  // namespace lcdbench
