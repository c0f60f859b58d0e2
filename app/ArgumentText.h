// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line arguments as text for the option parser and back to the
// bytes they were: a file name need not be valid UTF-8, and it must name
// the very file the user gave.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace lcdbench {

// UTF-8 as text; every byte that is no part of valid UTF-8 becomes the lone
// surrogate U+DC80 ... U+DCFF, which no valid UTF-8 yields.
QString DecodeArgument(std::string_view bytes);

// The bytes DecodeArgument took `text` from.
std::string EncodeArgument(const QString& text);

}  // namespace lcdbench
