// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion between UTF-8 (Qt, files edited on Linux) and the 8-bit
// Windows-1252 text of the display code, through glibc iconv.
#pragma once

#include <string>
#include <string_view>

namespace lcdbench {

// A character without a Windows-1252 code, and any invalid UTF-8 sequence,
// becomes "?": one for each, also for the characters that show nothing of
// their own (tag characters, variation selectors, joiners), whatever iconv
// does with them: a character counted as one position takes one.
std::string Utf8ToCp1252(std::string_view utf8);
// Bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the C1 controls of the same number, as on Windows, and come back
// from them: a profile text keeps every byte through the memo.
std::string Cp1252ToUtf8(std::string_view cp1252);
bool IsValidUtf8(std::string_view bytes);

}  // namespace lcdbench
