// SPDX-License-Identifier: GPL-3.0-or-later
// The reason a file could not be read or written, in German words for the
// user: the system's errno values and the program's own file errors.
#pragma once

#include <QString>
#include <system_error>

namespace lcdbench {

// "Datei ist schreibgeschützt", "Datenträger ist voll", ...; a reason
// without words of its own is named by its number.
QString FailureReason(const std::error_code& error);

// `message` followed by the reason in brackets, when there is one.
QString WithReason(const QString& message, const std::error_code& error);

}  // namespace lcdbench
