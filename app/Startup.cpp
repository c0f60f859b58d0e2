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

}  // namespace lcdbench
