// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file the program runs with: chosen, checked against the
// command line, and prepared before anything reads it.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

#include "app/Options.h"
#include "settings/SettingsLocation.h"

namespace lcdbench {

struct SettingsStart {
  std::filesystem::path File;
  QString Error;  // for standard error; the program then ends with kExitUsage
  // The choice, and why its per-user file could not be prepared, for the
  // window to say and to try again before it writes.
  SettingsChoice Choice;
  std::optional<SettingsPreparationProblem> Preparation;
};

// The file of ChooseSettingsFile for the options; refused when --settings
// names a folder or when it is the trace or the VCD file, which would empty
// it, and when the trace and the VCD file are one. A
// per-user file gets its folder and, the first time, the shipped profiles.
SettingsStart StartSettings(const Options& options, const SettingsPlaces& places);

}  // namespace lcdbench
