// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstddef>

#include "settings/IntegerConversion.h"
#include "settings/Settings.h"

namespace lcdbench {

// Fills table[first] to table[last] from a comma-separated list, with 0 for an item that does not
// convert. When the list runs out, the remaining cells read a substituted "0": with first 2 and
// last 4, "7,9" puts 7, 9 and 0 into cells 2, 3 and 4.
void ParseByteList(std::string_view text, std::uint8_t first, std::uint8_t last,
                   std::span<std::uint8_t> table) {
  if (last < first) {
    return;
  }
  if (text.empty()) {
    text = "0";
  }
  // int, so that last == 255 ends the loop.
  for (int i = first; i <= last; ++i) {
    std::string_view item;
    const std::size_t comma = text.find(',');
    if (comma != std::string_view::npos) {
      item = text.substr(0, comma);
      text.remove_prefix(comma + 1);
    } else {
      item = text;
      text = "0";
    }
    if (static_cast<std::size_t>(i) >= table.size()) {
      // Nothing further can be written.
      return;
    }
    const std::optional<std::int32_t> value = ConvertInteger(item);
    table[static_cast<std::size_t>(i)] = LowByte(value.value_or(0));
  }
}

}  // namespace lcdbench
