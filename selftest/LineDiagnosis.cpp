// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/LineDiagnosis.h"

#include <bit>

namespace lcdbench {
namespace {

// More lines than this at fault at once (two shorts, say) is no wiring fault
// but a module that does not work at all; naming lines would mislead.
constexpr int kMostLinesNamed = 4;
constexpr std::uint8_t kHighNibble = 0xF0;

// One crossing of the pins: the levels driven onto them, and those read
// back where the memory keeps them.
struct PinSample {
  std::uint8_t Driven;
  std::uint8_t DrivenLines;  // the pins the link drives
  std::uint8_t Read;
  std::uint8_t Seen;  // the pins whose level is read back
};

bool Bit(std::uint8_t value, int n) {
  return ((value >> n) & 1) != 0;
}

std::uint8_t Byte(unsigned value) {
  return static_cast<std::uint8_t>(value);
}

std::vector<PinSample> AtPins(const std::vector<ReadBackSample>& samples, DataPath path) {
  std::vector<PinSample> pins;
  pins.reserve(2 * samples.size());
  for (const ReadBackSample& s : samples) {
    switch (path) {
      case DataPath::EightBit:
        pins.push_back({s.Written, s.Lines, s.Read, s.Lines});
        break;
      case DataPath::FourBitLink:
        pins.push_back({Byte(s.Written & kHighNibble), kHighNibble, Byte(s.Read & kHighNibble),
                        Byte(s.Lines & kHighNibble)});
        pins.push_back({Byte(s.Written << 4), kHighNibble, Byte(s.Read << 4), Byte(s.Lines << 4)});
        break;
      case DataPath::FourBitOnEightBitLink:
        pins.push_back({s.Written, 0xFF, Byte(s.Read & kHighNibble), Byte(s.Lines & kHighNibble)});
        pins.push_back({Byte((s.Written << 4) | (s.Written >> 4)), 0xFF, Byte(s.Read << 4),
                        Byte(s.Lines << 4)});
        break;
    }
  }
  return pins;
}

// Whether line `seen` always reads the AND of itself and `driven`, and that
// AND differed from its own level at least once.
bool PulledLowBy(const std::vector<PinSample>& samples, int seen, int driven) {
  bool pulled = false;
  for (const PinSample& s : samples) {
    if (!Bit(s.Seen, seen) || !Bit(s.DrivenLines, driven)) {
      continue;
    }
    const bool both = Bit(s.Driven, seen) && Bit(s.Driven, driven);
    if (Bit(s.Read, seen) != both) {
      return false;
    }
    pulled = pulled || (Bit(s.Driven, seen) && !both);
  }
  return pulled;
}

}  // namespace

LineFindings DiagnoseLines(const std::vector<ReadBackSample>& bytes, DataPath path) {
  const std::vector<PinSample> samples = AtPins(bytes, path);
  bool anyWrong = false;
  std::uint8_t seenLines = 0;
  for (const PinSample& s : samples) {
    anyWrong = anyWrong || ((s.Driven ^ s.Read) & s.Seen) != 0;
    seenLines |= s.Seen;
  }
  if (!anyWrong) {
    return {};
  }

  LineFindings found;
  for (int n = 0; n < 8; ++n) {
    bool wrote0 = false;
    bool wrote1 = false;
    bool read0 = false;
    bool read1 = false;
    for (const PinSample& s : samples) {
      if (!Bit(s.Seen, n)) {
        continue;
      }
      (Bit(s.Driven, n) ? wrote1 : wrote0) = true;
      (Bit(s.Read, n) ? read1 : read0) = true;
    }
    if (wrote1 && !read1) {
      found.StuckLow |= Byte(1u << n);
    } else if (wrote0 && !read0) {
      found.StuckHigh |= Byte(1u << n);
    }
  }
  const auto stuck = Byte(found.StuckLow | found.StuckHigh);
  for (int a = 0; a < 8; ++a) {
    for (int b = a + 1; b < 8; ++b) {
      if (Bit(stuck, a) || Bit(stuck, b)) {
        continue;
      }
      bool seen = false;
      bool differed = false;
      bool alwaysEqual = true;
      for (const PinSample& s : samples) {
        if (!Bit(s.Seen, a) || !Bit(s.Seen, b)) {
          continue;
        }
        seen = true;
        differed = differed || Bit(s.Driven, a) != Bit(s.Driven, b);
        alwaysEqual = alwaysEqual && Bit(s.Read, a) == Bit(s.Read, b);
      }
      if (seen && differed && alwaysEqual) {
        found.Shorts.emplace_back(a, b);
      } else if (!Bit(seenLines, a) && Bit(seenLines, b) && PulledLowBy(samples, b, a)) {
        found.Shorts.emplace_back(a, b);
      }
    }
  }

  const std::uint8_t namedLines = found.Named();
  const int named = std::popcount(namedLines);
  if (named == 0 || named > kMostLinesNamed) {
    return {};
  }
  // The other lines must show life, both levels read back: a memory that
  // answers nothing but a constant is no wiring fault. Their bytes need not
  // all be right: a stuck D7 or a short onto it also garbles the set-address
  // instructions, and the cells then read back from the wrong place.
  std::uint8_t readZero = 0;
  std::uint8_t readOne = 0;
  for (const PinSample& s : samples) {
    readZero = Byte(readZero | (~s.Read & s.Seen));
    readOne = Byte(readOne | (s.Read & s.Seen));
  }
  const auto alive = Byte(readZero & readOne & ~namedLines);
  if (alive == 0) {
    return {};
  }
  return found;
}

}  // namespace lcdbench
