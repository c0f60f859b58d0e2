// SPDX-License-Identifier: GPL-3.0-or-later
// The words a person reads when a link's text (--port, the link dialog) or
// a link key of the settings file does not fit: the one place where those
// problem values become German sentences.
#pragma once

#include <QString>

#include "bus/LinkSettings.h"
#include "settings/LinkSettingsFile.h"

namespace lcdbench {

// Why a link text or option does not fit, as a clause without a full stop:
// "unbekannte Verbindung "spi"".
QString LinkErrorText(const LinkError& error);
// The start-up warning for a bad link key: it names the key and says that
// the parallel port is used instead.
QString LinkKeyProblemText(const LinkKeyProblem& problem);

}  // namespace lcdbench
