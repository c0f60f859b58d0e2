// SPDX-License-Identifier: GPL-3.0-or-later
// The link dialog's words for a field that does not fit: the field's name as
// its label shows it, what is wrong with what was typed and what is allowed
// there ("RS: „x“ ist keine Leitungsnummer - erlaubt sind 0 bis 1023.").
#pragma once

#include <QString>

#include "ui/LinkDialogFields.h"

namespace lcdbench {

// "Bus", "Adresse", "RS", "E (Controller 2)", "Datenleitungen".
QString LinkFieldName(LinkField field);
QString LinkFieldProblemText(const LinkFieldProblem& problem);

}  // namespace lcdbench
