// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/TextCodec.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

namespace lcdbench {
namespace {

constexpr char kUnknownCp1252 = '?';
constexpr char kC1Lead = '\xC2';  // UTF-8 lead byte of U+0080 ... U+00BF

// The bytes Windows-1252 leaves undefined; they stand for the C1 controls of
// the same number, as Windows maps them, so that no byte is lost.
bool IsUndefinedCp1252(char byte) {
  switch (static_cast<std::uint8_t>(byte)) {
    case 0x81:
    case 0x8D:
    case 0x8F:
    case 0x90:
    case 0x9D:
      return true;
    default:
      return false;
  }
}

// One iconv conversion descriptor, closed when it goes out of scope.
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (IsOpen()) {
      iconv_close(cd_);
    }
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  bool IsOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of `in` as iconv accepts, appending to `out`; returns
  // the number of bytes consumed. It stops short at the first sequence that
  // cannot be converted (EILSEQ, EINVAL), for the caller to replace.
  std::size_t Convert(std::string_view in, std::string& out) {
    if (!IsOpen()) {
      return PassAscii(in, out);
    }
    // iconv takes char** but does not write through the input pointer.
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    std::array<char, 4096> chunk;
    while (inLeft > 0) {
      char* outPtr = chunk.data();
      std::size_t outLeft = chunk.size();
      const std::size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      const int error = errno;
      out.append(chunk.data(), chunk.size() - outLeft);
      if (result != static_cast<std::size_t>(-1)) {
        break;
      }
      if (error != E2BIG) {
        break;
      }
    }
    return in.size() - inLeft;
  }

 private:
  // Without the converter (a system lacking its gconv module) ASCII, which
  // both encodings share, still passes; everything else is replaced.
  static std::size_t PassAscii(std::string_view in, std::string& out) {
    std::size_t n = 0;
    while (n < in.size() && static_cast<std::uint8_t>(in[n]) < 0x80) {
      ++n;
    }
    out.append(in.substr(0, n));
    return n;
  }

  iconv_t cd_;
};

// iconv pays for a refused character in proportion to the input it was
// handed (it converts ahead, then backs off), which made text full of
// unconvertible characters quadratic. Input therefore goes over in slices
// that start small and grow while conversion succeeds.
class SliceSize {
 public:
  std::size_t Get() const { return size_; }
  void Succeeded() { size_ = std::min(size_ * 2, kLargest); }
  void Failed() { size_ = kSmallest; }

 private:
  static constexpr std::size_t kSmallest = 16;
  static constexpr std::size_t kLargest = 64 * 1024;
  std::size_t size_ = kSmallest;
};

bool IsContinuationByte(char byte) {
  return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80;
}

struct Utf8Sequence {
  std::size_t length;  // of the sequence, or of the maximal ill-formed subpart
  bool valid;
};

// The well-formed UTF-8 sequences (no overlongs, no surrogates, nothing above
// U+10FFFF). An ill-formed one is measured as its maximal subpart, so that
// each becomes exactly one replacement character.
Utf8Sequence ScanUtf8(std::string_view s, std::size_t i) {
  const auto lead = static_cast<std::uint8_t>(s[i]);
  if (lead < 0x80) {
    return {1, true};
  }
  std::size_t length = 0;
  std::uint8_t secondLow = 0x80;
  std::uint8_t secondHigh = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    secondLow = lead == 0xE0 ? 0xA0 : 0x80;
    secondHigh = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    secondLow = lead == 0xF0 ? 0x90 : 0x80;
    secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return {1, false};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= s.size()) {
      return {k, false};
    }
    const auto byte = static_cast<std::uint8_t>(s[i + k]);
    const std::uint8_t low = k == 1 ? secondLow : 0x80;
    const std::uint8_t high = k == 1 ? secondHigh : 0xBF;
    if (byte < low || byte > high) {
      return {k, false};
    }
  }
  return {length, true};
}

std::size_t CountCharacters(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char byte) { return !IsContinuationByte(byte); }));
}

// A well-formed run of UTF-8 as iconv converts it, appended to `out`;
// returns the bytes consumed. Windows-1252 has one byte per character, so a
// run that gives fewer bytes than it has characters lost some: iconv may
// drop a character silently instead of refusing it (glibc does so with the
// tag characters, U+E0000 ... U+E007F). That run is done again character by
// character, and a character that gives nothing becomes "?", as every other
// character without a code does.
std::size_t ConvertCharacters(IconvHandle& converter, std::string_view utf8, std::string& out) {
  const std::size_t before = out.size();
  const std::size_t consumed = converter.Convert(utf8, out);
  if (out.size() - before == CountCharacters(utf8.substr(0, consumed))) {
    return consumed;
  }
  out.resize(before);
  for (std::size_t i = 0; i < consumed;) {
    const std::size_t length = ScanUtf8(utf8, i).length;
    const std::size_t size = out.size();
    if (converter.Convert(utf8.substr(i, length), out) != length || out.size() != size + 1) {
      out.resize(size);
      out.push_back(kUnknownCp1252);
    }
    i += length;
  }
  return consumed;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
  IconvHandle converter("CP1252", "UTF-8");
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    // Only well-formed runs reach iconv, so that ill-formed input becomes "?"
    // by our rule, whatever iconv would make of it. Nor do characters beyond
    // U+FFFF (four bytes): Windows-1252 has none of them.
    std::size_t end = i;
    while (end < utf8.size()) {
      const Utf8Sequence sequence = ScanUtf8(utf8, end);
      if (!sequence.valid || sequence.length == 4) {
        break;
      }
      end += sequence.length;
    }
    SliceSize slice;
    while (i < end) {
      std::size_t stop = std::min(end, i + slice.Get());
      while (stop < end && IsContinuationByte(utf8[stop])) {
        --stop;  // whole sequences only
      }
      i += ConvertCharacters(converter, utf8.substr(i, stop - i), out);
      if (i < stop) {
        // A character without a Windows-1252 code, or one of the C1
        // controls that stand for its undefined bytes.
        const std::size_t length = ScanUtf8(utf8, i).length;
        const bool c1 = length == 2 && utf8[i] == kC1Lead && IsUndefinedCp1252(utf8[i + 1]);
        out.push_back(c1 ? utf8[i + 1] : kUnknownCp1252);
        i += length;
        slice.Failed();
      } else {
        slice.Succeeded();
      }
    }
    if (end < utf8.size()) {
      // An ill-formed sequence, or a character beyond U+FFFF.
      out.push_back(kUnknownCp1252);
      i = end + ScanUtf8(utf8, end).length;
    }
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
  IconvHandle converter("UTF-8", "CP1252");
  std::string out;
  out.reserve(cp1252.size() + cp1252.size() / 4);
  std::size_t i = 0;
  SliceSize slice;
  while (i < cp1252.size()) {
    const std::size_t stop = std::min(cp1252.size(), i + slice.Get());
    i += converter.Convert(cp1252.substr(i, stop - i), out);
    if (i < stop) {
      // iconv refuses only the bytes Windows-1252 leaves undefined.
      out.push_back(kC1Lead);
      out.push_back(cp1252[i]);
      ++i;
      slice.Failed();
    } else {
      slice.Succeeded();
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Utf8Sequence sequence = ScanUtf8(bytes, i);
    if (!sequence.valid) {
      return false;
    }
    i += sequence.length;
  }
  return true;
}

}  // namespace lcdbench
