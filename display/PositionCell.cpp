// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/PositionCell.h"

#include <cstdio>

namespace lcdbench {
namespace {

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
}

// Up to `most` digits of `base` from the front of `text`; none when there is
// not one.
std::optional<int> TakeNumber(std::string_view& text, int base, std::size_t most) {
  int value = 0;
  std::size_t digits = 0;
  while (!text.empty() && digits < most) {
    const char c = text.front();
    int digit = -1;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    }
    if (digit < 0) {
      break;
    }
    value = value * base + digit;
    ++digits;
    text.remove_prefix(1);
  }
  return digits > 0 ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

std::string PositionCellText(std::uint8_t controller, std::uint8_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u:%02X", static_cast<unsigned>(controller),
                static_cast<unsigned>(address));
  return text;
}

std::optional<std::pair<std::uint8_t, std::uint8_t>> ParsePositionCell(std::string_view text) {
  SkipBlanks(text);
  const std::optional<int> controller = TakeNumber(text, 10, 3);
  SkipBlanks(text);
  if (!controller || *controller > 255 || text.empty() || text.front() != ':') {
    return std::nullopt;
  }
  text.remove_prefix(1);
  SkipBlanks(text);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
  }
  const std::optional<int> address = TakeNumber(text, 16, 2);
  SkipBlanks(text);
  if (!address || !text.empty()) {
    return std::nullopt;
  }
  return std::pair{static_cast<std::uint8_t>(*controller), static_cast<std::uint8_t>(*address)};
}

}  // namespace lcdbench
