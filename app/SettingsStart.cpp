// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SettingsStart.h"

#include <system_error>

#include "app/Startup.h"

namespace lcdbench {

namespace {

// Picks the settings file, checks it against the other files named on the command line, and
// prepares it last. Each refusal fills Error and returns before PrepareSettingsFile, so a refused
// start prepares nothing. A failed preparation is no refusal: it is handed on in Preparation while
// Error stays empty.
QString Shown(const std::filesystem::path& file) {
  return QString::fromLocal8Bit(file.c_str());
}

}  // namespace

SettingsStart StartSettings(const Options& options, const SettingsPlaces& places) {
  const SettingsChoice choice = ChooseSettingsFile(places, options.SettingsFile);
  SettingsStart start{choice.File, {}, choice, std::nullopt};
  if (choice.File.empty()) {
    // Installed, so never beside the program, and no home to go to.
    start.Error = QString::fromUtf8(
        "lcdbench: kein Ort für die Einstellungen: weder XDG_CONFIG_HOME noch HOME ist gesetzt, "
        "und der Benutzer hat keinen Home-Ordner. Eine Datei mit --settings angeben.\n");
    return start;
  }
  std::error_code ec;
  // With the error code is_directory does not throw, and a path that does not exist yet counts as
  // no folder, so --settings may name a new file.
  if (options.SettingsFile && std::filesystem::is_directory(choice.File, ec)) {
    start.Error = QString::fromUtf8("lcdbench: --settings: %1 ist ein Ordner, keine Datei\n")
                      .arg(Shown(choice.File));
    return start;
  }
  // IsSameFile also matches through links and before the file exists, so differently spelled paths
  // are caught too.
  if (options.TraceFile && IsSameFile(*options.TraceFile, choice.File)) {
    start.Error = QString::fromUtf8("lcdbench: --trace darf nicht die Einstellungsdatei %1 sein\n")
                      .arg(Shown(choice.File));
    return start;
  }
  if (options.VcdFile && IsSameFile(*options.VcdFile, choice.File)) {
    start.Error = QString::fromUtf8("lcdbench: --vcd darf nicht die Einstellungsdatei %1 sein\n")
                      .arg(Shown(choice.File));
    return start;
  }
  // Two writers in one file would leave neither readable.
  if (options.VcdFile && options.TraceFile && IsSameFile(*options.VcdFile, *options.TraceFile)) {
    start.Error =
        QString::fromUtf8("lcdbench: --vcd und --trace dürfen nicht dieselbe Datei %1 sein\n")
            .arg(Shown(*options.VcdFile));
    return start;
  }
  start.Preparation = PrepareSettingsFile(choice);
  return start;
}

}  // namespace lcdbench
