#include "app/Startup.h"

#include <string>
#include <vector>

#include "bus/Clock.h"
#include "bus/DisplayBus.h"
#include "bus/NullPortIo.h"
#include "display/DisplayProfile.h"
#include "display/UserChars.h"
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
  const std::filesystem::path canonicalA = std::filesystem::weakly_canonical(a, error);
  if (error) {
    return false;
  }
  const std::filesystem::path canonicalB = std::filesystem::weakly_canonical(b, error);
  return !error && canonicalA == canonicalB;
}

}  // namespace lcdbench
