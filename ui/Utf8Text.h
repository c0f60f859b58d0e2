// SPDX-License-Identifier: GPL-3.0-or-later
// Texts written in the source as UTF-8 literals, as a QString.
#pragma once

#include <QString>
#include <string>

namespace lcdbench {

inline QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

inline QString Text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

}  // namespace lcdbench
