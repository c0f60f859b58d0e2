// SPDX-License-Identifier: GPL-3.0-or-later
// Between the memo's Unicode text and the 8-bit Windows-1252 text of the
// display code.
#pragma once

#include <QString>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "display/DisplayProfile.h"

namespace lcdbench {

// The profile's texts as the memo shows them: one line each, empty ones
// included.
QString MemoTextFromProfile(const std::array<std::string, kProfileTexts>& texts);

// The memo's text as the lines SendText takes; a character without a
// Windows-1252 code becomes "?".
std::vector<std::string> DisplayLinesFromMemo(const QString& text);

QString FromCp1252(const std::string& text);
// The one conversion of Unicode text to the display's 8-bit text, for the
// memo and for the texts and names of a UTF-8 settings file: composed
// first, so that an "a" with a combining diaeresis is "ä", not "a?".
std::string ToCp1252(const QString& text);
std::string Utf8ToComposedCp1252(std::string_view utf8);

}  // namespace lcdbench
