#include "app/Startup.h"

#include <string>
#include <vector>

#include "bus/Clock.h"
#include "bus/DisplayBus.h"
#include "bus/NullPortIo.h"
#include "display/DisplayProfile.h"
#include "display/UserChars.h"
#include "settings/FileAccess.h"
#include "settings/Settings.h"

namespace lcdbench {

std::uint16_t SettingsPortAddress(const std::filesystem::path& settingsFile) {
  // The one reader of the file; the rest of what it reads is the main
  // window's, which reads it again when it is created.
  NullPortIo port;
  SteadyClock clock;
  DisplayBus bus(port, clock);
  UserCharSet userChars{};
  std::vector<std::string> displayTypes;
  DisplayProfile profile;
  LoadSettings(settingsFile, bus, userChars, displayTypes, profile);
  return bus.LptAddress;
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
