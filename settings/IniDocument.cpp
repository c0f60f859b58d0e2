// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/IniDocument.h"

#include <algorithm>

#include "settings/Blank.h"

namespace lcdbench {

namespace {

// Reads an INI text into positions over its unchanged bytes and keeps edits beside them until the
// text is asked for. Parse fills the section and key tables, where each section owns one
// consecutive run of keys, and lookups take the first name that matches after case folding. Set
// only records new values, added keys and appended sections; Text weaves them between copied
// stretches of the old bytes. Renaming and removing need real byte positions, so they call Bake
// first, which turns Text's result into the new bytes and parses again.
bool IsLineBreak(char c) {
  return c == '\n' || c == '\r';
}

unsigned char FoldCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') {
    return static_cast<unsigned char>(c - 'a' + 'A');
  }
  // Windows-1252 lower-case letters and their upper-case forms.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
    return static_cast<unsigned char>(c - 0x20);
  }
  // These letters lie outside the two regular ranges. 0xFF needs its own case because subtracting
  // 0x20 would give 0xDF, a different letter (sharp s), instead of 0x9F.
  switch (c) {
    case 0x9A:  // s caron
    case 0x9C:  // oe
    case 0x9E:  // z caron
      return static_cast<unsigned char>(c - 0x10);
    case 0xFF:  // y diaeresis
      return 0x9F;
    default:
      return c;
  }
}

std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

// What a reader gets from a value's raw text.
std::string_view ReadValue(std::string_view raw) {
  // The cut at the NUL comes before the trimming, so blanks just before the NUL are dropped too.
  raw = UpToNul(raw);
  while (!raw.empty() && IsBlank(raw.front())) {
    raw.remove_prefix(1);
  }
  while (!raw.empty() && IsBlank(raw.back())) {
    raw.remove_suffix(1);
  }
  // The size test keeps a lone quote as it is. Just one pair is taken off, after the trimming, so
  // blanks inside the quotes survive: "' a '" reads as " a ".
  if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front()) {
    raw = raw.substr(1, raw.size() - 2);
  }
  return raw;
}

bool EndsWithLineBreak(const std::string& text) {
  return !text.empty() && IsLineBreak(text.back());
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
  // The sizes must be compared first: std::equal gets no end for b and would run past a shorter
  // one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldCase(static_cast<unsigned char>(x)) ==
                  FoldCase(static_cast<unsigned char>(y));
         });
}

bool HasOuterBlanks(std::string_view text) {
  return !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

IniDocument::IniDocument(std::string bytes) : bytes_(std::move(bytes)) {
  Parse();
}

// Clearing the tables also drops every pending change, since those live in the sections and keys.
// Whoever wants to keep them must put Text() into bytes_ first, as Bake does.
void IniDocument::Parse() {
  sections_.clear();
  keys_.clear();
  const std::size_t size = bytes_.size();
  std::size_t pos = 0;
  // With the mark skipped, a header on the first line is still recognised, and its lineBegin is 3,
  // so removing that section leaves the mark in place.
  if (bytes_.starts_with("\xEF\xBB\xBF")) {
    pos = 3;
  }
  while (pos < size) {
    const std::size_t begin = pos;
    std::size_t contentEnd = begin;
    while (contentEnd < size && !IsLineBreak(bytes_[contentEnd])) {
      ++contentEnd;
    }
    std::size_t lineEnd = contentEnd;
    if (lineEnd < size) {
      lineEnd +=
          (bytes_[lineEnd] == '\r' && lineEnd + 1 < size && bytes_[lineEnd + 1] == '\n') ? 2 : 1;
    }
    pos = lineEnd;

    std::size_t first = begin;
    while (first < contentEnd && IsBlank(bytes_[first])) {
      ++first;
    }
    std::size_t last = contentEnd;
    while (last > first && IsBlank(bytes_[last - 1])) {
      --last;
    }
    if (first == last || bytes_[first] == ';') {
      continue;
    }
    const std::string_view text(bytes_.data() + first, last - first);
    if (text.front() == '[') {
      const std::size_t close = text.rfind(']');
      if (close != std::string_view::npos) {
        Section section;
        section.lineBegin = begin;
        section.nameBegin = first + 1;
        // The last "]" closes the name: in "[A]]" close is 3, and the two bytes from index 1 give
        // "A]".
        section.nameSize = UpToNul(text.substr(1, close - 1)).size();
        section.headerEnd = lineEnd;
        section.firstKey = keys_.size();
        sections_.push_back(std::move(section));
        continue;
      }
    }
    // A "[" line without "]" also gets here, so "[A=1" under a header is a key named "[A".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || sections_.empty()) {
      continue;
    }
    Key key;
    key.nameBegin = first;
    std::string_view name = text.substr(0, equals);
    while (!name.empty() && IsBlank(name.back())) {
      name.remove_suffix(1);
    }
    key.nameSize = UpToNul(name).size();
    // For "  A = 5 " first is 2 and equals is 2, so the value search starts at 5 and stops at the
    // digit at 6. valueEnd is 7 and contentEnd is 8, after the trailing blank.
    key.valueBegin = first + equals + 1;
    while (key.valueBegin < last && IsBlank(bytes_[key.valueBegin])) {
      ++key.valueBegin;
    }
    key.valueEnd = last;
    key.contentEnd = contentEnd;
    key.lineEnd = lineEnd;
    keys_.push_back(std::move(key));
    ++sections_.back().keyCount;
  }
}

