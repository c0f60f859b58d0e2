// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian source package (debian/) holds together: what it installs, what
// it depends on, its copyright file and the one lintian override it has.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/settings/TempFolder.h"

namespace lcdbench {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

const fs::path kSource = LCDBENCH_SOURCE_DIR;

// The fields of one deb822 paragraph, continuation lines joined by "\n".
using Paragraph = std::map<std::string, std::string>;

std::vector<Paragraph> Paragraphs(const std::string& text) {
  std::vector<Paragraph> paragraphs(1);
  std::istringstream in(text);
  std::string line;
  std::string field;
  while (std::getline(in, line)) {
    if (line.empty()) {
      if (!paragraphs.back().empty()) {
        paragraphs.emplace_back();
      }
      continue;
    }
    if (line[0] == '#') {
      continue;
    }
    if (line[0] == ' ' || line[0] == '\t') {
      paragraphs.back()[field] += "\n" + line.substr(1);
      continue;
    }
    const std::size_t colon = line.find(':');
    field = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    paragraphs.back()[field] = value;
  }
  if (paragraphs.back().empty()) {
    paragraphs.pop_back();
  }
  return paragraphs;
}

// The package names of a relationship field, in order.
std::vector<std::string> Names(const std::string& field) {
  std::vector<std::string> names;
  static const std::regex name(R"((?:^|,)\s*([a-z0-9][a-z0-9+.-]+))");
  for (auto it = std::sregex_iterator(field.begin(), field.end(), name);
       it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(DebianFolder, InstallsTheRuleAndTheSettingsForEveryUser) {
  const std::string install = ReadBytes(kSource / "debian" / "lcdbench.install");
  EXPECT_NE(install.find("packaging/60-lcdbench.rules usr/lib/udev/rules.d/\n"), std::string::npos)
      << install;
  // Under /etc it is a conffile: an upgrade keeps the workshop's edits.
  EXPECT_NE(install.find("packaging/lcdbench.INI etc/lcdbench/\n"), std::string::npos) << install;
  for (const char* file : {"packaging/60-lcdbench.rules", "packaging/lcdbench.INI"}) {
    EXPECT_TRUE(fs::is_regular_file(kSource / file)) << file;
  }
  // The notices of what is compiled into the program go with it.
  EXPECT_EQ(ReadBytes(kSource / "debian" / "lcdbench.docs"), "README.md\nTHIRD_PARTY_NOTICES.md\n");
}

TEST(DebianFolder, ControlNamesWhatTheProgramAndItsBuildNeed) {
  const std::vector<Paragraph> control = Paragraphs(ReadBytes(kSource / "debian" / "control"));
  ASSERT_EQ(control.size(), 2u);
  const std::string build = control[0].at("Build-Depends");
  EXPECT_NE(build.find("debhelper-compat (= 13)"), std::string::npos);
  // The GPIO link speaks the libgpiod 1.x API.
  EXPECT_NE(build.find("libgpiod-dev (>= 1.5)"), std::string::npos);
  EXPECT_NE(build.find("libgpiod-dev (<< 2)"), std::string::npos);
  for (const char* test : {"libgtest-dev <!nocheck>", "libgmock-dev <!nocheck>"}) {
    EXPECT_NE(build.find(test), std::string::npos) << test;
  }
  const Paragraph& binary = control[1];
  EXPECT_EQ(binary.at("Package"), "lcdbench");
  // addgroup in postinst.
  EXPECT_TRUE(Has(Names(binary.at("Depends")), "adduser"));
  EXPECT_TRUE(Has(Names(binary.at("Recommends")), "i2c-tools"));
}

// The overrides silence lintian about the placeholder address only, and
// only while the address is that placeholder.
TEST(DebianFolder, TheOnlyLintianOverridesAreForThePlaceholderAddress) {
  const std::vector<Paragraph> control = Paragraphs(ReadBytes(kSource / "debian" / "control"));
  const bool placeholder = control.at(0).at("Maintainer").ends_with("@localhost>");
  int tags = 0;
  for (const char* name : {"lcdbench.lintian-overrides", "source/lintian-overrides"}) {
    const fs::path overrides = kSource / "debian" / name;
    ASSERT_EQ(fs::exists(overrides), placeholder)
        << "with a real maintainer address, delete " << overrides;
    if (!placeholder) {
      continue;
    }
    std::istringstream in(ReadBytes(overrides));
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') {
        continue;
      }
      ++tags;
      EXPECT_TRUE(std::regex_match(
          line,
          std::regex(
              R"(lcdbench( source)?: bogus-mail-host(-in-debian-changelog)? .*@localhost.*)")))
          << name << ": " << line;
    }
  }
  if (placeholder) {
    EXPECT_EQ(tags, 3);
    EXPECT_NE(ReadBytes(kSource / "debian" / "changelog").find("<lcdbench@localhost>"),
              std::string::npos);
  }
}

// DEP-5: every file under a licence, every licence named once with its text,
// the character table's MIT licence as the third-party notices give it.
TEST(DebianFolder, CopyrightIsMachineReadable) {
  const std::vector<Paragraph> copyright = Paragraphs(ReadBytes(kSource / "debian" / "copyright"));
  ASSERT_FALSE(copyright.empty());
  EXPECT_EQ(copyright[0].at("Format"),
            "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
  std::map<std::string, std::string> texts;  // standalone License paragraphs
  std::map<std::string, std::string> files;  // Files pattern -> licence
  for (std::size_t i = 1; i < copyright.size(); ++i) {
    const Paragraph& p = copyright[i];
    const std::string licence = p.at("License");
    const std::string name = licence.substr(0, licence.find('\n'));
    if (p.contains("Files")) {
      EXPECT_TRUE(p.contains("Copyright")) << p.at("Files");
      files[p.at("Files")] = name;
    } else {
      EXPECT_TRUE(texts.emplace(name, licence.substr(licence.find('\n') + 1)).second) << name;
    }
  }
  EXPECT_EQ(files.at("*"), "GPL-3.0-or-later");
  EXPECT_EQ(files.at("sim/data/hd44780-a00.txt"), "Expat");
  for (const auto& [pattern, licence] : files) {
    EXPECT_TRUE(texts.contains(licence)) << licence << " has no text";
  }
  for (const auto& [pattern, licence] : files) {
    if (pattern != "*") {
      EXPECT_TRUE(fs::exists(kSource / pattern)) << pattern;
    }
  }
  EXPECT_NE(texts.at("GPL-3.0-or-later").find("/usr/share/common-licenses/GPL-3"),
            std::string::npos);

  // The same words as THIRD_PARTY_NOTICES.md, line for line (" ." for a
  // blank line).
  const std::string notices = ReadBytes(kSource / "THIRD_PARTY_NOTICES.md");
  const std::size_t from = notices.find("Permission is hereby granted");
  const std::size_t to = notices.find("THE SOFTWARE.", notices.find("DEALINGS IN"));
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::string expected = notices.substr(from, to + 13 - from);
  for (std::size_t at = expected.find("\n\n"); at != std::string::npos;
       at = expected.find("\n\n", at)) {
    expected.replace(at, 2, "\n.\n");
  }
  EXPECT_EQ(texts.at("Expat"), expected);
  EXPECT_NE(notices.find("Copyright (c) 2020 Uri Shaked"), std::string::npos);
  for (std::size_t i = 1; i < copyright.size(); ++i) {
    if (copyright[i].contains("Files") && copyright[i].at("Files") == "sim/data/hd44780-a00.txt") {
      EXPECT_EQ(copyright[i].at("Copyright"), "2020 Uri Shaked");
    }
  }
}

}  // namespace
}  // namespace lcdbench
