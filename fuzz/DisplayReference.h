// SPDX-License-Identifier: GPL-3.0-or-later
// Literal readings of the display operations, written from their description
// (eight passes for the placeholders, the text buffer built position by
// position), giving the instructions and data bytes each operation must put
// on the bus. Positions outside the 160-entry tables are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/DisplayProfile.h"
#include "display/UserChars.h"

namespace lcdbench::fuzz {

// Builds the exact sequence of bus events that each display operation should produce, so that a
// recorded sequence can be compared with it event by event. The public operations append to one
// shared event list through two private helpers, and the text, cursor and control steps look up
// address and controller in the profile's position tables. The list is never cleared here, so one
// object stands for one operation; composite operations call the simpler ones and repeat their
// events.
struct BusEvent {
  bool Instruction = false;
  std::uint8_t Controller = 0;
  std::uint8_t Value = 0;
  bool operator==(const BusEvent&) const = default;
};

struct ReferenceChoices {
  std::int32_t Row = 1;
  std::int32_t Column = 1;
  bool DisplayOn = true;
  bool LineCursor = false;
  bool BlinkingCursor = false;
};

class DisplayReference {
 public:
  DisplayReference(const DisplayProfile& profile, const ReferenceChoices& choices)
      : profile_(profile), choices_(choices) {}

  std::vector<BusEvent> Events;

  // Each pass replaces "#" plus one digit by the byte of that value, so "A#3" becomes "A" and
  // 0x03. The bytes produced are neither "#" nor digits, so no later pass can match them again.
  static std::string Expand(std::string s) {
    for (char digit = '0'; digit <= '7'; ++digit) {
      std::string out;
      for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '#' && i + 1 < s.size() && s[i + 1] == digit) {
          out.push_back(static_cast<char>(digit - '0'));
          ++i;
        } else {
          out.push_back(s[i]);
        }
      }
      s = out;
    }
    return s;
  }

  // Runs after Expand, so user character codes 0 to 7 pass through unchanged.
  static std::uint8_t Translate(std::uint8_t ch) {
    if (ch == 0xE4)
      return 0xE1;
    if (ch == 0xF6)
      return 0xEF;
    if (ch == 0xFC)
      return 0xF5;
    if (ch == 0xDF)
      return 0xE2;
    return ch;
  }

  // The cursor's text position, or -1 when it lies outside the tables.
  int CursorPosition() const {
    // With 20 columns, row 2 and column 3 give 20 + 2 = 22. The 64-bit arithmetic keeps extreme
    // rows and columns from overflowing. The column is not held to the width: row 1, column 21
    // gives position 20.
    const std::int64_t q =
        (std::int64_t{choices_.Row} - 1) * profile_.TxtResX + (std::int64_t{choices_.Column} - 1);
    return q >= 0 && q < kTablePositions ? static_cast<int>(q) : -1;
  }

  // How many text positions SendText fills (inside the tables).
  int TextPositions() const {
    if (profile_.TxtResX <= 0 || profile_.TxtResY <= 0) {
      return 0;
    }
    const std::int64_t all = std::int64_t{profile_.TxtResX} * profile_.TxtResY;
    return all < kTablePositions ? static_cast<int>(all) : kTablePositions;
  }

  void SendText(const std::vector<std::string>& lines) {
    int lastAddr = -1;
    int lastCtrl = -1;
    std::string line;
    std::size_t lineRow = SIZE_MAX;
    for (int p = 0; p < TextPositions(); ++p) {
      const std::size_t row = static_cast<std::size_t>(p / profile_.TxtResX);
      const std::size_t column = static_cast<std::size_t>(p % profile_.TxtResX);
      if (row != lineRow) {
        // Expansion comes before the column lookup, so "#1" takes one position. Missing rows and
        // short lines are filled with blanks.
        line = row < lines.size() ? Expand(lines[row]) : std::string();
        lineRow = row;
      }
      const char ch = column < line.size() ? line[column] : ' ';
      const int a = profile_.CharAdr[p];
      const int c = profile_.CharCtrl[p];
      // An address goes out only where the table breaks the run: entries 0x26, 0x27, 0x40 need a
      // new one, 0xC0, before the third character.
      if (a != lastAddr || c != lastCtrl) {
        Command(static_cast<std::uint8_t>((a + 0x80) % 256), static_cast<std::uint8_t>(c));
        lastAddr = a;
        lastCtrl = c;
      }
      Data(Translate(static_cast<std::uint8_t>(ch)), static_cast<std::uint8_t>(c));
      ++lastAddr;
    }
    CursorAddress();
  }

  void UpdateDisplayControl() {
    std::uint8_t ctl0 = choices_.DisplayOn ? 0x0C : 0x08;
    std::uint8_t ctl1 = ctl0;
    const std::uint8_t bits =
        (choices_.LineCursor ? 0x02 : 0x00) | (choices_.BlinkingCursor ? 0x01 : 0x00);
    const int q = CursorPosition();
    // Only the controller holding the cursor gets the cursor bits: with the display and both
    // cursors on at controller 0, the values are 0x0F and 0x0C.
    if (q >= 0 && profile_.CharCtrl[q] == 0) {
      ctl0 |= bits;
    }
    if (q >= 0 && profile_.CharCtrl[q] == 1) {
      ctl1 |= bits;
    }
    Command(ctl0, 0);
    Command(ctl1, 1);
  }

  void SetCursorPosition() {
    UpdateDisplayControl();
    CursorAddress();
  }

  void UploadUserChars(const UserCharSet& chars) {
    Command(0x40, 0);
    Command(0x40, 1);
    // Each row goes to both controllers before the next row, and this interleaving is part of the
    // expected order.
    for (std::uint8_t row : chars) {
      Data(row, 0);
      Data(row, 1);
    }
  }

  void InitialiseDisplay(const UserCharSet& chars) {
    for (int i = 0; i < 3; ++i) {
      Command(profile_.DispInit, 0);
      Command(profile_.DispInit, 1);
    }
    for (std::uint8_t instruction : {0x01, 0x02, 0x06}) {
      Command(instruction, 0);
      Command(instruction, 1);
    }
    UpdateDisplayControl();
    // Sends the control pair a second time, then the cursor address, which follows once more after
    // the upload.
    SetCursorPosition();
    UploadUserChars(chars);
    CursorAddress();
  }

 private:
  // A controller other than 0 and 1 gets nothing on the wire.
  void Command(std::uint8_t value, std::uint8_t ctrl) {
    if (ctrl <= 1) {
      Events.push_back({true, ctrl, value});
    }
  }
  void Data(std::uint8_t value, std::uint8_t ctrl) {
    if (ctrl <= 1) {
      Events.push_back({false, ctrl, value});
    }
  }
  void CursorAddress() {
    const int q = CursorPosition();
    if (q >= 0) {
      Command(static_cast<std::uint8_t>((profile_.CharAdr[q] + 0x80) % 256), profile_.CharCtrl[q]);
    }
  }

  // Both are references, so the profile and choices must outlive this object.
  const DisplayProfile& profile_;
  const ReferenceChoices& choices_;
};

}  // namespace lcdbench::fuzz
