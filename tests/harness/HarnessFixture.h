// SPDX-License-Identifier: GPL-3.0-or-later
// A run of the built program against the fake kernel: a private folder for
// the fake's files and the settings, the link texts of the three devices,
// and what the display should hold when the program has restored it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bus/lpt/DisplayBus.h"
#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"
#include "display/TestPatterns.h"
#include "display/TextCodec.h"
#include "settings/Settings.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/harness/ProgramRun.h"

namespace lcdbench::harness {

// The wirings the fake devices have, as the program is told them.
inline constexpr const char* kI2cLink = "i2c:/dev/i2c-1:0x27:e2=P3";
inline constexpr const char* kGpio4Link = "gpio:gpiochip0:rs=0:e=1:e2=6:rw=7:d=2,3,4,5";
inline constexpr const char* kGpio8Link =
    "gpio:gpiochip0:rs=0:e=1:e2=6:rw=7:d=8,9,10,11,12,13,14,15";

// The fake's settings for a run over `port`: the devices wired as the link
// texts say, a system call costing `costNs`, the I2C bus at `i2cKhz`.
inline std::vector<std::string> FakeWiring(const std::string& port, int costNs = 0,
                                           int i2cKhz = 100) {
  std::vector<std::string> environment = {"LCDBENCH_FAKE_COST_NS=" + std::to_string(costNs),
                                          "LCDBENCH_FAKE_I2C_KHZ=" + std::to_string(i2cKhz),
                                          "LCDBENCH_FAKE_I2C=" + std::string(kI2cLink)};
  if (port.rfind("gpio:", 0) == 0) {
    environment.push_back("LCDBENCH_FAKE_GPIO=" + port);
  }
  return environment;
}

inline std::string Hex(const std::uint8_t* bytes, std::size_t count) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 0x0F];
  }
  return text;
}

// What a display restored after the self-test holds, as hex: both
// controllers' DDRAM with the profile's texts and CGRAM with the user
// characters of the settings file.
struct Restored {
  std::array<std::string, 2> Ddram;
  std::array<std::string, 2> Cgram;
};

inline Restored RestoredDisplay(const std::filesystem::path& settingsFile) {
  // The harness writes its settings in plain ASCII.
  const LoadedSettings settings = LoadSettings(settingsFile, &Utf8ToCp1252);
  FakeClock clock;
  SimulatedModule module(clock);
  DisplayBus bus(module, clock);
  bus.SetLoopsPerMs(1000);
  bus.Apply({.LptBidir = true});
  const DisplayChoices choices;
  const std::vector<std::string> lines(settings.Profile.Texts.begin(),
                                       settings.Profile.Texts.end());
  RestoreDisplay({bus, settings.Profile, choices, settings.UserChars}, lines);
  Restored restored;
  for (int c = 0; c < 2; ++c) {
    const Hd44780& lcd = module.Controller(c);
    restored.Ddram[c] = Hex(lcd.Ddram().data(), lcd.Ddram().size());
    restored.Cgram[c] = Hex(lcd.Cgram().data(), lcd.Cgram().size());
  }
  return restored;
}

// Read-back on, and user characters that the restore must bring back.
inline constexpr const char* kSettings =
    "[COMMON]\nLPTBIDIR=1\n[UserdefChars]\nCHAR0_ROW0=31\nCHAR0_ROW7=17\nCHAR3_ROW2=10\n"
    "CHAR7_ROW7=21\n";

class HarnessRun : public testing::Test {
 protected:
  HarnessRun() {
    char folder[] = "/tmp/lcdbench-harness-XXXXXX";
    root_ = ::mkdtemp(folder) != nullptr ? folder : "";
    settings_ = root_ + "/lcdbench.INI";
    WriteSettings(kSettings);
  }
  ~HarnessRun() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  void WriteSettings(const std::string& text) const { std::ofstream(settings_) << text; }

  // The program with `arguments` (the settings file added), the fake set by
  // `environment` ("LCDBENCH_FAKE_COST_NS=300", ...).
  ProgramRun Run(std::vector<std::string> arguments, std::vector<std::string> environment,
                 std::chrono::milliseconds limit = std::chrono::seconds(60)) const {
    arguments.insert(arguments.begin(), {"--settings", settings_});
    environment.push_back("LCDBENCH_FAKE_ROOT=" + root_);
    return RunProgram(arguments, environment, limit);
  }

  ModelReport Report(const ProgramRun& run) const { return ModelReport::Read(root_, run.Pid); }
  const std::string& SettingsFile() const { return settings_; }
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
  std::string settings_;
};

}  // namespace lcdbench::harness
