// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LinkChoice.h"

#include "app/Startup.h"
#include "settings/LinkSettingsFile.h"
#include "ui/LinkProblemText.h"

namespace lcdbench {

// Settles the link by precedence: one named by --port wins, a --port without one leaves the
// parallel port, and without --port the settings file is asked. StartOf then gathers the start
// values, taking the port address from the file even when the link came from the command line.
LinkChoice ChooseLink(const Options& options, const std::filesystem::path& settingsFile) {
  LinkChoice choice;
  if (options.Link) {
    choice.Link = options.Link;
    return choice;
  }
  if (options.PortGiven) {
    return choice;
  }
  const LinkSettingsRead read = LoadLinkSettings(settingsFile);
  if (read.Settings.Kind != LinkKind::ParallelPort) {
    choice.Link = read.Settings;
  }
  if (read.Problem) {
    choice.Problem = LinkKeyProblemText(*read.Problem);
  }
  return choice;
}

LinkStart StartOf(const Options& options, const LinkChoice& choice,
                  const std::filesystem::path& settingsFile) {
  LinkStart start;
  start.Link = choice.Link.value_or(LinkSettings{});
  start.Port = options.Port;
  start.PortBase = SettingsPortAddress(settingsFile);
  return start;
}

}  // namespace lcdbench
