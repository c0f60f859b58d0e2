// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsLocation.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "settings/FileAccess.h"
#include "settings/Settings.h"

namespace lcdbench {
namespace {

constexpr std::string_view kFileName = "lcdbench.INI";
constexpr std::string_view kFolderName = "lcdbench";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string HomeOfUser() {
  std::string home = Environment("HOME");
  if (!home.empty()) {
    return home;
  }
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr) {
    home = found->pw_dir;
  }
  return home;
}

// The per-user configuration folder; empty when there is no home to put it in.
std::filesystem::path ConfigFolder(const SettingsPlaces& places) {
  // A relative $XDG_CONFIG_HOME is invalid and ignored, as the base
  // directory rules say.
  const std::filesystem::path configHome(places.ConfigHome);
  if (!places.ConfigHome.empty() && configHome.is_absolute()) {
    return configHome;
  }
  if (places.Home.empty()) {
    return {};
  }
  return std::filesystem::path(places.Home) / ".config";
}

// Whether `folder` is `installed`, also through a link (/bin on a merged
// /usr), or, where either is missing, by name.
bool SameFolder(const std::filesystem::path& folder, const std::filesystem::path& installed) {
  std::error_code ec;
  if (std::filesystem::equivalent(folder, installed, ec)) {
    return true;
  }
  return folder.lexically_normal() == installed.lexically_normal();
}

bool IsInstalled(const SettingsPlaces& places) {
  // A program that cannot tell where it is may be the installed one.
  if (places.Executable.empty()) {
    return true;
  }
  const std::filesystem::path folder = places.Executable.parent_path();
  for (const std::filesystem::path& installed : places.InstalledFolders) {
    if (SameFolder(folder, installed)) {
      return true;
    }
  }
  return false;
}

using Problem = SettingsPreparationProblem;

// Every missing folder on the way is created for the user alone.
std::optional<Problem> CreateFolders(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const std::filesystem::path& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      // Said of the folder above, in whose place the new one would be.
      std::error_code reason{errno, std::generic_category()};
      if (errno == EACCES || errno == EPERM) {
        reason = FileError::FolderNotWritable;
      }
      return Problem{Problem::Step::MakeFolder, partial, reason};
    }
  }
  return std::nullopt;
}

// Writes `bytes` to `file` only if it does not exist, and never as a partial
// copy: a complete temporary file is linked to the name, which fails when a
// file came first (another instance, the user).
std::error_code CreateOnce(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path temporary =
      file.parent_path() / ("." + file.filename().string() + ".seed-" + std::to_string(::getpid()));
  std::error_code error;
  if (!ReplaceFileAtomically(temporary, bytes, error)) {
    return error;
  }
  if (::link(temporary.c_str(), file.c_str()) != 0 && errno != EEXIST) {
    error = {errno, std::generic_category()};
    // A file system without hard links: the name is still free, so a
    // rename is as good (and clears the error when it succeeds).
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
      std::filesystem::rename(temporary, file, error);
    } else {
      error.clear();  // another instance came first
    }
  }
  std::error_code ec;
  std::filesystem::remove(temporary, ec);
  return error;
}

}  // namespace

bool CanReplaceFile(const std::filesystem::path& file) {
  // The save writes a new file beside the old one and renames it over: the
  // folder must be writable whether the file exists or not.
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return false;
  }
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0) {
    // A file made read-only is not replaced behind its owner's back.
    return S_ISREG(info.st_mode) && ::access(file.c_str(), W_OK) == 0;
  }
  return errno == ENOENT;
}

SettingsPlaces SystemSettingsPlaces() {
  SettingsPlaces places;
  std::error_code ec;
  // Without /proc (a chroot, a container) it stays empty: the program then
  // keeps its settings per user, never in the folder it was started from.
  places.Executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    places.Executable.clear();
  }
  places.ConfigHome = Environment("XDG_CONFIG_HOME");
  places.Home = HomeOfUser();
  places.InstalledFolders = InstalledProgramFolders(places.Home);
  return places;
}

std::vector<std::filesystem::path> InstalledProgramFolders(const std::string& home) {
  std::vector<std::filesystem::path> folders = {"/usr/bin", "/usr/local/bin", "/usr/sbin", "/bin",
                                                LCDBENCH_INSTALL_BINDIR};
  if (!home.empty()) {
    folders.push_back(std::filesystem::path(home) / ".local" / "bin");
  }
  return folders;
}

SettingsChoice ChooseSettingsFile(const SettingsPlaces& places,
                                  const std::optional<std::filesystem::path>& chosen) {
  if (chosen) {
    return SettingsChoice{*chosen, {}, {}};
  }
  const std::filesystem::path beside = IniFileNameFor(places.Executable);
  const std::filesystem::path config = ConfigFolder(places);
  const bool installed = IsInstalled(places);
  if (!installed && (places.CanWrite(beside) || config.empty())) {
    return SettingsChoice{beside, {}, {}};
  }
  if (config.empty()) {
    return SettingsChoice{};
  }
  const std::filesystem::path folder = config / kFolderName;
  if (installed) {
    // A file beside an installed program belongs to no package and no user.
    return SettingsChoice{folder / kFileName, folder, {places.SystemFile}};
  }
  return SettingsChoice{folder / kFileName, folder, {beside, places.SystemFile}};
}

std::optional<SettingsPreparationProblem> PrepareSettingsFile(const SettingsChoice& choice) {
  if (choice.Folder.empty()) {
    return std::nullopt;
  }
  if (std::optional<Problem> problem = CreateFolders(choice.Folder)) {
    return problem;
  }
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(choice.File, ec))) {
    return std::nullopt;
  }
  for (const std::filesystem::path& shipped : choice.SeedFrom) {
    // A folder or a device is no shipped file; one whose folder the user
    // may not look into may be one.
    struct stat info {};
    if (::stat(shipped.c_str(), &info) != 0 ? errno == ENOENT || errno == ENOTDIR
                                            : !S_ISREG(info.st_mode)) {
      continue;
    }
    std::error_code error;
    const std::optional<std::string> bytes = ReadWholeFile(shipped, error);
    if (!bytes) {
      return Problem{Problem::Step::ReadSeed, shipped, error};
    }
    if (const std::error_code written = CreateOnce(choice.File, *bytes)) {
      return Problem{Problem::Step::WriteCopy, choice.File, written};
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace lcdbench
