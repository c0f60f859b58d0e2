// The settings file: port settings, user characters and display profiles.
// Read at start (and per display-type choice), written at close.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bus/PortSettings.h"
#include "display/DisplayProfile.h"
#include "display/UserChars.h"

namespace lcdbench {

// A save that could not be written; what() is the message for the user,
// "nach <file> kann nicht geschrieben werden".
class SettingsWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The running executable's path with ".INI" for its extension.
std::filesystem::path IniFileName();
// `executable` with ".INI" for its extension (appended when it has none).
std::filesystem::path IniFileNameFor(const std::filesystem::path& executable);

// What the settings file holds for the main window.
struct LoadedSettings {
  PortSettings Port;
  UserCharSet UserChars{};
  std::vector<std::string> DisplayTypes;
  // The profile that DISPLAYTYPE names.
  DisplayProfile Profile;
};

// The port settings, the user characters, the list of display types and the
// profile that DISPLAYTYPE names. Never fails: a missing or unreadable file
// reads as empty.
LoadedSettings LoadSettings(const std::filesystem::path& file);
// The port settings alone, for start-up before any window.
PortSettings LoadPortSettings(const std::filesystem::path& file);

// The profile of section `name` (matched without regard to case), every
// value the file does not give taken from the built-in profile.
DisplayProfile LoadDisplayType(const std::filesystem::path& file, const std::string& name);

// Section names in file order, exactly as written, without COMMON and
// USERDEFCHARS in any letter case.
std::vector<std::string> ListDisplayTypes(const std::filesystem::path& file);

// Writes LPTADDRESS, LPTBIDIR and the 64 user-character keys in one atomic
// replacement of the file; every other byte stays. Throws SettingsWriteError.
void SaveSettings(const std::filesystem::path& file, const PortSettings& port,
                  const UserCharSet& userChars);

// Fills table[first ... last] from a comma-separated list; indices beyond
// the table are not written.
void ParseByteList(std::string_view text, std::uint8_t first, std::uint8_t last,
                   std::span<std::uint8_t> table);

}  // namespace lcdbench
