// SPDX-License-Identifier: GPL-3.0-or-later
// The udev rule of the package, read by a small parser of its own: the
// udevadm of Debian 12 (systemd 252) has no "verify", and "test-builtin"
// runs udev's built-in commands, not rule files. The parser knows the rule
// syntax udev(7) gives (KEY{attribute}OP"value", comma-separated; match keys
// with == and !=, assignment keys with =, +=, -=, :=) and evaluates the
// rules for the devices that matter, as udev would for their events.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace lcdbench {
namespace {

const std::filesystem::path kRuleFile = LCDBENCH_SOURCE_DIR "/packaging/60-lcdbench.rules";

struct Pair {
  std::string Key;
  std::string Op;
  std::string Value;
};
using Rule = std::vector<Pair>;

struct Parsed {
  std::vector<Rule> Rules;
  std::string Error;  // empty when every line is a valid rule
};

// Keys that only match, keys that only assign, keys that do both.
const std::set<std::string> kMatchKeys = {
    "ACTION",  "DEVPATH", "KERNEL", "KERNELS", "SUBSYSTEM", "SUBSYSTEMS", "DRIVER",
    "DRIVERS", "ATTRS",   "TAGS",   "TEST",    "PROGRAM",   "RESULT",     "CONST"};
const std::set<std::string> kAssignKeys = {"OWNER", "GROUP",  "MODE",    "RUN",     "LABEL",
                                           "GOTO",  "IMPORT", "OPTIONS", "SECLABEL"};
const std::set<std::string> kBothKeys = {"NAME", "SYMLINK", "ATTR", "SYSCTL", "ENV", "TAG"};

bool IsMatch(const std::string& op) {
  return op == "==" || op == "!=";
}

// One rule line: its pairs, or why it is not a rule.
std::optional<Rule> ParseLine(const std::string& line, std::string& error) {
  static const std::regex pair(
      R"re(^[ \t]*([A-Z_]+)(\{[^}]+\})?[ \t]*(==|!=|\+=|-=|:=|=)[ \t]*"([^"]*)"[ \t]*(,|$))re");
  Rule rule;
  std::string rest = line;
  while (!rest.empty() && rest.find_first_not_of(" \t") != std::string::npos) {
    std::smatch m;
    if (!std::regex_search(rest, m, pair)) {
      error = "not KEY OP \"value\": " + rest;
      return std::nullopt;
    }
    const std::string key = m[1];
    const std::string op = m[3];
    if (!kMatchKeys.contains(key) && !kAssignKeys.contains(key) && !kBothKeys.contains(key)) {
      error = "unknown key " + key;
      return std::nullopt;
    }
    if (IsMatch(op) ? kAssignKeys.contains(key) : kMatchKeys.contains(key)) {
      error = key + " cannot take " + op;
      return std::nullopt;
    }
    rule.push_back({key + std::string(m[2]), op, m[4]});
    // The match points into `rest`: what is needed of it first.
    const bool comma = m[5] == ",";
    rest = m.suffix().str();
    if (comma && rest.find_first_not_of(" \t") == std::string::npos) {
      error = "a comma ends the line";
      return std::nullopt;
    }
  }
  int matches = 0;
  for (const Pair& p : rule) {
    matches += IsMatch(p.Op) ? 1 : 0;
    if (p.Key == "MODE" && !std::regex_match(p.Value, std::regex("0?[0-7]{3}"))) {
      error = "MODE is not an octal mode: " + p.Value;
      return std::nullopt;
    }
    if ((p.Key == "GROUP" || p.Key == "OWNER") &&
        !std::regex_match(p.Value, std::regex("[a-z_][a-z0-9_-]*"))) {
      error = p.Key + " is not a name: " + p.Value;
      return std::nullopt;
    }
  }
  if (matches == 0 || matches == static_cast<int>(rule.size())) {
    error = "a rule needs a match and an assignment: " + line;
    return std::nullopt;
  }
  return rule;
}

Parsed ParseRules(const std::string& text) {
  Parsed parsed;
  std::istringstream in(text);
  std::string line;
  std::string joined;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\\') {
      joined += line.substr(0, line.size() - 1);
      continue;
    }
    joined += line;
    const std::size_t first = joined.find_first_not_of(" \t");
    if (first != std::string::npos && joined[first] != '#') {
      std::string error;
      if (const std::optional<Rule> rule = ParseLine(joined, error)) {
        parsed.Rules.push_back(*rule);
      } else if (parsed.Error.empty()) {
        parsed.Error = "line " + std::to_string(number) + ": " + error;
      }
    }
    joined.clear();
  }
  return parsed;
}

// A udev pattern: shell glob, alternatives separated by "|".
bool Matches(const std::string& pattern, const std::string& value) {
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = pattern.find('|', start);
    const std::string alternative = pattern.substr(start, bar - start);
    if (::fnmatch(alternative.c_str(), value.c_str(), 0) == 0) {
      return true;
    }
    if (bar == std::string::npos) {
      return false;
    }
    start = bar + 1;
  }
}

