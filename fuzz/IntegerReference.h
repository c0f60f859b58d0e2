// SPDX-License-Identifier: GPL-3.0-or-later
// Slow, literal readings of the integer rules of the settings file, written
// from their description and not from the library, to check it against:
// - optional leading blanks (spaces, tabs), then either an optional sign and
//   decimal digits, or one of "$", "x", "X", "0x", "0X" and one to eight
//   hex digits (taken as a 32-bit pattern, so "$FFFFFFFF" is -1);
// - anything else, an empty text or a decimal beyond signed 32 bits gives
//   no value;
// - a byte list fills table[first ... last] item by item from the text before
//   each comma, the last item being the rest; once the text is used up every
//   further item is "0"; an empty text counts as "0"; an item that does not
//   convert gives 0; only the low 8 bits are stored.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lcdbench::fuzz {

inline bool ReferenceIsBlank(char c) {
  return c == ' ' || c == '\t';
}

inline std::optional<std::int32_t> ReferenceHex(const std::string& digits) {
  if (digits.empty() || digits.size() > 8) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (char c : digits) {
    const std::string alphabet = "0123456789abcdef";
    const char lower = (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
    const std::size_t digit = alphabet.find(lower);
    if (digit == std::string::npos) {
      return std::nullopt;
    }
    value = value * 16 + digit;
  }
  // The 32-bit pattern, read as two's complement.
  const auto signedValue = static_cast<std::int64_t>(value);
  return static_cast<std::int32_t>(value >= 0x80000000u ? signedValue - 0x100000000 : signedValue);
}

inline std::optional<std::int32_t> ReferenceDecimal(std::string text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.erase(0, 1);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  for (char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
  }
  // Compare the digits as text with the limits, leading zeros removed.
  const std::size_t firstNonZero = text.find_first_not_of('0');
  const std::string digits = firstNonZero == std::string::npos ? "0" : text.substr(firstNonZero);
  const std::string limit = negative ? "2147483648" : "2147483647";
  if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

inline std::optional<std::int32_t> ReferenceConvertInteger(std::string_view input) {
  std::string text(input);
  while (!text.empty() && ReferenceIsBlank(text[0])) {
    text.erase(0, 1);
  }
  for (const std::string prefix : {"0x", "0X", "$", "x", "X"}) {
    if (text.compare(0, prefix.size(), prefix) == 0) {
      return ReferenceHex(text.substr(prefix.size()));
    }
  }
  return ReferenceDecimal(text);
}

inline void ReferenceParseByteList(std::string_view input, std::uint8_t first, std::uint8_t last,
                                   std::span<std::uint8_t> table) {
  if (last < first) {
    return;
  }
  std::string text = input.empty() ? std::string("0") : std::string(input);
  for (unsigned i = first; i <= last; ++i) {
    std::string item;
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos) {
      item = text.substr(0, comma);
      text = text.substr(comma + 1);
    } else {
      item = text;
      text = "0";
    }
    const std::int32_t value = ReferenceConvertInteger(item).value_or(0);
    if (i < table.size()) {
      table[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) % 256);
    }
  }
}

}  // namespace lcdbench::fuzz
