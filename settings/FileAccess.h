// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reading and atomic replacement for the settings file. Failures
// are error codes: the system's errno values, or the few cases below that
// have none; the user interface words them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace lcdbench {

enum class FileError {
  ReadOnlyFile = 1,   // the file exists and may not be written by this user
  FolderNotWritable,  // no new file may be made in its folder
  NotARegularFile,    // a folder, a pipe, a device
  TooLargeToRead,     // larger than kMaxReadableFileSize
  // A new per-user settings file is not written while the shipped file it
  // is to start from cannot be read (see PrepareSettingsFile).
  ShippedFileUnreadable,
};

const std::error_category& FileErrorCategory();
std::error_code make_error_code(FileError error);

// A settings file with hundreds of profiles is a few hundred KiB. A file far
// beyond that is no settings file (a mistaken link, a sparse file, a log),
// and reading it whole, with the copies a save makes, could exhaust memory
// before any window exists.
inline constexpr std::uintmax_t kMaxReadableFileSize = std::uintmax_t{256} << 20;

// The bytes of `file`; an empty text when there is no such file; nothing,
// with `error` set, when it exists but cannot be read, is no regular file (a
// folder, a pipe, a device: never waited on) or is larger than
// kMaxReadableFileSize.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::error_code& error);
// The same, for callers that need no reason.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// `file` with every symbolic link in its last component followed, also to a
// target that does not exist yet: the file that opening `file` for writing
// would create or replace.
std::filesystem::path FollowLinks(const std::filesystem::path& file);

enum class TemporaryKind {
  Unnamed,  // O_TMPFILE where the file system has it: a crash leaves nothing
  Named,    // a named file in the same folder, as on file systems without it
};

// Replaces the content of `file` by `bytes` atomically: a temporary file in
// the same folder is written, flushed to disk and renamed over the old one,
// whose permission bits, access control list and extended attributes it
// takes over, and, where the process may set them, its owner and group. Symbolic links are
// followed, also to a target that does not exist yet, so that the link stays. An existing file that
// the user may not write is refused. Temporary files of earlier saves whose process has ended are
// removed. On failure (false, with `error` set) the temporary file is gone and the old file is
// untouched.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                           std::error_code& error, TemporaryKind kind = TemporaryKind::Unnamed);
// The same, for callers that need no reason.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace lcdbench

template <>
struct std::is_error_code_enum<lcdbench::FileError> : std::true_type {};
