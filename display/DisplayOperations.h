// SPDX-License-Identifier: GPL-3.0-or-later
// What the user can make the display do. Each operation turns the current
// profile, the user characters and the user's choices into instructions and
// data bytes on the bus.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bus/DisplayLink.h"
#include "display/DisplayProfile.h"
#include "display/UserChars.h"

namespace lcdbench {

// The user's choices at the moment an operation runs, filled by the main
// window from its controls.
struct DisplayChoices {
  std::int32_t CursorColumn = 1;  // 1-based
  std::int32_t CursorRow = 1;     // 1-based
  bool DisplayOn = true;
  bool LineCursor = false;
  bool BlinkingCursor = false;
};

// Everything an operation reads; the main window owns every piece.
struct DisplayContext {
  DisplayLink& Link;
  const DisplayProfile& Profile;
  const DisplayChoices& Choices;
  const UserCharSet& UserChars;
};

void InitialiseDisplay(const DisplayContext& context);
// lines: the memo's lines as 8-bit Windows-1252 text.
void SendText(const DisplayContext& context, const std::vector<std::string>& lines);
// The codes SendText sends, one per text position from position 0: the
// lines expanded, padded, cut and translated.
std::vector<std::uint8_t> SentTextCodes(const DisplayProfile& profile,
                                        const std::vector<std::string>& lines);
// Character codes as they stand, one per text position from position 0 (at
// most 160), then the cursor address: SendText after its translation.
void SendCodes(const DisplayContext& context, const std::vector<std::uint8_t>& codes);
void UpdateDisplayControl(const DisplayContext& context);
void SetCursorPosition(const DisplayContext& context);
void UploadUserChars(const DisplayContext& context);
// The last instruction of SetCursorPosition: the cursor's display address to
// its controller; nothing when the cursor is outside the tables.
void SendCursorAddress(const DisplayContext& context);
// UploadUserChars, then SendCursorAddress, so that the cursor stands where
// the fields say again: the end of InitialiseDisplay and of the character
// editor's OK.
void UploadUserCharsAndPlaceCursor(const DisplayContext& context);

// "#0" ... "#7" become the single characters 0 ... 7.
std::string ExpandPlaceholders(std::string_view s);
// Windows-1252 lower-case umlauts and sharp s to the display's character set.
std::uint8_t TranslateChar(std::uint8_t ch);

}  // namespace lcdbench
