// SPDX-License-Identifier: GPL-3.0-or-later
// What every writer of the settings file shares with its reader: one way to
// change the file (read whole, edited, replaced atomically, with one failure
// handling), the file's text encoding, and how a display type finds its
// section.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "settings/IniDocument.h"
#include "settings/Settings.h"

namespace lcdbench {

// Reads the file, lets `edit` change it and replaces the file by the result
// in one atomic step; `edit` returns false when there is nothing to write.
// Another instance's read-edit-replace of the same file waits meanwhile
// (SettingsLock).
// Throws SettingsWriteError ("nach <file> kann nicht geschrieben werden",
// with the reason) when the file exists but cannot be read (its profiles
// would be lost, also for a file too large to read) or cannot be replaced;
// the old file then stays as it was.
void RewriteSettingsFile(const std::filesystem::path& file,
                         const std::function<bool(IniDocument&)>& edit);

// Whether the file's names and texts read as UTF-8 (a file edited on Linux);
// otherwise they are Windows-1252, as the display code's text.
bool TextValuesAreUtf8(const IniDocument& document);

// A name or text of the file as the program reads it (8-bit Windows-1252),
// and the bytes that write it back in the file's encoding.
// `convert` is the caller's conversion of UTF-8 text (see TextConversion).
std::string TextFromFile(std::string_view bytes, bool utf8, TextConversion convert);
std::string TextForFile(std::string_view text, bool utf8);

// The section of display type `name` as LoadDisplayType finds it: the first
// whose name, read as text, is the same display-type name
// (SameDisplayTypeName); a section the program keeps for itself never is.
std::optional<std::size_t> FindDisplayTypeSection(const IniDocument& document, bool utf8,
                                                  std::string_view name, TextConversion convert);

}  // namespace lcdbench
