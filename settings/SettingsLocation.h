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
#include <system_error>
#include <vector>

namespace lcdbench {

// A writable folder holding no such file or a writable regular file of that
// name: a place the save at close can replace. Asks the system (access(2)),
// as the user that runs the program.
bool CanReplaceFile(const std::filesystem::path& file);

// What the choice depends on, so that it can be made for any environment.
struct SettingsPlaces {
  std::filesystem::path Executable;  // the running program; empty when unknown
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

// Why the per-user file could not be prepared; it then stays missing, and
// the program reads the defaults.
struct SettingsPreparationProblem {
  enum class Step {
    MakeFolder,  // Where: the folder that could not be made
    ReadSeed,    // Where: the shipped file, which is there but cannot be read
    WriteCopy,   // Where: the per-user file, which the copy could not become
  };
  Step What = Step::MakeFolder;
  std::filesystem::path Where;
  // An errno value; FolderNotWritable for a folder the user may not write.
  std::error_code Reason;
};

// Creates the per-user folder and copies the first shipped file there is
// to a per-user file that does not exist yet. A shipped file that cannot be
// read is not passed over for the next one: the per-user file would never
// take its profiles. Whatever fails leaves the file missing and is said; a
// per-user file must then not be written until this succeeds, which the
// caller tries again before it writes.
std::optional<SettingsPreparationProblem> PrepareSettingsFile(const SettingsChoice& choice);

}  // namespace lcdbench