std::string_view IniDocument::SectionName(std::size_t section) const {
  const Section& s = sections_.at(section);
  if (s.appended) {
    return s.appendedName;
  }
  return std::string_view(bytes_).substr(s.nameBegin, s.nameSize);
}

std::optional<std::size_t> IniDocument::FindSection(std::string_view name) const {
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (EqualNoCase(SectionName(i), name)) {
      return i;
    }
  }
  return std::nullopt;
}

std::string_view IniDocument::KeyName(const Key& key) const {
  return std::string_view(bytes_).substr(key.nameBegin, key.nameSize);
}

// A pending value hides the one in the file. The view points into the key or into bytes_, so it
// must not be kept across a change to the document.
std::string_view IniDocument::RawValue(const Key& key) const {
  if (key.newValue) {
    return *key.newValue;
  }
  return std::string_view(bytes_).substr(key.valueBegin, key.valueEnd - key.valueBegin);
}

std::optional<std::string_view> IniDocument::Value(std::size_t section,
                                                   std::string_view key) const {
  const Section& s = sections_.at(section);
  for (std::size_t k = s.firstKey; k < s.firstKey + s.keyCount; ++k) {
    if (EqualNoCase(KeyName(keys_[k]), key)) {
      return ReadValue(RawValue(keys_[k]));
    }
  }
  for (const auto& [name, value] : s.addedKeys) {
    if (EqualNoCase(name, key)) {
      return ReadValue(value);
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> IniDocument::Value(std::string_view section,
                                                   std::string_view key) const {
  const std::optional<std::size_t> index = FindSection(section);
  if (!index) {
    return std::nullopt;
  }
  return Value(*index, key);
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::optional<std::size_t> index = FindSection(section);
  Set(index ? *index : AddSection(section), key, value);
}

// An appended section has no place in bytes_; its firstKey with a keyCount of zero makes the loops
// over file keys skip it, and its keys all live in addedKeys.
std::size_t IniDocument::AddSection(std::string_view name) {
  Section added;
  added.appended = true;
  added.appendedName = std::string(name);
  added.firstKey = keys_.size();
  sections_.push_back(std::move(added));
  return sections_.size() - 1;
}

// The search order is that of Value, so the key changed is the one a reader finds, also among
// duplicates. The value is stored as given; outer blanks or an enclosing pair of quotes would be
// dropped when it is read.
void IniDocument::Set(std::size_t section, std::string_view key, std::string_view value) {
  Section& s = sections_.at(section);
  for (std::size_t k = s.firstKey; k < s.firstKey + s.keyCount; ++k) {
    if (EqualNoCase(KeyName(keys_[k]), key)) {
      keys_[k].newValue = std::string(value);
      return;
    }
  }
  for (auto& [name, oldValue] : s.addedKeys) {
    if (EqualNoCase(name, key)) {
      oldValue = std::string(value);
      return;
    }
  }
  s.addedKeys.emplace_back(std::string(key), std::string(value));
}

// Text writes the file's own sections in place and the appended ones after them in order, which is
// why indices survive. OriginalBytes returns the new text from here on.
void IniDocument::Bake() {
  bytes_ = Text();
  Parse();
}

void IniDocument::RenameSection(std::size_t section, std::string_view name) {
  Bake();
  // This reference is taken after Bake, because Parse rebuilds sections_. By now a formerly
  // appended section has real positions as well.
  const Section& s = sections_.at(section);
  bytes_.replace(s.nameBegin, s.nameSize, name);
  Parse();
}

void IniDocument::RemoveSection(std::size_t section) {
  Bake();
  const Section& s = sections_.at(section);
  std::size_t end = s.keyCount > 0 ? keys_[s.firstKey + s.keyCount - 1].lineEnd : s.headerEnd;
  // The blank lines after it: a line of blanks up to its line break or the
  // end of the file.
  for (;;) {
    std::size_t next = end;
    while (next < bytes_.size() && IsBlank(bytes_[next])) {
      ++next;
    }
    // Stops at the end of the bytes. Trailing blanks without a line break still count as a blank
    // line: next is then beyond end, and one more round follows.
    if (next == end && next == bytes_.size()) {
      break;
    }
    if (next < bytes_.size() && !IsLineBreak(bytes_[next])) {
      break;
    }
    if (next < bytes_.size()) {
      next +=
          (bytes_[next] == '\r' && next + 1 < bytes_.size() && bytes_[next + 1] == '\n') ? 2 : 1;
    }
    end = next;
  }
  bytes_.erase(s.lineBegin, end - s.lineBegin);
  Parse();
}

std::string_view IniDocument::LineEnding() const {
  const std::size_t brk = bytes_.find_first_of("\r\n");
  if (brk == std::string::npos || bytes_[brk] == '\n') {
    return "\n";
  }
  return (brk + 1 < bytes_.size() && bytes_[brk + 1] == '\n') ? "\r\n" : "\r";
}

std::string IniDocument::Text() const {
  const std::string_view eol = LineEnding();
  std::string out;
  out.reserve(bytes_.size() + 64);
  std::size_t copied = 0;
  // Copies old bytes from where the last copy stopped. It relies on end never lying before copied,
  // which holds because sections and keys are visited in file order.
  auto copyTo = [&](std::size_t end) {
    out.append(bytes_, copied, end - copied);
    copied = end;
  };
  // New lines end as the line before them does. In a file of mixed line
  // endings the file's own ending could otherwise join a neighbouring CR and
  // LF into one CRLF, and an old line would lose its ending or vanish.
  auto endingBefore = [&]() -> std::string_view {
    if (out.ends_with("\r\n")) {
      return "\r\n";
    }
    if (out.ends_with('\n')) {
      return "\n";
    }
    return out.ends_with('\r') ? "\r" : eol;
  };
  auto appendKeys = [&](const Section& s) {
    const std::string_view ending = endingBefore();
    for (const auto& [name, value] : s.addedKeys) {
      out.append(name).append("=").append(value).append(ending);
    }
  };

  for (const Section& s : sections_) {
    if (s.appended) {
      continue;
    }
    for (std::size_t k = s.firstKey; k < s.firstKey + s.keyCount; ++k) {
      const Key& key = keys_[k];
      if (key.newValue) {
        copyTo(key.valueBegin);
        out.append(*key.newValue);
        // Skips the old value together with its trailing blanks but not the line ending: "K = 5  "
        // set to 7 becomes "K = 7".
        copied = key.contentEnd;
      }
    }
    if (!s.addedKeys.empty()) {
      copyTo(s.keyCount > 0 ? keys_[s.firstKey + s.keyCount - 1].lineEnd : s.headerEnd);
      if (!out.empty() && !EndsWithLineBreak(out)) {
        out.append(eol);  // the last line had no line ending
      }
      appendKeys(s);
    }
  }
  copyTo(bytes_.size());

  for (const Section& s : sections_) {
    if (!s.appended) {
      continue;
    }
    if (!out.empty()) {
      if (!EndsWithLineBreak(out)) {
        out.append(eol);
      }
      // With "[A]" as the whole file, the missing ending is added first, then this one makes the
      // blank line: "[A]", an empty line, "[B]". An empty file starts directly with the header.
      out.append(endingBefore());  // a blank line before the new section
    }
    const std::string_view ending = endingBefore();
    out.append("[").append(s.appendedName).append("]").append(ending);
    appendKeys(s);
  }
  return out;
}

}  // namespace lcdbench
