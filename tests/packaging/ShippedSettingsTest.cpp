// SPDX-License-Identifier: GPL-3.0-or-later
// /etc/lcdbench/lcdbench.INI as the package ships it: every user's first
// settings file is a copy. It holds the built-in defaults, commented out, so
// that as shipped it changes nothing and a workshop only has to remove a
// semicolon to set a value for everybody.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "display/DisplayProfile.h"
#include "display/TextCodec.h"
#include "settings/DisplayTypeSection.h"
#include "settings/LinkSettingsFile.h"
#include "settings/Settings.h"
#include "tests/settings/TempFolder.h"

namespace lcdbench {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

const std::filesystem::path kShipped = LCDBENCH_SOURCE_DIR "/packaging/lcdbench.INI";

// The file with the semicolon taken from every commented section header and
// key line; explanations stay comments.
std::string Uncommented(const std::string& text) {
  static const std::regex line(R"(^; (\[[^\]]+\]|[A-Za-z0-9_]+=.*)$)");
  std::istringstream in(text);
  std::string out;
  std::string current;
  while (std::getline(in, current)) {
    std::smatch m;
    out += (std::regex_match(current, m, line) ? std::string(m[1]) : current) + "\n";
  }
  return out;
}

// section -> key -> value, sections and keys as written.
using Values = std::map<std::string, std::map<std::string, std::string>>;

Values ValuesOf(const std::string& text) {
  Values values;
  std::istringstream in(text);
  std::string line;
  std::string section;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') {
      continue;
    }
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      values[section];
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) {
      values[section][line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return values;
}

// What the program itself writes for the built-in defaults: the port and
// user characters, both other links' keys, the parallel port as the link,
// and the built-in display type.
Values ProgramDefaults() {
  TempFolder folder;
  const std::filesystem::path file = folder / "defaults.INI";
  SaveSettings(file, PortSettings{}, UserCharSet{});
  for (const LinkKind kind : {LinkKind::I2c, LinkKind::Gpio, LinkKind::ParallelPort}) {
    LinkSettings link;
    link.Kind = kind;
    SaveLinkSettings(file, link);
  }
  SaveDisplayType(file, BuiltInProfile(), "", &Utf8ToCp1252);
  Values values = ValuesOf(ReadBytes(file));
  // Read, never written by the program.
  values["COMMON"]["DISPLAYTYPE"] = kBuiltInDisplayType;
  return values;
}

TEST(ShippedSettings, AsShippedChangeNothing) {
  TempFolder folder;
  const std::filesystem::path none = folder / "none.INI";
  const LoadedSettings shipped = LoadSettings(kShipped, &Utf8ToCp1252);
  const LoadedSettings defaults = LoadSettings(none, &Utf8ToCp1252);
  EXPECT_EQ(shipped.Port, defaults.Port);
  EXPECT_EQ(shipped.UserChars, defaults.UserChars);
  EXPECT_TRUE(shipped.DisplayTypes.empty()) << "a display type the user did not ask for";
  EXPECT_EQ(shipped.Profile.DisplayType, defaults.Profile.DisplayType);
  EXPECT_EQ(LoadLinkSettings(kShipped).Settings.Kind, LinkKind::ParallelPort);
  EXPECT_FALSE(SettingsReadProblem(kShipped));
}

TEST(ShippedSettings, UncommentedAreTheBuiltInDefaultsKeyForKey) {
  const Values shipped = ValuesOf(Uncommented(ReadBytes(kShipped)));
  const Values program = ProgramDefaults();
  for (const auto& [section, keys] : program) {
    for (const auto& [key, value] : keys) {
      const auto found = shipped.find(section);
      ASSERT_NE(found, shipped.end()) << "packaging/lcdbench.INI lacks [" << section << "]";
      const auto shippedKey = found->second.find(key);
      if (shippedKey == found->second.end()) {
        ADD_FAILURE() << "packaging/lcdbench.INI lacks [" << section << "] " << key << "=" << value
                      << " (add it there, commented out)";
      } else {
        EXPECT_EQ(shippedKey->second, value) << "[" << section << "] " << key;
      }
    }
  }
  for (const auto& [section, keys] : shipped) {
    for (const auto& [key, value] : keys) {
      EXPECT_TRUE(program.contains(section) && program.at(section).contains(key))
          << "[" << section << "] " << key << " is no key of the program";
    }
  }
}

// Uncommented whole, the file is a valid settings file whose one display
// type is the built-in one.
TEST(ShippedSettings, UncommentedReadAsTheBuiltInProfile) {
  TempFolder folder;
  const std::filesystem::path file = folder / "lcdbench.INI";
  WriteBytes(file, Uncommented(ReadBytes(kShipped)));
  const LoadedSettings loaded = LoadSettings(file, &Utf8ToCp1252);
  EXPECT_EQ(loaded.DisplayTypes, std::vector<std::string>{kBuiltInDisplayType});
  const DisplayProfile builtIn = BuiltInProfile();
  EXPECT_EQ(loaded.Profile.TxtResX, builtIn.TxtResX);
  EXPECT_EQ(loaded.Profile.TxtResY, builtIn.TxtResY);
  EXPECT_EQ(loaded.Profile.CharAdr, builtIn.CharAdr);
  EXPECT_EQ(loaded.Profile.CharCtrl, builtIn.CharCtrl);
  EXPECT_EQ(loaded.Profile.Texts, builtIn.Texts);
}

}  // namespace
}  // namespace lcdbench
