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

}  // namespace lcdbench
