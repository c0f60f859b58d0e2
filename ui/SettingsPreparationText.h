// SPDX-License-Identifier: GPL-3.0-or-later
// Why the per-user settings file could not be prepared, in the user's words.
#pragma once

#include <QString>
#include <filesystem>

#include "settings/SettingsLocation.h"

namespace lcdbench {

// Which folder or file, and the reason: "Die mitgelieferte
// Einstellungsdatei /etc/lcdbench/lcdbench.INI kann nicht gelesen werden
// (keine Berechtigung)".
QString SettingsPreparationText(const SettingsPreparationProblem& problem);

// The same, and what follows from it for the window's run with the
// per-user file `file`.
QString SettingsPreparationWarning(const SettingsPreparationProblem& problem,
                                   const std::filesystem::path& file);

}  // namespace lcdbench
