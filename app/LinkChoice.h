// SPDX-License-Identifier: GPL-3.0-or-later
// Which link this run uses: the one --port names, or, without --port, the
// one the settings file keeps; the parallel port otherwise.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

#include "app/Options.h"
#include "bus/LinkSettings.h"
#include "link/LinkInUse.h"

namespace lcdbench {

struct LinkChoice {
  std::optional<LinkSettings> Link;  // none: the parallel port
  // The settings file's bad key, said once at start; empty when none.
  QString Problem;
};

LinkChoice ChooseLink(const Options& options, const std::filesystem::path& settingsFile);

// The start of the link in use: the chosen link, the --port way to the
// parallel port, and the port address the settings file names.
LinkStart StartOf(const Options& options, const LinkChoice& choice,
                  const std::filesystem::path& settingsFile);

}  // namespace lcdbench
