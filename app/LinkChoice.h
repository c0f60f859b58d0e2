// SPDX-License-Identifier: GPL-3.0-or-later
// Which link this run uses: the one --port names, or, without --port, the
// one the settings file keeps; the parallel port otherwise.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

#include "app/Options.h"
#include "bus/LinkSettings.h"

namespace lcdbench {

struct LinkChoice {
  std::optional<LinkSettings> Link;  // none: the parallel port
  // The settings file's bad key, said once at start; empty when none.
  QString Problem;
};

LinkChoice ChooseLink(const Options& options, const std::filesystem::path& settingsFile);

}  // namespace lcdbench
