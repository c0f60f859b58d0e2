// SPDX-License-Identifier: GPL-3.0-or-later
// The blanks that the settings file and typed numbers may carry around a
// value: space and tab, nothing else.
#pragma once

namespace lcdbench {

constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace lcdbench
