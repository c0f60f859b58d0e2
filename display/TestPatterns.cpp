// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/TestPatterns.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lcdbench {
namespace {

// Builds one character code per text position and sends the codes through the profile's tables.
// The builders size their vectors with PatternPositions, so an empty geometry gives an empty
// vector, and the loops that divide by TxtResX do not run. ShowTestPattern uploads the user
// characters a pattern relies on before it sends the codes, and RestoreDisplay initialises the
// display before it sends the text again.
constexpr std::uint8_t kAllDots = 0xFF;
constexpr std::uint8_t kBlank = 0x20;
constexpr int kCodeCount = 256;
// Codes 0-7 and again 8-15 show the eight user characters.
constexpr int kUserCharCodes = 16;

// Pixel rows of the checkerboard cell: bit 4 is the leftmost dot.
constexpr std::uint8_t kCheckerEvenRow = 0x15;  // X.X.X
constexpr std::uint8_t kCheckerOddRow = 0x0A;   // .X.X.

constexpr std::array<std::string_view, 5> kRowSeries = {"1234567890", "ABCDEFGHIJ", "KLMNOPQRST",
                                                        "abcdefghij", "klmnopqrst"};

}  // namespace

int PatternPositions(const DisplayProfile& profile) {
  if (profile.TxtResX <= 0 || profile.TxtResY <= 0) {
    return 0;
  }
  // Widened before multiplying, so large column and row counts cannot overflow an int.
  const std::int64_t all = std::int64_t{profile.TxtResX} * profile.TxtResY;
  return static_cast<int>(std::min<std::int64_t>(all, kTablePositions));
}

std::vector<std::uint8_t> AllDotsOnCodes(const DisplayProfile& profile) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(PatternPositions(profile)), kAllDots);
}

UserCharSet CheckerboardChars(const UserCharSet& userChars) {
  // Starts from the user's set, so that only the two checkerboard characters are replaced and the
  // others stay as they were.
  UserCharSet chars = userChars;
  for (int row = 0; row < kUserCharRows; ++row) {
    const bool even = row % 2 == 0;
    chars[kCheckerboardChar * kUserCharRows + row] = even ? kCheckerEvenRow : kCheckerOddRow;
    chars[kInverseCheckerboardChar * kUserCharRows + row] = even ? kCheckerOddRow : kCheckerEvenRow;
  }
  return chars;
}

std::vector<std::uint8_t> CheckerboardCodes(const DisplayProfile& profile) {
  std::vector<std::uint8_t> codes(static_cast<std::size_t>(PatternPositions(profile)));
  for (std::size_t p = 0; p < codes.size(); ++p) {
    const std::size_t row = p / static_cast<std::size_t>(profile.TxtResX);
    const std::size_t column = p % static_cast<std::size_t>(profile.TxtResX);
    // A cell is five dots wide, so an even pixel row of the checkerboard begins and ends lit. The
    // neighbour to the right must begin dark, which the inverse does.
    codes[p] = (row + column) % 2 == 0 ? kCheckerboardChar : kInverseCheckerboardChar;
  }
  return codes;
}

std::vector<std::uint8_t> PositionCodes(const DisplayProfile& profile) {
  std::vector<std::uint8_t> codes(static_cast<std::size_t>(PatternPositions(profile)));
  for (std::size_t p = 0; p < codes.size(); ++p) {
    const std::size_t row = p / static_cast<std::size_t>(profile.TxtResX);
    const std::size_t column = p % static_cast<std::size_t>(profile.TxtResX);
    const std::string_view series = kRowSeries[row % kRowSeries.size()];
    // Both indexes wrap round. The second row's twelfth column has row 1 and column 11, which
    // picks place 1 of "ABCDEFGHIJ", a "B".
    codes[p] = static_cast<std::uint8_t>(series[column % series.size()]);
  }
  return codes;
}

int CharacterSetPages(const DisplayProfile& profile) {
  const int perPage = PatternPositions(profile);
  // Rounded up so that a partly filled last page counts: 27x4 has 108 positions, and (256 + 107) /
  // 108 gives 3 pages. Without positions there are no pages, and the division is avoided.
  return perPage == 0 ? 0 : (kCodeCount + perPage - 1) / perPage;
}

int CharacterSetFirstCode(const DisplayProfile& profile, int page) {
  return page * PatternPositions(profile);
}

std::vector<std::uint8_t> CharacterSetCodes(const DisplayProfile& profile, int page) {
  std::vector<std::uint8_t> codes(static_cast<std::size_t>(PatternPositions(profile)), kBlank);
  const int first = CharacterSetFirstCode(profile, page);
  for (std::size_t p = 0; p < codes.size(); ++p) {
    const int code = first + static_cast<int>(p);
    // Positions outside the code range keep the blank they were filled with. With 108 positions,
    // page 2 starts at 216, so positions 0 to 39 show codes 216 to 255 and the rest stay blank.
    if (code >= 0 && code < kCodeCount) {
      codes[p] = static_cast<std::uint8_t>(code);
    }
  }
  return codes;
}

std::vector<std::uint8_t> PatternCodes(const DisplayProfile& profile, TestPattern pattern,
                                       int page) {
  switch (pattern) {
    case TestPattern::AllDotsOn:
      return AllDotsOnCodes(profile);
    case TestPattern::Checkerboard:
      return CheckerboardCodes(profile);
    case TestPattern::Positions:
      return PositionCodes(profile);
    case TestPattern::CharacterSet:
      return CharacterSetCodes(profile, page);
  }
  // Reached only by a value that is none of the enumerators; the empty vector holds no codes.
  return {};
}

// A character-set page reloads the user's characters only if its first code is below 16. On an 8x1
// module that means pages 0 and 1, starting at codes 0 and 8, but not page 2, which starts at 16.
void ShowTestPattern(const DisplayContext& context, TestPattern pattern, int page) {
  if (pattern == TestPattern::Checkerboard) {
    const UserCharSet checkerboard = CheckerboardChars(context.UserChars);
    // The context passed on differs only in its characters, so the caller's own set stays intact
    // for a later upload.
    UploadUserChars({context.Link, context.Profile, context.Choices, checkerboard});
  } else if (pattern == TestPattern::CharacterSet &&
             CharacterSetFirstCode(context.Profile, page) < kUserCharCodes) {
    // Codes 0-15 show the user's characters, which the checkerboard may
    // have replaced.
    UploadUserChars(context);
  }
  SendCodes(context, PatternCodes(context.Profile, pattern, page));
}

void RestoreDisplay(const DisplayContext& context, const std::vector<std::string>& lines) {
  InitialiseDisplay(context);
  SendText(context, lines);
}

}  // namespace lcdbench
