// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ArgumentText.h"

#include <cstdint>

namespace lcdbench {

namespace {

// Carries raw argument bytes through a QString and back without loss. Decoding converts the
// longest valid UTF-8 run, then turns the one byte that stopped it into this base plus its value,
// so 0xFF becomes U+DCFF, and goes on behind it. Encoding cuts the text at such units and puts the
// single bytes back. This can be reversed because valid UTF-8 yields surrogates only in pairs.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0.
std::size_t ValidSequence(std::string_view bytes) {
  const auto byte = [&bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  std::uint32_t code = 0;
  // The smallest code point that needs this length: C0 AF decodes to 0x2F, below 0x80, and is
  // refused.
  std::uint32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07u, minimum = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      return 0;
    }
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  // Over-long forms, surrogates and code points past Unicode are invalid.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return length;
}

}  // namespace

QString DecodeArgument(std::string_view bytes) {
  QString text;
  while (!bytes.empty()) {
    std::size_t valid = 0;
    while (valid < bytes.size()) {
      const std::size_t length = ValidSequence(bytes.substr(valid));
      if (length == 0) {
        break;
      }
      valid += length;
    }
    text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(valid));
    bytes.remove_prefix(valid);
    if (!bytes.empty()) {
      text += QChar(static_cast<char16_t>(kEscapeBase + static_cast<std::uint8_t>(bytes[0])));
      bytes.remove_prefix(1);
    }
  }
  return text;
}

std::string EncodeArgument(const QString& text) {
  std::string bytes;
  qsizetype start = 0;
  const auto flush = [&](qsizetype end) { bytes += text.mid(start, end - start).toStdString(); };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    // The low half of a real pair can lie in the same range: U+1F480 is D83D DC80. Only a unit
    // without a high surrogate before it is an escaped byte.
    const bool escaped = unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF &&
                         (i == 0 || !text[i - 1].isHighSurrogate());
    if (escaped) {
      flush(i);
      bytes += static_cast<char>(unit - kEscapeBase);
      start = i + 1;
    }
  }
  flush(text.size());
  return bytes;
}

}  // namespace lcdbench
