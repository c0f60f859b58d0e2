// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/RestoreCheck.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

#include "bus/Hd44780Instructions.h"

namespace lcdbench {
namespace {

using namespace hd44780;

constexpr std::uint8_t kCgramBits = 0x1F;

class Comparison {
 public:
  explicit Comparison(RestoreCheck& check) : check_(check) {}
  void Cell(int ctrl, bool cgram, std::uint8_t address, std::uint8_t expected, std::uint8_t read,
            std::uint8_t bits) {
    ++check_.CellsChecked;
    if (((expected ^ read) & bits) == 0) {
      return;
    }
    if (check_.Errors++ == 0) {
      check_.Controller = ctrl;
      check_.InCgram = cgram;
      check_.Address = address;
      check_.Expected = static_cast<std::uint8_t>(expected & bits);
      check_.Read = static_cast<std::uint8_t>(read & bits);
    }
  }

 private:
  RestoreCheck& check_;
};

bool Checked(std::uint8_t controllers, int ctrl) {
  return ctrl <= 1 && ((controllers >> ctrl) & 1) != 0;
}

// Longer than any instruction takes down to 10 kHz.
constexpr Clock::Duration kReadyLimit = std::chrono::milliseconds(5);

// The address counter once the controller is ready again (it moves only
// when the read or write before has ended).
int ReadyCounter(DisplayLink& link, Clock& clock, std::uint8_t ctrl) {
  const Clock::Duration start = clock.Now();
  std::uint8_t status = link.ReadStatus(ctrl);
  while ((status & kBusyFlag) != 0 && clock.Now() - start < kReadyLimit) {
    status = link.ReadStatus(ctrl);
  }
  return status & kAddressCounterBits;
}

}  // namespace

RestoreCheck CheckRestore(const DisplayContext& context, const std::vector<std::string>& lines,
                          std::uint8_t controllers, Clock& clock) {
  RestoreCheck check;
  if (controllers == 0) {
    return check;
  }
  DisplayLink& link = context.Link;
  Comparison compare(check);
  for (std::uint8_t ctrl = 0; ctrl < 2; ++ctrl) {
    if (!Checked(controllers, ctrl)) {
      continue;
    }
    link.SendCommand(kSetCgramAddress, ctrl);
    for (int i = 0; i < kCgramSize; ++i) {
      compare.Cell(ctrl, true, static_cast<std::uint8_t>(i), context.UserChars[i],
                   link.ReadData(ctrl), kCgramBits);
    }
  }

  // The text's cells in the order SendCodes wrote them, with the same
  // address instructions, so that any profile reads back what it wrote.
  // Where two positions share a cell of the controller (an address past
  // the end of a line, a profile in one-line mode with two-line
  // addresses), the later byte counts: the cell is known by the address
  // counter the controller shows before each read.
  const DisplayProfile& profile = context.Profile;
  const std::vector<std::uint8_t> codes = SentTextCodes(profile, lines);
  const std::size_t count = std::min<std::size_t>(codes.size(), kTablePositions);
  struct Cell {
    std::uint8_t Address = 0;
    std::uint8_t Read = 0;
    std::size_t LastPosition = 0;
  };
  std::map<std::pair<int, int>, Cell> cells;  // controller, address counter
  std::vector<std::pair<int, int>> order;
  int lastAddr = -1;
  int lastCtrl = -1;
  for (std::size_t p = 0; p < count; ++p) {
    const std::uint8_t a = profile.CharAdr[p];
    const std::uint8_t c = profile.CharCtrl[p];
    const bool jump = a != lastAddr || c != lastCtrl;
    lastAddr = a + 1;
    lastCtrl = c;
    if (!Checked(controllers, c)) {
      continue;
    }
    if (jump) {
      link.SendCommand(static_cast<std::uint8_t>(a + kSetDdramAddress), c);
    }
    const std::pair<int, int> key{c, ReadyCounter(link, clock, c)};
    Cell& cell = cells[key];
    if (cell.LastPosition == 0 && cell.Read == 0 && cell.Address == 0) {
      order.push_back(key);
    }
    cell.Address = a;
    cell.Read = link.ReadData(c);
    cell.LastPosition = p;
  }
  for (const auto& key : order) {
    const Cell& cell = cells[key];
    compare.Cell(key.first, false, cell.Address, codes[cell.LastPosition], cell.Read, 0xFF);
  }
  SendCursorAddress(context);
  check.Outcome = check.Errors == 0 ? CheckOutcome::Ok : CheckOutcome::Failed;
  return check;
}

}  // namespace lcdbench