struct Device {
  const char* Subsystem;
  const char* Kernel;
};

struct Access {
  std::string Group;
  std::string Mode;
  bool operator==(const Access&) const = default;
};

// The group and mode the rules give a device's node ("" where none does).
Access Evaluate(const std::vector<Rule>& rules, const Device& device) {
  Access access;
  for (const Rule& rule : rules) {
    bool all = true;
    for (const Pair& p : rule) {
      if (!IsMatch(p.Op)) {
        continue;
      }
      const std::string value = p.Key == "SUBSYSTEM" ? device.Subsystem
                                : p.Key == "KERNEL"  ? device.Kernel
                                                     : "";
      all = all && (Matches(p.Value, value) == (p.Op == "=="));
    }
    if (!all) {
      continue;
    }
    for (const Pair& p : rule) {
      if (p.Key == "GROUP") {
        access.Group = p.Value;
      } else if (p.Key == "MODE") {
        access.Mode = p.Value;
      }
    }
  }
  return access;
}

std::string RuleFile() {
  std::ifstream in(kRuleFile);
  EXPECT_TRUE(in) << kRuleFile;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(UdevRule, IsValidRuleSyntax) {
  const Parsed parsed = ParseRules(RuleFile());
  EXPECT_EQ(parsed.Error, "");
  EXPECT_EQ(parsed.Rules.size(), 2u);
}

struct DeviceCase {
  const char* name;
  Device device;
  Access expected;
};

void PrintTo(const DeviceCase& c, std::ostream* out) {
  *out << c.name;
}

class UdevRuleDevices : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(UdevRuleDevices, GiveTheNodeItsGroup) {
  const Parsed parsed = ParseRules(RuleFile());
  ASSERT_EQ(parsed.Error, "");
  EXPECT_EQ(Evaluate(parsed.Rules, GetParam().device), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UdevRuleDevices,
    ::testing::Values(DeviceCase{"I2cDev", {"i2c-dev", "i2c-1"}, {"i2c", "0660"}},
                      DeviceCase{"I2cDevTwoDigits", {"i2c-dev", "i2c-12"}, {"i2c", "0660"}},
                      DeviceCase{"GpioChip", {"gpio", "gpiochip0"}, {"gpio", "0660"}},
                      DeviceCase{"GpioChipTwoDigits", {"gpio", "gpiochip10"}, {"gpio", "0660"}},
                      // The adapter itself has no node; nor has a line exported in sysfs.
                      DeviceCase{"I2cAdapterUntouched", {"i2c", "i2c-1"}, {}},
                      DeviceCase{"SysfsGpioLineUntouched", {"gpio", "gpio17"}, {}},
                      DeviceCase{"ParallelPortLeftToUdev", {"parport", "parport0"}, {}},
                      DeviceCase{"SerialPortUntouched", {"tty", "ttyS0"}, {}}),
    [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

// The parser finds the mistakes that would make udev skip a rule.
TEST(UdevRuleParser, RefusesWhatUdevWouldNotTake) {
  for (const char* line : {
           R"(SUBSYSTEM=="i2c-dev", GROUP=="i2c", MODE="0660")",  // GROUP matched
           R"(SUBSYSTEM="i2c-dev", GROUP="i2c", MODE="0660")",    // SUBSYSTEM assigned
           R"(SUBSYSTEM=="i2c-dev", GRUOP="i2c")",                // no such key
           R"(SUBSYSTEM=="i2c-dev", GROUP="i2c, MODE="0660")",    // quote missing
           R"(SUBSYSTEM=="i2c-dev" GROUP="i2c")",                 // comma missing
           R"(SUBSYSTEM=="i2c-dev", GROUP="i2c",)",               // comma too many
           R"(SUBSYSTEM=="i2c-dev", MODE="rw-rw----")",           // mode not octal
           R"(SUBSYSTEM=="i2c-dev", KERNEL=="i2c-[0-9]*")",       // nothing assigned
           R"(GROUP="i2c", MODE="0660")",                         // nothing matched
       }) {
    EXPECT_NE(ParseRules(line).Error, "") << line;
  }
  const Parsed continued = ParseRules("SUBSYSTEM==\"gpio\", \\\n  GROUP=\"gpio\"\n# note\n\n");
  EXPECT_EQ(continued.Error, "");
  EXPECT_EQ(continued.Rules.size(), 1u);
}

TEST(UdevRuleParser, AlternativesAndGlobsMatchAsUdevMatchesThem) {
  EXPECT_TRUE(Matches("i2c-[0-9]*", "i2c-3"));
  EXPECT_FALSE(Matches("i2c-[0-9]*", "i2c-x"));
  EXPECT_TRUE(Matches("add|change", "change"));
  EXPECT_FALSE(Matches("add|change", "remove"));
}

}  // namespace
}  // namespace lcdbench
