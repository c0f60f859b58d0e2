// SPDX-License-Identifier: GPL-3.0-or-later
// The one integer conversion of settings values, byte lists and typed port
// addresses: optional leading blanks, then an optional sign and decimal
// digits, or one of "$", "x", "X", "0x", "0X" and up to eight hex digits.
// Anything else, an empty text or overflow gives no value.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lcdbench {

std::optional<std::int32_t> ConvertInteger(std::string_view text);

// The low 8 bits of `value`'s two's complement, as a byte value keeps them:
// -1 gives 0xFF, 256 + 17 gives 17.
constexpr std::uint8_t LowByte(std::int32_t value) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

// The low 16 bits of `value`'s two's complement, as a port address keeps
// them: -1 gives 0xFFFF, 65536 + 888 gives 888.
constexpr std::uint16_t LowSixteenBits(std::int32_t value) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
}

}  // namespace lcdbench
