// SPDX-License-Identifier: GPL-3.0-or-later
// An INI file held byte for byte, read with the rules of the Windows profile
// functions, and changed only where a key is set: every byte that is not
// written stays as it was, line endings included.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lcdbench {

// Names compare as the profile functions compare them: without regard to
// case, for ASCII and for the letters of Windows-1252.
bool EqualNoCase(std::string_view a, std::string_view b);

// Whether `text` starts or ends with a blank (space, tab), which the reader
// drops around names and values.
bool HasOuterBlanks(std::string_view text);

// How a line is read (the conservative reading of the Windows profile
// functions):
// - Lines end at LF, CRLF or a lone CR. A UTF-8 byte order mark at the start
//   of the file belongs to no line's text.
// - Blanks (spaces, tabs) around a line are ignored; a blank line is nothing.
// - A line starting with ";" is a comment.
// - A line starting with "[" and holding a "]" is a section header: the name
//   is everything between the "[" and the last "]", blanks included
//   ("[ A ]" is the section " A "); text after that "]" is ignored. A "[" line
//   without "]" is no header.
// - Any other line holding "=" is a key line: the key is the text before the
//   first "=", the value the text after it, both without surrounding blanks.
//   A line without "=" is no key: it is never found and never replaced.
// - Key lines before the first header belong to no section.
// - The first matching section and, in it, the first matching key win; a
//   later section of the same name is not merged in.
// - A value enclosed in a matching pair of double or single quotes is read
//   without them; names and values end at a NUL byte, as the C strings of
//   the profile functions do.
class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(std::string bytes);

  // The bytes the document was made from.
  const std::string& OriginalBytes() const { return bytes_; }

  // Section headers in file order, then the sections Set has added.
  std::size_t SectionCount() const { return sections_.size(); }
  std::string_view SectionName(std::size_t section) const;
  std::optional<std::size_t> FindSection(std::string_view name) const;

  // The value of the first matching key, read as described above.
  std::optional<std::string_view> Value(std::size_t section, std::string_view key) const;
  std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;

  // Sets a key to `value` (one line's text, without line breaks): an existing
  // key's value is replaced in its line; a missing key goes after the last key
  // line of its section (after the header when there is none); a missing
  // section is appended at the end of the file. New lines end as the line
  // before them does (LineEnding after a last line without one).
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // The same in the section of that index.
  void Set(std::size_t section, std::string_view key, std::string_view value);
  // Appends a new section (even when one of that name exists); its index.
  std::size_t AddSection(std::string_view name);

  // Gives the section's header a new name; every other byte stays.
  void RenameSection(std::size_t section, std::string_view name);
  // Removes the section's lines: its header, every line up to its last key
  // line, and the blank lines that follow (the gap it leaves). Comments and
  // other lines after its last key belong to what follows and stay. The
  // sections after it move down by one index.
  void RemoveSection(std::size_t section);

  // The document's bytes with every Set applied.
  std::string Text() const;

  // The file's own line ending (that of its first line), LF when it has none.
  std::string_view LineEnding() const;

 private:
  struct Key {
    std::size_t nameBegin = 0;
    std::size_t nameSize = 0;
    std::size_t valueBegin = 0;  // first byte after "=" and its blanks
    std::size_t valueEnd = 0;    // end of the value without trailing blanks
    std::size_t contentEnd = 0;  // end of the line before its line ending
    std::size_t lineEnd = 0;     // after the line ending
    std::optional<std::string> newValue;
  };
  struct Section {
    std::size_t lineBegin = 0;  // start of the header line
    std::size_t nameBegin = 0;
    std::size_t nameSize = 0;
    std::size_t headerEnd = 0;  // after the header line's ending
    std::size_t firstKey = 0;
    std::size_t keyCount = 0;
    bool appended = false;
    std::string appendedName;
    std::vector<std::pair<std::string, std::string>> addedKeys;
  };

  void Parse();
  // Takes every pending change into the bytes and reads them again, so that
  // lines can be cut out of them; indices stay as they were.
  void Bake();
  std::string_view KeyName(const Key& key) const;
  std::string_view RawValue(const Key& key) const;

  std::string bytes_;
  std::vector<Section> sections_;
  std::vector<Key> keys_;
};

}  // namespace lcdbench
