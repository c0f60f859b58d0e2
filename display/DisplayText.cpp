// SPDX-License-Identifier: GPL-3.0-or-later
// The text functions of the display operations: placeholders for the user
// characters and the translation to the display's character set.
#include "display/DisplayOperations.h"

namespace lcdbench {

std::string ExpandPlaceholders(std::string_view s) {
  // One left-to-right pass gives the same result as one pass per digit: a
  // replacement (a byte 0 ... 7) is neither "#" nor a digit, so it can neither
  // create nor break another placeholder, and two placeholders never overlap.
  std::string expanded;
  expanded.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '#' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7') {
      expanded.push_back(static_cast<char>(s[i + 1] - '0'));
      ++i;
    } else {
      expanded.push_back(s[i]);
    }
  }
  return expanded;
}

std::uint8_t TranslateChar(std::uint8_t ch) {
  switch (ch) {
    case 0xE4:  // ä
      return 0xE1;
    case 0xF6:  // ö
      return 0xEF;
    case 0xFC:  // ü
      return 0xF5;
    case 0xDF:  // ß
      return 0xE2;
    default:
      return ch;
  }
}

}  // namespace lcdbench
