// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: port settings, user characters and display profiles.
// Read at start (and per display-type choice), written at close.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bus/lpt/PortSettings.h"
#include "display/DisplayProfile.h"
#include "display/TextCodec.h"
#include "display/UserChars.h"

namespace lcdbench {

// A save that could not be written: which file, and why (an errno value or
// a FileError). ui/ words it for the user (SettingsWriteErrorText).
class SettingsWriteError : public std::runtime_error {
 public:
  SettingsWriteError(const std::filesystem::path& file, std::error_code reason);
  const std::filesystem::path& File() const { return file_; }
  const std::error_code& Reason() const { return reason_; }

 private:
  std::filesystem::path file_;
  std::error_code reason_;
};

// The running executable's path with ".INI" for its extension.
std::filesystem::path IniFileName();
// `executable` with ".INI" for its extension (appended when it has none).
std::filesystem::path IniFileNameFor(const std::filesystem::path& executable);

// How the texts and names of a UTF-8 settings file become 8-bit text. The
// user interface passes the conversion it uses for typed text, which first
// composes a letter and its combining mark into one character (Qt knows the
// Unicode tables; this library does not use Qt), so that both give the same
// bytes. There is no default: every reader of names passes the same
// conversion, so that a name compares alike wherever it is looked up
// (&Utf8ToCp1252, where nothing composes, makes a combining mark "?").
using TextConversion = std::string (*)(std::string_view utf8);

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
LoadedSettings LoadSettings(const std::filesystem::path& file, TextConversion convert);
// The port settings alone, for start-up before any window.
PortSettings LoadPortSettings(const std::filesystem::path& file);

// The profile of section `name` (matched without regard to case; never
// COMMON or UserdefChars), every value the file does not give taken from
// the built-in profile.
DisplayProfile LoadDisplayType(const std::filesystem::path& file, const std::string& name,
                               TextConversion convert);

// Why the file cannot be read (it is then taken as empty and never replaced
// by a save); no error for a readable or a missing file.
std::error_code SettingsReadProblem(const std::filesystem::path& file);

// Section names in file order, exactly as written, without COMMON and
// USERDEFCHARS in any letter case.
std::vector<std::string> ListDisplayTypes(const std::filesystem::path& file,
                                          TextConversion convert);

// Writes LPTADDRESS, LPTBIDIR and the 64 user-character keys in one atomic
// replacement of the file; every other byte stays. Throws SettingsWriteError.
void SaveSettings(const std::filesystem::path& file, const PortSettings& port,
                  const UserCharSet& userChars);

// Fills table[first ... last] from a comma-separated list; indices beyond
// the table are not written.
void ParseByteList(std::string_view text, std::uint8_t first, std::uint8_t last,
                   std::span<std::uint8_t> table);

}  // namespace lcdbench
