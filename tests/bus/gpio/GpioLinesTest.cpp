// SPDX-License-Identifier: GPL-3.0-or-later
// The GPIO link's calls over a recording chip: the lines requested at open,
// one byte in 4-bit and 8-bit wiring, and a read that releases the data
// lines before R/W lets the controller drive them (and takes them back only
// after R/W writes again).
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "bus/LinkSettings.h"
#include "bus/gpio/GpioLines.h"
#include "bus/gpio/GpioSystem.h"

namespace lcdbench {
namespace {

using Log = std::vector<std::string>;

// Every call as text ("set 7=1", "in 4", "out 4=0", "get 4"); reads answer
// from Levels by line, else 0.
class RecordingChip final : public GpioSystem {
 public:
  Log Calls;
  std::vector<int> Levels = std::vector<int>(32, 0);
  int FailRequestOf = -1;

  int OpenChip(const std::string& name) override {
    Calls.push_back("open " + name);
    return 0;
  }
  int RequestOutput(int line, int value) override {
    Calls.push_back("request " + std::to_string(line) + "=" + std::to_string(value));
    return line == FailRequestOf ? -EBUSY : 0;
  }
  int SetDirection(int line, bool output, int value) override {
    Calls.push_back(output ? "out " + std::to_string(line) + "=" + std::to_string(value)
                           : "in " + std::to_string(line));
    return 0;
  }
  int SetValue(int line, int value) override {
    Calls.push_back("set " + std::to_string(line) + "=" + std::to_string(value));
    return 0;
  }
  int GetValue(int line) override {
    Calls.push_back("get " + std::to_string(line));
    return Levels[static_cast<std::size_t>(line)];
  }
  void CloseChip() override { Calls.push_back("close"); }
};

GpioLinkSettings FourBit() {
  GpioLinkSettings settings;
  settings.Chip = "gpiochip0";
  settings.Rs = 20;
  settings.E = 21;
  settings.Rw = 22;
  settings.Data = {4, 5, 6, 7};  // D4-D7
  return settings;
}

TEST(GpioLines, OpenRequestsEveryWiredLineLow) {
  RecordingChip chip;
  GpioLines lines(chip, FourBit());
  ASSERT_TRUE(lines.Open());
  EXPECT_EQ(chip.Calls, (Log{"open gpiochip0", "request 4=0", "request 5=0", "request 6=0",
                             "request 7=0", "request 20=0", "request 21=0", "request 22=0"}));
}

TEST(GpioLines, FourBitByteIsTwoPulsesHighNibbleFirst) {
  RecordingChip chip;
  GpioLines lines(chip, FourBit());
  ASSERT_TRUE(lines.Open());
  chip.Calls.clear();
  lines.WriteByte(true, 0xA5, 0);
  // 0xA = D7 D5, then 0x5 = D6 D4; RS set before E rises.
  EXPECT_EQ(chip.Calls,
            (Log{"set 4=0", "set 5=1", "set 6=0", "set 7=1", "set 20=1", "set 21=1", "set 21=0",
                 "set 4=1", "set 5=0", "set 6=1", "set 7=0", "set 21=1", "set 21=0"}));
}

TEST(GpioLines, EightBitByteIsOnePulse) {
  RecordingChip chip;
  GpioLinkSettings settings = FourBit();
  settings.Data = {0, 1, 2, 3, 4, 5, 6, 7};
  GpioLines lines(chip, settings);
  ASSERT_TRUE(lines.Open());
  chip.Calls.clear();
  lines.WriteByte(false, 0x81, 0);
  EXPECT_EQ(chip.Calls, (Log{"set 0=1", "set 1=0", "set 2=0", "set 3=0", "set 4=0", "set 5=0",
                             "set 6=0", "set 7=1", "set 20=0", "set 21=1", "set 21=0"}));
}

TEST(GpioLines, ReadReleasesTheDataLinesBeforeReadingAndTakesThemBackAfterWriting) {
  RecordingChip chip;
  GpioLines lines(chip, FourBit());
  ASSERT_TRUE(lines.Open());
  chip.Calls.clear();
  chip.Levels[7] = 1;  // D7: busy, in both nibbles
  chip.Levels[4] = 1;
  EXPECT_EQ(lines.ReadByte(false, 0), 0x99);
  const Log read = {"in 4",     "in 5",  "in 6",  "in 7",  "set 20=0", "set 22=1",
                    "set 21=1", "get 4", "get 5", "get 6", "get 7",    "set 21=0",
                    "set 21=1", "get 4", "get 5", "get 6", "get 7",    "set 21=0"};
  EXPECT_EQ(chip.Calls, read);
  chip.Calls.clear();
  lines.WriteByte(false, 0x00, 0);
  // R/W back to writing before any data line drives again.
  ASSERT_GE(chip.Calls.size(), 5u);
  EXPECT_EQ(chip.Calls[0], "set 22=0");
  EXPECT_EQ(chip.Calls[1], "out 4=0");
  EXPECT_EQ(chip.Calls[4], "out 7=0");
}

TEST(GpioLines, LineHeldElsewhereClosesTheChip) {
  RecordingChip chip;
  chip.FailRequestOf = 21;
  GpioLines lines(chip, FourBit());
  EXPECT_FALSE(lines.Open());
  EXPECT_FALSE(lines.Started());
  EXPECT_EQ(chip.Calls.back(), "close");
}

}  // namespace
}  // namespace lcdbench
