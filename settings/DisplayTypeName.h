// SPDX-License-Identifier: GPL-3.0-or-later
// Which names a display type may have: a section name of the settings file
// that reads back as that one profile.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lcdbench {

// The sections the program writes itself. None of them is ever a display
// type, in any letter case: not listed, not loaded, renamed or removed as
// one.
inline constexpr std::string_view kCommonSection = "COMMON";
inline constexpr std::string_view kUserdefCharsSection = "UserdefChars";
bool IsReservedSection(std::string_view name);

// The one comparison of display-type names, as 8-bit text (the names of a
// UTF-8 file converted with the composing conversion the window uses):
// without regard to letter case, as the file's sections are matched.
bool SameDisplayTypeName(std::string_view a, std::string_view b);

enum class DisplayTypeNameProblem {
  None,
  Missing,             // empty
  Reserved,            // COMMON or UserdefChars, in any letter case
  Taken,               // another display type's name, in any letter case
  ForbiddenCharacter,  // "[", "]", "=", a line break or NUL
  OuterBlank,          // a blank at the start or the end
};

// `name` (8-bit Windows-1252, as listed) against the listed display types;
// `ownName` is the name the profile had before, which it may keep or change
// in letter case.
DisplayTypeNameProblem CheckDisplayTypeName(std::string_view name,
                                            const std::vector<std::string>& displayTypes,
                                            std::optional<std::string_view> ownName);

}  // namespace lcdbench
