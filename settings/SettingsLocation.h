// SPDX-License-Identifier: GPL-3.0-or-later
// Where the settings file lives. Beside the executable when the program is
// not installed and that place can be written (a build folder, a program
// unpacked in the home folder); otherwise, and always for a program
// installed in a binary folder such as /usr/bin (root included), the
// per-user file $XDG_CONFIG_HOME/lcdbench/lcdbench.INI, started once from a
// shipped file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lcdbench {

// A writable folder holding no such file or a writable regular file of that
// name: a place the save at close can replace. Asks the system (access(2)),
// as the user that runs the program.
bool CanReplaceFile(const std::filesystem::path& file);

// What the choice depends on, so that it can be made for any environment.
struct SettingsPlaces {
  std::filesystem::path Executable;  // the running program
  std::string ConfigHome;            // $XDG_CONFIG_HOME; empty when unset
  std::string Home;                  // $HOME, else the user's home folder
  std::filesystem::path SystemFile = "/etc/lcdbench/lcdbench.INI";
  // The binary folders of an installed program (InstalledProgramFolders):
  // a program there never keeps its settings beside itself.
  std::vector<std::filesystem::path> InstalledFolders;
  // Replaced in tests, which may run as root, who may write anywhere.
  bool (*CanWrite)(const std::filesystem::path& file) = CanReplaceFile;
};

// The running program, the environment and the user's home folder.
SettingsPlaces SystemSettingsPlaces();

// /usr/bin, /usr/local/bin, /usr/sbin, /bin, `home`/.local/bin and the bin
// folder of the install prefix the program was built for.
std::vector<std::filesystem::path> InstalledProgramFolders(const std::string& home);

struct SettingsChoice {
  std::filesystem::path File;
  // The per-user folder, created (mode 0700) before the first use; empty
  // when the file is not a per-user one.
  std::filesystem::path Folder;
  // Shipped files, in order of preference, of which the first that exists
  // is copied to File once, while File does not exist yet.
  std::vector<std::filesystem::path> SeedFrom;
};

// The file named by --settings (`chosen`) as it stands; otherwise, for a
// program outside the installed folders, the file beside the executable when
// the save can replace it (CanWrite); otherwise the per-user file, seeded
// from the system file alone for an installed program. An installed
// program with no home folder at all gets an empty File: there is no place
// for its settings. Only looks; creates nothing.
SettingsChoice ChooseSettingsFile(const SettingsPlaces& places,
                                  const std::optional<std::filesystem::path>& chosen);

// Creates the per-user folder and copies the first existing shipped file to
// a per-user file that does not exist yet. A failure leaves the file missing,
// which reads as the defaults; the save at close then says it cannot write.
void PrepareSettingsFile(const SettingsChoice& choice);

}  // namespace lcdbench
