// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/PositionCell.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace lcdbench {
namespace {

// Converts a table entry to the text of an editor cell and back. Parsing eats a string view from
// the front: each helper removes what it has read, so the order of calls in ParsePositionCell is
// the cell's grammar.
void SkipBlanks(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
}

// Up to `most` digits of `base` from the front of `text`; none when there is
// not one.
std::optional<int> TakeNumber(std::string_view& text, int base, std::size_t most) {
  unsigned value = 0;
  const char* first = text.data();
  const auto [stop, error] =
      std::from_chars(first, first + std::min(most, text.size()), value, base);
  if (error != std::errc() || stop == first) {
    return std::nullopt;
  }
  text.remove_prefix(static_cast<std::size_t>(stop - first));
  return static_cast<int>(value);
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
  // Three digits can still give 999, hence the test against 255 before the value is narrowed to a
  // byte.
  const std::optional<int> controller = TakeNumber(text, 10, 3);
  SkipBlanks(text);
  if (!controller || *controller > 255 || text.empty() || text.front() != ':') {
    return std::nullopt;
  }
  text.remove_prefix(1);
  SkipBlanks(text);
  // std::from_chars does not accept a "0x" prefix itself, so it is removed here.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
  }
  const std::optional<int> address = TakeNumber(text, 16, 2);
  SkipBlanks(text);
  // Anything left over rejects the cell: "1:4F0" yields 4F and leaves "0".
  if (!address || !text.empty()) {
    return std::nullopt;
  }
  return std::pair{static_cast<std::uint8_t>(*controller), static_cast<std::uint8_t>(*address)};
}

}  // namespace lcdbench
