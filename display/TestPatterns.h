// SPDX-License-Identifier: GPL-3.0-or-later
// Test patterns that help the eye where the module cannot be read back: each
// is a character code per text position of the current profile, sent through
// the profile's tables, so that a wrong table or a dead dot shows on the glass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"
#include "display/UserChars.h"

namespace lcdbench {

enum class TestPattern {
  AllDotsOn,     // "Alle Punkte an"
  Checkerboard,  // "Schachbrett"
  Positions,     // "Positionen"
  CharacterSet,  // "Zeichensatz", page by page
};

// The text positions a pattern fills: TxtResX x TxtResY, at most the tables.
int PatternPositions(const DisplayProfile& profile);

// ROM code 0xFF, every dot of the cell, on every position.
std::vector<std::uint8_t> AllDotsOnCodes(const DisplayProfile& profile);

// The user characters the checkerboard draws with, and its codes: character 0
// is a checkerboard, character 1 its inverse, alternating like the squares of
// a board, so that neighbouring dots always differ.
inline constexpr std::uint8_t kCheckerboardChar = 0;
inline constexpr std::uint8_t kInverseCheckerboardChar = 1;
UserCharSet CheckerboardChars(const UserCharSet& userChars);
std::vector<std::uint8_t> CheckerboardCodes(const DisplayProfile& profile);

// Every position names its row and column: the row by the series of
// characters it is drawn from (row 1 "1234567890", row 2 "ABCDEFGHIJ",
// row 3 "KLMNOPQRST", row 4 "abcdefghij", row 5 "klmnopqrst", row 6 on
// again from the first), the column by the place in the series ("1" ... "0"
// for columns 1 ... 10, and again from column 11). A position that a profile
// maps to the wrong controller or address shows out of its series.
std::vector<std::uint8_t> PositionCodes(const DisplayProfile& profile);

// All 256 character codes, as many per page as the profile has positions;
// positions past code 255 on the last page stay blank.
int CharacterSetPages(const DisplayProfile& profile);
// The first code of `page` (0-based), as the dialog shows it.
int CharacterSetFirstCode(const DisplayProfile& profile, int page);
std::vector<std::uint8_t> CharacterSetCodes(const DisplayProfile& profile, int page);

// The codes of any pattern; `page` only counts for the character set.
std::vector<std::uint8_t> PatternCodes(const DisplayProfile& profile, TestPattern pattern,
                                       int page = 0);

// Shows the pattern; the checkerboard first loads its two characters into
// both controllers, a character-set page with codes 0-15 the user's own.
void ShowTestPattern(const DisplayContext& context, TestPattern pattern, int page = 0);

// Leaving a pattern or the self-test: the display as the user set it up,
// initialised (which loads the user's own characters again) and with the
// memo's text.
void RestoreDisplay(const DisplayContext& context, const std::vector<std::string>& lines);

}  // namespace lcdbench
