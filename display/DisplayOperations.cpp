// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/DisplayOperations.h"

#include <algorithm>
#include <cstddef>

#include "bus/Hd44780Instructions.h"

namespace lcdbench {
namespace {

using namespace hd44780;

constexpr std::uint8_t kEntryModeIncrement = kEntryModeSet | kEntryIncrement;
// CGRAM address 0: the first row of user character 0.
constexpr std::uint8_t kSetCharacterAddress0 = kSetCgramAddress;

constexpr std::size_t kTableSize = kTablePositions;

// Added, not or-ed: an address of 0x80 or more from a profile wraps as it
// always has.
std::uint8_t SetDisplayAddress(std::uint8_t address) {
  return static_cast<std::uint8_t>(address + kSetDdramAddress);
}

std::int64_t CursorPosition(const DisplayContext& context) {
  return context.Profile.PositionOf(context.Choices.CursorRow, context.Choices.CursorColumn);
}

// The characters of the text positions inside the tables, row by row, each
// line expanded, padded with blanks and cut to TxtResX. Positions beyond the
// tables are never sent, so they are not built either: a profile of
// 2^31 - 1 columns costs 160 characters, not gigabytes.
std::string BuildTextBuffer(const DisplayProfile& profile, const std::vector<std::string>& lines) {
  std::string buffer;
  if (profile.TxtResX <= 0 || profile.TxtResY <= 0) {
    return buffer;
  }
  const auto width = static_cast<std::size_t>(profile.TxtResX);
  const auto rows = static_cast<std::size_t>(profile.TxtResY);
  buffer.reserve(kTableSize);
  for (std::size_t r = 0; r < rows && buffer.size() < kTableSize; ++r) {
    const std::size_t take = std::min(width, kTableSize - buffer.size());
    std::string line;
    if (r < lines.size()) {
      // Each expanded character comes from at most two typed ones, so this
      // prefix yields the first `take` characters of the whole line.
      line = ExpandPlaceholders(std::string_view(lines[r]).substr(0, 2 * take));
    }
    line.resize(take, ' ');
    buffer += line;
  }
  return buffer;
}

}  // namespace

// A cursor outside the tables (a number still being typed, or 0) gets no
// address: nothing sensible could be sent for it.
void SendCursorAddress(const DisplayContext& context) {
  const std::int64_t q = CursorPosition(context);
  if (!IsTablePosition(q)) {
    return;
  }
  context.Link.SendCommand(SetDisplayAddress(context.Profile.CharAdr[q]),
                           context.Profile.CharCtrl[q]);
}

void InitialiseDisplay(const DisplayContext& context) {
  DisplayLink& bus = context.Link;
  bus.InitialiseInterface(context.Profile.DispInit);
  // Both controllers, whatever CharCtrl holds: a single-controller module
  // simply ignores the second.
  for (std::uint8_t instruction : {kClearDisplay, kReturnHome, kEntryModeIncrement}) {
    bus.SendCommand(instruction, 0);
    bus.SendCommand(instruction, 1);
  }
  UpdateDisplayControl(context);
  SetCursorPosition(context);
  UploadUserCharsAndPlaceCursor(context);
}

std::vector<std::uint8_t> SentTextCodes(const DisplayProfile& profile,
                                        const std::vector<std::string>& lines) {
  const std::string buffer = BuildTextBuffer(profile, lines);
  std::vector<std::uint8_t> codes(buffer.size());
  std::transform(buffer.begin(), buffer.end(), codes.begin(),
                 [](char ch) { return TranslateChar(static_cast<std::uint8_t>(ch)); });
  return codes;
}

void SendText(const DisplayContext& context, const std::vector<std::string>& lines) {
  SendCodes(context, SentTextCodes(context.Profile, lines));
}

void SendCodes(const DisplayContext& context, const std::vector<std::uint8_t>& codes) {
  const DisplayProfile& profile = context.Profile;
  const std::size_t count = std::min(codes.size(), kTableSize);

  // Wider than a byte: -1 matches no address, and the count past 255 never
  // wraps onto a real one.
  int lastAddr = -1;
  int lastCtrl = -1;
  for (std::size_t p = 0; p < count; ++p) {
    const std::uint8_t a = profile.CharAdr[p];
    const std::uint8_t c = profile.CharCtrl[p];
    if (a != lastAddr || c != lastCtrl) {
      context.Link.SendCommand(SetDisplayAddress(a), c);
      lastAddr = a;
      lastCtrl = c;
    }
    context.Link.SendData(codes[p], c);
    ++lastAddr;  // the controller's address counter has moved on
  }
  SendCursorAddress(context);
}

void UpdateDisplayControl(const DisplayContext& context) {
  const DisplayChoices& choices = context.Choices;
  std::uint8_t ctl0 = kDisplayControl | (choices.DisplayOn ? kDisplayOn : 0);
  std::uint8_t ctl1 = ctl0;
  const std::uint8_t cursorBits =
      (choices.LineCursor ? kCursorOn : 0) | (choices.BlinkingCursor ? kBlinkOn : 0);

  // Only the controller holding the cursor shows it, so it never appears
  // twice; a cursor outside the tables shows on neither.
  const std::int64_t q = CursorPosition(context);
  if (IsTablePosition(q)) {
    const std::uint8_t c = context.Profile.CharCtrl[q];
    if (c == 0) {
      ctl0 |= cursorBits;
    } else if (c == 1) {
      ctl1 |= cursorBits;
    }
  }
  context.Link.SendCommand(ctl0, 0);
  context.Link.SendCommand(ctl1, 1);
}

void SetCursorPosition(const DisplayContext& context) {
  UpdateDisplayControl(context);
  SendCursorAddress(context);
}

void UploadUserChars(const DisplayContext& context) {
  DisplayLink& bus = context.Link;
  bus.SendCommand(kSetCharacterAddress0, 0);
  bus.SendCommand(kSetCharacterAddress0, 1);
  // Both controllers get the same bytes, interleaved byte by byte.
  for (std::uint8_t row : context.UserChars) {
    bus.SendData(row, 0);
    bus.SendData(row, 1);
  }
}

void UploadUserCharsAndPlaceCursor(const DisplayContext& context) {
  UploadUserChars(context);
  // The upload leaves the address counters in CGRAM, where the cursor and
  // the blinking block stand at no meaningful place.
  SendCursorAddress(context);
}

}  // namespace lcdbench
