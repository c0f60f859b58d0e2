// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/DisplayTypeName.h"

#include "settings/IniDocument.h"

namespace lcdbench {

bool IsReservedSection(std::string_view name) {
  return EqualNoCase(name, kCommonSection) || EqualNoCase(name, kUserdefCharsSection);
}

bool SameDisplayTypeName(std::string_view a, std::string_view b) {
  return EqualNoCase(a, b);
}

DisplayTypeNameProblem CheckDisplayTypeName(std::string_view name,
                                            const std::vector<std::string>& displayTypes,
                                            std::optional<std::string_view> ownName) {
  if (name.empty()) {
    return DisplayTypeNameProblem::Missing;
  }
  // A NUL would end the name in the file, a bracket or a line break would
  // make the header another line; "=" is refused so that no header looks
  // like a key.
  if (name.find_first_of(std::string_view("[]=\r\n\0", 6)) != std::string_view::npos) {
    return DisplayTypeNameProblem::ForbiddenCharacter;
  }
  // The reader keeps blanks inside brackets, a person would not see them.
  if (HasOuterBlanks(name)) {
    return DisplayTypeNameProblem::OuterBlank;
  }
  if (IsReservedSection(name)) {
    return DisplayTypeNameProblem::Reserved;
  }
  for (const std::string& other : displayTypes) {
    if (ownName && SameDisplayTypeName(other, *ownName)) {
      continue;
    }
    if (SameDisplayTypeName(other, name)) {
      return DisplayTypeNameProblem::Taken;
    }
  }
  return DisplayTypeNameProblem::None;
}

}  // namespace lcdbench
