// Between the memo's Unicode text and the 8-bit Windows-1252 text of the
// display code.
#pragma once

#include <QString>
#include <array>
#include <string>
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
std::string ToCp1252(const QString& text);

}  // namespace lcdbench
