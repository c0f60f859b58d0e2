// SPDX-License-Identifier: GPL-3.0-or-later
// The check after sending in the status line: "geprüft: 108 Zeichen
// richtig", or what is wrong first ("3 Zeichen falsch: Zeile 2, Spalte 5:
// gesendet 0x61, gelesen 0x71 ..."), every wrong one in the tool tip.
#pragma once

#include <QString>

#include "display/SendCheck.h"
#include "ui/StatusText.h"

namespace lcdbench {

// One wrong character or byte: "Zeile 2, Spalte 5: gesendet 0x61, gelesen 0x71".
QString MismatchText(const SendCheck& check, const SendMismatch& wrong);
// The line for the status: "geprüft: 108 Zeichen richtig", "3 Zeichen falsch: ...".
QString SendCheckLine(const SendCheck& check);
// The command's status with the check: a fault goes first and in the
// warning colour, so that a cut line still shows it.
StatusMessage WithSendCheck(const StatusMessage& command, const SendCheck& check);

}  // namespace lcdbench
