// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"

#include "settings/FileAccess.h"
#include "settings/Settings.h"

namespace lcdbench {

std::uint16_t SettingsPortAddress(const std::filesystem::path& settingsFile) {
  return LoadPortSettings(settingsFile).LptAddress;
}

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) {
    return true;
  }
  // Links followed first, also to a target that does not exist yet (where
  // opening the trace would create it); then absolute: of a relative path
  // whose folders do not exist either, weakly_canonical would return the
  // relative path itself.
  const auto canonical = [&error](const std::filesystem::path& path) {
    return std::filesystem::weakly_canonical(std::filesystem::absolute(FollowLinks(path), error),
                                             error);
  };
  const std::filesystem::path canonicalA = canonical(a);
  if (error) {
    return false;
  }
  const std::filesystem::path canonicalB = canonical(b);
  return !error && canonicalA == canonicalB;
}

}  // namespace lcdbench
