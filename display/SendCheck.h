// SPDX-License-Identifier: GPL-3.0-or-later
// The check after sending: what a command wrote is read back from the
// controllers and compared, the text cell by cell (DDRAM), the user
// characters byte by byte (CGRAM); then the cursor is put back where the
// fields say. Needs a link that reads back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/DisplayOperations.h"

namespace lcdbench {

struct SendMismatch {
  // The text: row and column (from 1). The user characters: the character
  // (0-7) and its pixel row (0-7).
  int Row = 0;
  int Column = 0;
  std::uint8_t Controller = 0;
  std::uint8_t Sent = 0;
  std::uint8_t Read = 0;
};

struct SendCheck {
  enum class What { Text, UserChars };
  What Of = What::Text;
  int Checked = 0;  // characters, or bytes of the user characters
  std::vector<SendMismatch> Wrong;
};

// After SendText(lines): every text position on controller 1 or 2, except
// on the controllers in `skip` (bit c: known not to answer).
SendCheck CheckSentText(const DisplayContext& context, const std::vector<std::string>& lines,
                        std::uint8_t skip = 0);
// After the upload of the user characters: the 64 bytes of every
// controller the profile puts text on, bits 4-0 (the ones a character
// shows), except those in `skip`.
SendCheck CheckUserChars(const DisplayContext& context, std::uint8_t skip = 0);

}  // namespace lcdbench
