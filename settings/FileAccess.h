// Whole-file reading and atomic replacement for the settings file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lcdbench {

// The bytes of `file`; an empty text when there is no such file; nothing when
// it exists but cannot be read or is no regular file (a folder, a pipe, a
// device: never waited on).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Replaces the content of `file` by `bytes` atomically: a temporary file in
// the same folder is written, flushed to disk and renamed over the old one,
// which keeps its permission bits. A symbolic link is followed, so that the
// link stays. On failure (false) the temporary file is removed and the old
// file is untouched.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace lcdbench
