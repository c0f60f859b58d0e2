// SPDX-License-Identifier: GPL-3.0-or-later
// The test station's settings, under keys of [COMMON]:
//   CHECKAFTERSEND  1: read back what "Text übertragen", "Display
//                   initialisieren" and the user characters sent (default 0)
//   LOGFOLDER       the folder of the series log; empty or missing: the
//                   per-user data folder
//   TESTER          the name of the tester last entered
//   SERIAL          the serial number last entered
// Read with the file's rules (a UTF-8 file's texts as UTF-8, others as
// Windows-1252); written only when changed, so a file that never used
// them stays as it was.
#pragma once

#include <filesystem>
#include <string>

namespace lcdbench {

struct StationSettings {
  bool CheckAfterSend = false;
  std::string LogFolder;  // the path's bytes
  std::string Tester;     // UTF-8
  std::string Serial;     // UTF-8

  bool operator==(const StationSettings&) const = default;
};

StationSettings LoadStationSettings(const std::filesystem::path& file);

// Writes the keys whose value differs from `loaded`; nothing when none
// does. Throws SettingsWriteError.
void SaveStationSettings(const std::filesystem::path& file, const StationSettings& settings,
                         const StationSettings& loaded);

// $XDG_DATA_HOME/lcdbench, or ~/.local/share/lcdbench when it is unset or
// not absolute (as the XDG rules say).
std::filesystem::path DefaultLogFolder(const std::string& dataHome, const std::string& home);
// The same for the environment of this process.
std::filesystem::path SystemLogFolder();

}  // namespace lcdbench
