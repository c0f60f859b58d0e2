// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/LineDiagnosis.h"

#include <bit>

namespace lcdbench {
namespace {

// More lines than this at fault at once is no wiring fault but a module that
// does not work at all; naming lines would mislead.
constexpr int kMostLinesNamed = 3;

bool Bit(std::uint8_t value, int n) {
  return ((value >> n) & 1) != 0;
}

// On a 4-bit wiring each byte crosses D4-D7 twice: one sample for the pins
// per nibble.
std::vector<ReadBackSample> AtFourBitPins(const std::vector<ReadBackSample>& samples) {
  constexpr std::uint8_t kHighNibble = 0xF0;
  std::vector<ReadBackSample> pins;
  pins.reserve(2 * samples.size());
  for (const ReadBackSample& s : samples) {
    pins.push_back({static_cast<std::uint8_t>(s.Written & kHighNibble),
                    static_cast<std::uint8_t>(s.Read & kHighNibble),
                    static_cast<std::uint8_t>(s.Lines & kHighNibble)});
    pins.push_back({static_cast<std::uint8_t>(s.Written << 4),
                    static_cast<std::uint8_t>(s.Read << 4),
                    static_cast<std::uint8_t>(s.Lines << 4)});
  }
  return pins;
}

}  // namespace

LineFindings DiagnoseLines(const std::vector<ReadBackSample>& bytes, int dataLines) {
  const std::vector<ReadBackSample> samples = dataLines == 4 ? AtFourBitPins(bytes) : bytes;
  bool anyWrong = false;
  for (const ReadBackSample& s : samples) {
    anyWrong = anyWrong || ((s.Written ^ s.Read) & s.Lines) != 0;
  }
  if (!anyWrong) {
    return {};
  }

  LineFindings found;
  for (int n = 0; n < 8; ++n) {
    bool seen = false;
    bool wrote0 = false;
    bool wrote1 = false;
    bool read0 = false;
    bool read1 = false;
    for (const ReadBackSample& s : samples) {
      if (!Bit(s.Lines, n)) {
        continue;
      }
      seen = true;
      (Bit(s.Written, n) ? wrote1 : wrote0) = true;
      (Bit(s.Read, n) ? read1 : read0) = true;
    }
    if (seen && wrote1 && !read1) {
      found.StuckLow |= static_cast<std::uint8_t>(1u << n);
    } else if (seen && wrote0 && !read0) {
      found.StuckHigh |= static_cast<std::uint8_t>(1u << n);
    }
  }
  const auto stuck = static_cast<std::uint8_t>(found.StuckLow | found.StuckHigh);
  for (int a = 0; a < 8; ++a) {
    for (int b = a + 1; b < 8; ++b) {
      if (Bit(stuck, a) || Bit(stuck, b)) {
        continue;
      }
      bool seen = false;
      bool differed = false;
      bool alwaysEqual = true;
      for (const ReadBackSample& s : samples) {
        if (!Bit(s.Lines, a) || !Bit(s.Lines, b)) {
          continue;
        }
        seen = true;
        differed = differed || Bit(s.Written, a) != Bit(s.Written, b);
        alwaysEqual = alwaysEqual && Bit(s.Read, a) == Bit(s.Read, b);
      }
      if (seen && differed && alwaysEqual) {
        found.Shorts.emplace_back(a, b);
      }
    }
  }

  const int named = std::popcount(stuck) + 2 * static_cast<int>(found.Shorts.size());
  if (named == 0 || named > kMostLinesNamed) {
    return {};
  }
  // The other lines must show life, both levels read back: a memory that
  // answers nothing but a constant is no wiring fault. Their bytes need not
  // all be right: a stuck D7 or a short onto it also garbles the set-address
  // instructions, and the cells then read back from the wrong place.
  std::uint8_t namedLines = stuck;
  for (const auto& [a, b] : found.Shorts) {
    namedLines = static_cast<std::uint8_t>(namedLines | (1u << a) | (1u << b));
  }
  std::uint8_t readZero = 0;
  std::uint8_t readOne = 0;
  for (const ReadBackSample& s : samples) {
    readZero = static_cast<std::uint8_t>(readZero | (~s.Read & s.Lines));
    readOne = static_cast<std::uint8_t>(readOne | (s.Read & s.Lines));
  }
  const auto alive = static_cast<std::uint8_t>(readZero & readOne & ~namedLines);
  if (alive == 0) {
    return {};
  }
  return found;
}

}  // namespace lcdbench
