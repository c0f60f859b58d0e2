// SPDX-License-Identifier: GPL-3.0-or-later
// An independent reading of a settings file as lines, for checking what a
// save keeps. It follows the documented reading rules: lines end at LF, CRLF
// or a lone CR; a UTF-8 byte order mark belongs to no line's text; blanks
// (spaces, tabs) around a line do not count; ";" starts a comment; "[" ...
// last "]" is a header; any other line with "=" is a key line of the section
// above it; names end at a NUL byte; the first matching section and in it
// the first matching key win. Names compare without regard to case (the
// owned names are ASCII, and no other byte folds onto an ASCII letter).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lcdbench::fuzz {

struct IniLine {
  std::string Bytes;   // the whole line, its line ending included
  std::string Ending;  // "\n", "\r\n", "\r" or "" (the file's last line)
  bool Header = false;
  bool Key = false;
  std::string Name;  // of the header or the key
  int Section = -1;  // index of the header above it, -1 before the first
};

inline bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (fold(a[i]) != fold(b[i])) {
      return false;
    }
  }
  return true;
}

inline std::vector<IniLine> SplitIniLines(std::string_view bytes) {
  std::vector<IniLine> lines;
  const bool bom = bytes.substr(0, 3) == "\xEF\xBB\xBF";
  std::size_t pos = 0;
  int headers = 0;
  while (pos < bytes.size()) {
    IniLine line;
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') {
      ++end;
    }
    std::size_t next = end;
    if (end < bytes.size()) {
      next += (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
    }
    line.Bytes = std::string(bytes.substr(pos, next - pos));
    line.Ending = std::string(bytes.substr(end, next - end));
    std::string text(bytes.substr(pos, end - pos));
    if (pos == 0 && bom) {
      text.erase(0, 3);
    }
    pos = next;

    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
      line.Section = headers - 1;
      lines.push_back(line);
      continue;
    }
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    const std::size_t close = text.rfind(']');
    if (text[0] == '[' && close != std::string::npos) {
      line.Header = true;
      line.Name = text.substr(1, close - 1);
      line.Name = line.Name.substr(0, line.Name.find('\0'));
      line.Section = headers++;
    } else if (text[0] != ';' && text.find('=') != std::string::npos && headers > 0) {
      line.Key = true;
      std::string name = text.substr(0, text.find('='));
      // Blanks before the "=" are cut first, then the name ends at a NUL.
      name = name.substr(0, name.find_last_not_of(" \t") + 1);
      line.Name = name.substr(0, name.find('\0'));
      line.Section = headers - 1;
    } else {
      line.Section = headers - 1;
    }
    lines.push_back(line);
  }
  return lines;
}

// The header line index of the first section named `section`.
inline std::optional<std::size_t> FindHeader(const std::vector<IniLine>& lines,
                                             std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].Header && AsciiEqualNoCase(lines[i].Name, section)) {
      return i;
    }
  }
  return std::nullopt;
}

// The line of the first key `key` in the section whose header is `header`.
inline std::optional<std::size_t> FindKey(const std::vector<IniLine>& lines, std::size_t header,
                                          std::string_view key) {
  for (std::size_t i = header + 1; i < lines.size() && !lines[i].Header; ++i) {
    if (lines[i].Key && AsciiEqualNoCase(lines[i].Name, key)) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace lcdbench::fuzz
