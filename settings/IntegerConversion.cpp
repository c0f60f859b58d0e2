// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/IntegerConversion.h"

#include <cstdint>
#include <limits>

#include "settings/Blank.h"

namespace lcdbench {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Up to eight hex digits, taken as 32-bit two's complement ("$FFFFFFFF" is -1),
// the way the settings have always been read.
std::optional<std::int32_t> ConvertHex(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) {
      return std::nullopt;
    }
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ConvertDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  // Accumulated as a magnitude so that -2147483648 fits and overflow is seen
  // before it happens, whatever the number of (leading zero) digits.
  const std::int64_t limit =
      negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
               : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) {
      return std::nullopt;
    }
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::optional<std::int32_t> ConvertInteger(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  // A sign goes with decimal digits only: "-$10" gives no value.
  if (text.starts_with("0x") || text.starts_with("0X")) {
    return ConvertHex(text.substr(2));
  }
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
    return ConvertHex(text.substr(1));
  }
  return ConvertDecimal(text);
}

}  // namespace lcdbench
