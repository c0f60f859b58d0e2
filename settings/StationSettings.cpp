// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/StationSettings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "display/TextCodec.h"
#include "settings/FileAccess.h"
#include "settings/IniDocument.h"
#include "settings/IntegerConversion.h"
#include "settings/SettingsFile.h"

namespace lcdbench {
namespace {

// Loads and saves the station's settings as single keys of one section. Loading starts from the
// defaults and overrides the fields whose keys are present; saving compares the edited settings
// with those loaded earlier and sets just the keys that differ, inside the callback given to
// RewriteSettingsFile. Both directions ask TextValuesAreUtf8 about the document at hand before
// they convert Tester and Serial.
constexpr std::string_view kCommon = "COMMON";

std::string FromFile(std::string_view bytes, bool utf8) {
  return utf8 ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

// One line of the file, whatever was typed.
std::string ForFile(std::string_view text, bool utf8) {
  std::string value = utf8 ? std::string(text) : Utf8ToCp1252(text);
  for (char& ch : value) {
    // A line break would end the value early and leave the rest as a line of its own; "A\r\nB"
    // becomes "A", two spaces, "B".
    ch = ch == '\r' || ch == '\n' ? ' ' : ch;
  }
  return value;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

StationSettings LoadStationSettings(const std::filesystem::path& file) {
  // When the read yields nothing, an empty document stands in and the defaults remain.
  const IniDocument document(ReadWholeFile(file).value_or(std::string()));
  const bool utf8 = TextValuesAreUtf8(document);
  StationSettings settings;
  if (const auto value = document.Value(kCommon, "CHECKAFTERSEND")) {
    // Any nonzero number switches the check on, so "2" does too; a value that does not convert
    // counts as 0.
    settings.CheckAfterSend = ConvertInteger(*value).value_or(0) != 0;
  }
  if (const auto value = document.Value(kCommon, "LOGFOLDER")) {
    // Taken byte for byte, unlike the texts below: recoding a path could make it name another
    // folder.
    settings.LogFolder = std::string(*value);
  }
  if (const auto value = document.Value(kCommon, "TESTER")) {
    settings.Tester = FromFile(*value, utf8);
  }
  if (const auto value = document.Value(kCommon, "SERIAL")) {
    settings.Serial = FromFile(*value, utf8);
  }
  return settings;
}

void SaveStationSettings(const std::filesystem::path& file, const StationSettings& settings,
                         const StationSettings& loaded) {
  if (settings == loaded) {
    return;
  }
  RewriteSettingsFile(file, [&](IniDocument& document) {
    const bool utf8 = TextValuesAreUtf8(document);
    // Fields equal to their loaded value are not set, so what the document holds for them
    // survives.
    if (settings.CheckAfterSend != loaded.CheckAfterSend) {
      document.Set(kCommon, "CHECKAFTERSEND", settings.CheckAfterSend ? "1" : "0");
    }
    if (settings.LogFolder != loaded.LogFolder) {
      document.Set(kCommon, "LOGFOLDER", settings.LogFolder);
    }
    if (settings.Tester != loaded.Tester) {
      document.Set(kCommon, "TESTER", ForFile(settings.Tester, utf8));
    }
    if (settings.Serial != loaded.Serial) {
      document.Set(kCommon, "SERIAL", ForFile(settings.Serial, utf8));
    }
    return true;
  });
}

std::filesystem::path DefaultLogFolder(const std::string& dataHome, const std::string& home) {
  if (!dataHome.empty() && dataHome.front() == '/') {
    return std::filesystem::path(dataHome) / "lcdbench";
  }
  return std::filesystem::path(home) / ".local" / "share" / "lcdbench";
}

std::filesystem::path SystemLogFolder() {
  std::string home = Environment("HOME");
  if (home.empty()) {
    if (const passwd* user = ::getpwuid(::getuid())) {
      home = user->pw_dir;
    }
  }
  return DefaultLogFolder(Environment("XDG_DATA_HOME"), home);
}

}  // namespace lcdbench
