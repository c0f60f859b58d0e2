// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/DisplayTypeSection.h"

#include <optional>

#include "settings/IniDocument.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

namespace lcdbench {
namespace {

// Writes one display profile into its section of the settings file, or removes that section. Both
// run as a callback on an IniDocument inside RewriteSettingsFile, and both ask first whether the
// file's texts are UTF-8, since names are matched accordingly. When saving, the section is found
// or added before its keys are set, with the two character tables cut into lists of twenty
// entries.
constexpr std::size_t kListLength = 20;
constexpr int kListCount = kTablePositions / kListLength;

void WriteProfileKeys(IniDocument& document, std::size_t section, const DisplayProfile& profile,
                      bool utf8) {
  document.Set(section, "TxtResX", std::to_string(profile.TxtResX));
  document.Set(section, "TxtResY", std::to_string(profile.TxtResY));
  document.Set(section, "DispInit", std::to_string(profile.DispInit));
  for (int k = 1; k <= kListCount; ++k) {
    // Key numbers start at 1 but table entries at 0, so CharAdr3 covers entries 40 to 59.
    const std::size_t first = kListLength * static_cast<std::size_t>(k - 1);
    document.Set(section, "CharAdr" + std::to_string(k),
                 FormatByteList(profile.CharAdr, first, kListLength, 2));
  }
  for (int k = 1; k <= kListCount; ++k) {
    const std::size_t first = kListLength * static_cast<std::size_t>(k - 1);
    document.Set(section, "CharCtrl" + std::to_string(k),
                 FormatByteList(profile.CharCtrl, first, kListLength, 1));
  }
  for (int k = 1; k <= kProfileTexts; ++k) {
    document.Set(section, "Text" + std::to_string(k),
                 QuotedValue(TextForFile(profile.Texts[static_cast<std::size_t>(k - 1)], utf8)));
  }
}

}  // namespace

// The list ends early where the table does. The width is only a minimum: with two digits, 0, 7 and
// 100 give "00,07,100".
std::string FormatByteList(std::span<const std::uint8_t> table, std::size_t first,
                           std::size_t count, int digits) {
  std::string list;
  for (std::size_t i = first; i < first + count && i < table.size(); ++i) {
    if (i > first) {
      list += ',';
    }
    const std::string number = std::to_string(table[i]);
    // Compared before subtracting, because the difference is unsigned and would wrap for 100 at
    // two digits.
    list.append(number.size() < static_cast<std::size_t>(digits) ? digits - number.size() : 0, '0');
    list += number;
  }
  return list;
}

// A text that already stands in matching quotes gets a second pair, so that 'a' is written as
// "'a'" and keeps its own quotes when the outer ones are dropped. A single quote character alone
// is no pair and stays bare.
std::string QuotedValue(std::string_view text) {
  const bool outerBlank = HasOuterBlanks(text);
  const bool quotedLook = text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
                          text.back() == text.front();
  if (outerBlank || quotedLook) {
    return "\"" + std::string(text) + "\"";
  }
  return std::string(text);
}

void SaveDisplayType(const std::filesystem::path& file, const DisplayProfile& profile,
                     std::string_view previousName, TextConversion convert) {
  RewriteSettingsFile(file, [&](IniDocument& document) {
    // Judged before the change, so that every other section reads on as it
    // did.
    const bool utf8 = TextValuesAreUtf8(document);
    const std::string name = TextForFile(profile.DisplayType, utf8);
    std::optional<std::size_t> section;
    if (!previousName.empty()) {
      section = FindDisplayTypeSection(document, utf8, previousName, convert);
    }
    // Without a previous name, or when its section is gone, a section that already bears the
    // profile's name is reused rather than a second one added.
    if (!section) {
      section = FindDisplayTypeSection(document, utf8, profile.DisplayType, convert);
    }
    // Only a name the user changed is written into the header: a type
    // loaded by a name in other letter case keeps its section's spelling.
    const bool renamed = profile.DisplayType != previousName;
    if (!section) {
      section = document.AddSection(name);
    } else if (renamed && document.SectionName(*section) != name) {
      document.RenameSection(*section, name);
    }
    WriteProfileKeys(document, *section, profile, utf8);
    return true;
  });
}

bool DeleteDisplayType(const std::filesystem::path& file, std::string_view name,
                       TextConversion convert) {
  // Set inside the callback, this flag answers both RewriteSettingsFile and the caller.
  bool removed = false;
  RewriteSettingsFile(file, [&](IniDocument& document) {
    const std::optional<std::size_t> section =
        FindDisplayTypeSection(document, TextValuesAreUtf8(document), name, convert);
    if (section) {
      document.RemoveSection(*section);
      removed = true;
    }
    return removed;
  });
  return removed;
}

}  // namespace lcdbench
