// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/SendCheck.h"

#include <algorithm>

#include "bus/Hd44780Instructions.h"
#include "display/TestPatterns.h"

namespace lcdbench {
namespace {

using namespace hd44780;

// Reads back what was sent and lists each difference with its place, the expected byte and the one
// read. Both checks read in ascending order and let the controller's address counter advance by
// itself, setting an address only where needed. They end by sending the cursor address, because
// the reads have moved the counter.
constexpr std::uint8_t kCharacterBits = 0x1F;

// The first test also keeps the shift to 0 or 1; a skip of 2 leaves out controller 1.
bool Skipped(std::uint8_t ctrl, std::uint8_t skip) {
  return ctrl > 1 || ((skip >> ctrl) & 1) != 0;
}

}  // namespace

SendCheck CheckSentText(const DisplayContext& context, const std::vector<std::string>& lines,
                        std::uint8_t skip) {
  SendCheck check;
  check.Of = SendCheck::What::Text;
  const DisplayProfile& profile = context.Profile;
  const std::vector<std::uint8_t> codes = SentTextCodes(profile, lines);
  // The address is followed as SendText follows it: the counter moves on
  // with each read as it did with each write.
  int lastAddr = -1;
  // -1 equals no address or controller, so the first position read always gets an address command.
  int lastCtrl = -1;
  for (std::size_t p = 0; p < codes.size(); ++p) {
    const std::uint8_t a = profile.CharAdr[p];
    const std::uint8_t c = profile.CharCtrl[p];
    if (Skipped(c, skip)) {
      continue;
    }
    // After 0x13 the counter stands at 0x14; a next cell at 0x40 therefore needs a new command.
    if (a != lastAddr || c != lastCtrl) {
      context.Link.SendCommand(static_cast<std::uint8_t>(a + kSetDdramAddress), c);
      lastAddr = a;
      lastCtrl = c;
    }
    const std::uint8_t read = context.Link.ReadData(c);
    ++lastAddr;
    ++check.Checked;
    if (read != codes[p]) {
      const int width = std::max(1, profile.TxtResX);
      check.Wrong.push_back(
          {static_cast<int>(p) / width + 1, static_cast<int>(p) % width + 1, c, codes[p], read});
    }
  }
  SendCursorAddress(context);
  return check;
}

SendCheck CheckUserChars(const DisplayContext& context, std::uint8_t skip) {
  SendCheck check;
  check.Of = SendCheck::What::UserChars;
  for (std::uint8_t c = 0; c < 2; ++c) {
    const DisplayProfile& profile = context.Profile;
    bool used = false;
    for (int p = 0; p < PatternPositions(profile); ++p) {
      used = used || profile.CharCtrl[p] == c;
    }
    if (!used || Skipped(c, skip)) {
      continue;
    }
    // One command is enough for the whole set, since the reads below follow one another without a
    // gap.
    context.Link.SendCommand(kSetCgramAddress, c);
    for (std::size_t i = 0; i < context.UserChars.size(); ++i) {
      const auto read = static_cast<std::uint8_t>(context.Link.ReadData(c) & kCharacterBits);
      const auto sent = static_cast<std::uint8_t>(context.UserChars[i] & kCharacterBits);
      ++check.Checked;
      if (read != sent) {
        // Eight bytes make one character: byte 19 is character 2, pixel row 3.
        check.Wrong.push_back({static_cast<int>(i / 8), static_cast<int>(i % 8), c, sent, read});
      }
    }
  }
  SendCursorAddress(context);
  return check;
}

}  // namespace lcdbench
