// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/TemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace lcdbench {

namespace {

// Leaves room within 255 bytes for the dot, ".tmp-" and three numbers of up
// to ten digits each with their dashes.
constexpr std::size_t kMaxNamePart = 200;
constexpr std::string_view kTemporaryMark = ".tmp-";

std::string NamePart(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  if (name.size() > kMaxNamePart) {
    std::size_t cut = kMaxNamePart;
    // Not inside a UTF-8 sequence, so that the name stays readable.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0u) == 0x80u) {
      --cut;
    }
    name.resize(cut);
  }
  return name;
}

// Reads decimal digits up to `end` (a character or the end of the text).
std::optional<unsigned long> Number(std::string_view& text, char end) {
  const std::size_t stop = end == '\0' ? text.size() : text.find(end);
  if (stop == 0 || stop == std::string_view::npos) {
    return std::nullopt;
  }
  unsigned long value = 0;
  const auto [rest, error] = std::from_chars(text.data(), text.data() + stop, value);
  if (error != std::errc() || rest != text.data() + stop) {
    return std::nullopt;
  }
  text.remove_prefix(end == '\0' ? stop : stop + 1);
  return value;
}

bool ProcessRuns(pid_t pid) {
  // EPERM: it runs, as another user.
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace

std::filesystem::path TemporaryNameFor(const std::filesystem::path& file, pid_t pid,
                                       unsigned serial, unsigned attempt) {
  const std::string name = "." + NamePart(file) + std::string(kTemporaryMark) +
                           std::to_string(pid) + "-" + std::to_string(serial) + "-" +
                           std::to_string(attempt);
  return file.parent_path() / name;
}

std::optional<pid_t> TemporaryOwner(std::string_view entry, const std::filesystem::path& file) {
  const std::string prefix = "." + NamePart(file) + std::string(kTemporaryMark);
  if (!entry.starts_with(prefix)) {
    return std::nullopt;
  }
  entry.remove_prefix(prefix.size());
  const std::optional<unsigned long> pid = Number(entry, '-');
  if (!pid || *pid == 0 || *pid > 0x7FFFFFFFul || !Number(entry, '-') || !Number(entry, '\0')) {
    return std::nullopt;
  }
  return static_cast<pid_t>(*pid);
}

void RemoveStaleTemporaries(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    return;
  }
  DIR* entries = ::fdopendir(folderFd);
  if (entries == nullptr) {
    ::close(folderFd);
    return;
  }
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(entries)) {
    const std::optional<pid_t> owner = TemporaryOwner(entry->d_name, file);
    if (!owner || *owner == self || ProcessRuns(*owner)) {
      continue;
    }
    struct stat info {};
    // Relative to the folder opened: a folder renamed meanwhile is no risk.
    if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode)) {
      ::unlinkat(folderFd, entry->d_name, 0);
    }
  }
  ::closedir(entries);
}

}  // namespace lcdbench
