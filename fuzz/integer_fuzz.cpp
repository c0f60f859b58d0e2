// SPDX-License-Identifier: GPL-3.0-or-later
// The integer conversion and the byte lists against slow literal readings of
// their rules (IntegerReference.h), on arbitrary text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/Check.h"
#include "fuzz/IntegerReference.h"
#include "settings/IntegerConversion.h"
#include "settings/Settings.h"

namespace {

using lcdbench::fuzz::ReferenceConvertInteger;
using lcdbench::fuzz::ReferenceParseByteList;

// Renders the failing input so that it can be read off the message: printable ASCII goes through
// as it is, and every other byte becomes a \xNN escape, so a line feed shows as \x0A. An empty
// optional prints as "no value", which keeps it apart from an expected 0.
std::string Show(std::string_view text, std::optional<std::int32_t> value) {
  std::string out = "text \"";
  for (char c : text) {
    // A plain char may be signed. Without the cast a byte such as 0xE4 would be negative and print
    // with sign-extended digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  out += "\" expected ";
  out += value ? std::to_string(*value) : "no value";
  return out;
}

// Compares the optionals themselves, so refusing a text and converting it to 0 count as different
// results.
void CheckConversion(std::string_view text) {
  const std::optional<std::int32_t> expected = ReferenceConvertInteger(text);
  LCDBENCH_FUZZ_CHECK(lcdbench::ConvertInteger(text) == expected, Show(text, expected).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto first = input.ConsumeIntegral<std::uint8_t>();
  const auto last = input.ConsumeIntegral<std::uint8_t>();
  // Sizes run from an empty table to 300 entries, past the 256 that an eight-bit index can reach.
  const auto tableSize = input.ConsumeIntegralInRange<std::size_t>(0, 300);
  const std::string text = input.ConsumeRemainingBytesAsString();

  CheckConversion(text);
  // Every item of the text as a list, so that short numbers are met often.
  std::size_t begin = 0;
  for (;;) {
    const std::size_t comma = text.find(',', begin);
    // With no comma left, npos - begin still exceeds what remains, and substr cuts it at the end.
    // A trailing comma leaves begin equal to the size, which substr accepts: "1," yields "1" and
    // then an empty item.
    CheckConversion(std::string_view(text).substr(begin, comma - begin));
    if (comma == std::string::npos) {
      break;
    }
    begin = comma + 1;
  }

  // Entries outside first ... last and beyond the table keep their old bytes.
  std::vector<std::uint8_t> expected(tableSize);
  for (std::size_t i = 0; i < tableSize; ++i) {
    // Neighbouring entries start out different (0xA5, 0xA4, 0xA7 ...), so a byte that should have
    // been left alone shows up when it is overwritten.
    expected[i] = static_cast<std::uint8_t>(0xA5 ^ i);
  }
  std::vector<std::uint8_t> actual = expected;
  ReferenceParseByteList(text, first, last, expected);
  lcdbench::ParseByteList(text, first, last, actual);
  for (std::size_t i = 0; i < tableSize; ++i) {
    if (actual[i] != expected[i]) {
      const std::string what = "ParseByteList entry " + std::to_string(i) + " is " +
                               std::to_string(actual[i]) + ", expected " +
                               std::to_string(expected[i]) + " for first " + std::to_string(first) +
                               " last " + std::to_string(last) + ", " + Show(text, std::nullopt);
      LCDBENCH_FUZZ_CHECK(actual[i] == expected[i], what.c_str());
    }
  }
  return 0;
}
