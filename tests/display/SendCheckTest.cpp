// SPDX-License-Identifier: GPL-3.0-or-later
// The check after sending on the simulated module: a healthy module reads
// back every character and user-character byte; a stuck data line is found
// in exactly the characters it garbles, by row and column; the cursor
// stands where the fields say afterwards.
#include <gtest/gtest.h>

#include <optional>

#include "bus/lpt/DisplayBus.h"
#include "display/SendCheck.h"
#include "sim/SimFaults.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

class SendCheckTest : public testing::Test {
 protected:
  SendCheckTest() {
    bus.SetLoopsPerMs(1000);
    bus.Apply({.LptBidir = true});
    for (int i = 0; i < 64; ++i) {
      userChars[i] = static_cast<std::uint8_t>(i % 32);
    }
    choices.CursorRow = 2;
    choices.CursorColumn = 5;
  }
  void Faults(const char* text) {
    SimFaultError error;
    module.SetFaults(ParseSimFaults(text, error).value());
  }
  DisplayContext Context() { return {bus, profile, choices, userChars}; }

  FakeClock clock;
  SimulatedModule module{clock};
  DisplayBus bus{module, clock};
  DisplayProfile profile = BuiltInProfile();
  DisplayChoices choices;
  UserCharSet userChars{};
  std::vector<std::string> lines{"Hallo Welt", "abcdefg", "#1 drei", "vier"};
};

TEST_F(SendCheckTest, HealthyModuleReadsBackEverything) {
  InitialiseDisplay(Context());
  SendText(Context(), lines);
  const SendCheck text = CheckSentText(Context(), lines);
  EXPECT_EQ(text.Checked, 27 * 4);
  EXPECT_TRUE(text.Wrong.empty());
  // The cursor is back at row 2, column 5: address 0x44 of controller 1.
  EXPECT_EQ(module.Controller(0).AddressCounter(), 0x44);
  const SendCheck chars = CheckUserChars(Context());
  EXPECT_EQ(chars.Checked, 2 * 64);
  EXPECT_TRUE(chars.Wrong.empty());
  EXPECT_EQ(module.Controller(0).AddressCounter(), 0x44);
  EXPECT_FALSE(module.Controller(0).AddressInCgram());
}

TEST_F(SendCheckTest, StuckLineIsFoundInEveryCharacterItGarbles) {
  Faults("d1=1");
  InitialiseDisplay(Context());
  SendText(Context(), lines);
  const SendCheck check = CheckSentText(Context(), lines);
  const std::vector<std::uint8_t> codes = SentTextCodes(profile, lines);
  std::vector<std::pair<int, int>> expected;
  for (std::size_t p = 0; p < codes.size(); ++p) {
    if ((codes[p] & 0x02) == 0) {
      expected.emplace_back(static_cast<int>(p) / 27 + 1, static_cast<int>(p) % 27 + 1);
    }
  }
  ASSERT_EQ(check.Wrong.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(std::make_pair(check.Wrong[i].Row, check.Wrong[i].Column), expected[i]);
    EXPECT_EQ(check.Wrong[i].Read, check.Wrong[i].Sent | 0x02);
  }
  // "Hallo": 'H' (0x48), 'a' (0x61) and 'l' (0x6C) have bit 1 clear, 'o' not.
  EXPECT_EQ(check.Wrong[0].Row, 1);
  EXPECT_EQ(check.Wrong[0].Column, 1);
  EXPECT_EQ(check.Wrong[0].Sent, 0x48);
  EXPECT_EQ(check.Wrong[0].Read, 0x4A);
  EXPECT_EQ(check.Wrong[1].Column, 2);
  EXPECT_EQ(check.Wrong[3].Column, 4);
  EXPECT_EQ(check.Wrong[4].Column, 6);  // the blank (0x20)
  // Row 3 and 4 belong to the second controller.
  EXPECT_EQ(check.Wrong.back().Controller, 1);
}

TEST_F(SendCheckTest, UserCharactersOfAControllerNotInUseAreNotRead) {
  profile.CharCtrl.fill(0);
  Faults("e2=none");
  InitialiseDisplay(Context());
  const SendCheck chars = CheckUserChars(Context());
  EXPECT_EQ(chars.Checked, 64);
  EXPECT_TRUE(chars.Wrong.empty());
  Faults("d3=0");
  UploadUserChars(Context());
  const SendCheck wrong = CheckUserChars(Context());
  ASSERT_FALSE(wrong.Wrong.empty());
  EXPECT_EQ(wrong.Wrong[0].Row, 1);  // character 1, row 0: 8, bit 3 set
  EXPECT_EQ(wrong.Wrong[0].Column, 0);
  EXPECT_EQ(wrong.Wrong[0].Sent, 0x08);
  EXPECT_EQ(wrong.Wrong[0].Read, 0x00);
}

TEST_F(SendCheckTest, SilentControllersAreSkipped) {
  InitialiseDisplay(Context());
  SendText(Context(), lines);
  EXPECT_EQ(CheckSentText(Context(), lines, 0x02).Checked, 27 * 2);
  EXPECT_EQ(CheckUserChars(Context(), 0x03).Checked, 0);
}

}  // namespace
}  // namespace lcdbench
