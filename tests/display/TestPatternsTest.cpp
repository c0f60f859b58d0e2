// SPDX-License-Identifier: GPL-3.0-or-later
// The test patterns: their codes for the 27x4 two-controller module and a
// one-controller 20x4 module, and what the simulated module holds after each
// is shown and after the display is restored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bus/lpt/DisplayBus.h"
#include "display/ModuleLayouts.h"
#include "display/TestPatterns.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

// The usual 20x4 module on one controller: rows at 0x00, 0x40, 0x14, 0x54.
DisplayProfile OneControllerProfile() {
  DisplayProfile profile = BuiltInProfile();
  profile.DisplayType = "20x4";
  // Replaces the two-controller tables: row 3, which begins at position 40, now starts at 0x14 on
  // controller 0.
  ApplyModuleLayout(ModuleLayout::L20x4, profile);
  return profile;
}

// Rows count from 0 here. The codes must hold at least (row + 1) * width entries, since the
// iterators are not checked; hence the size assertions before the first use in the tests below.
std::string Row(const std::vector<std::uint8_t>& codes, int width, int row) {
  return std::string(codes.begin() + row * width, codes.begin() + (row + 1) * width);
}

// Each row has its own set of ten characters, repeated along the row. A character therefore names
// the row by its set and the column by its place in the set, up to a multiple of ten.
TEST(PositionPattern, NamesRowAndColumnOnTheBuiltInModule) {
  const std::vector<std::uint8_t> codes = PositionCodes(BuiltInProfile());
  ASSERT_EQ(codes.size(), 108u);
  EXPECT_EQ(Row(codes, 27, 0), "123456789012345678901234567");
  EXPECT_EQ(Row(codes, 27, 1), "ABCDEFGHIJABCDEFGHIJABCDEFG");
  EXPECT_EQ(Row(codes, 27, 2), "KLMNOPQRSTKLMNOPQRSTKLMNOPQ");
  EXPECT_EQ(Row(codes, 27, 3), "abcdefghijabcdefghijabcdefg");
}

TEST(PositionPattern, OneControllerModuleAndRowsPastTheFifth) {
  const DisplayProfile profile = OneControllerProfile();
  // Makes sure the layout really is the one-controller map before anything is concluded from its
  // codes.
  ASSERT_EQ(profile.CharAdr[40], 0x14);  // row 3 of the usual map
  ASSERT_EQ(profile.CharCtrl[79], 0);
  const std::vector<std::uint8_t> codes = PositionCodes(profile);
  ASSERT_EQ(codes.size(), 80u);
  EXPECT_EQ(Row(codes, 20, 0), "12345678901234567890");
  EXPECT_EQ(Row(codes, 20, 3), "abcdefghijabcdefghij");

  DisplayProfile eightRows = OneControllerProfile();
  // 20 * 8 is exactly the 160 positions the tables hold.
  eightRows.TxtResY = 8;
  const std::vector<std::uint8_t> tall = PositionCodes(eightRows);
  EXPECT_EQ(Row(tall, 20, 4), "klmnopqrstklmnopqrst");
  // There are five sets of characters, so the sixth row starts over with the digits.
  EXPECT_EQ(Row(tall, 20, 5), Row(tall, 20, 0));
}

TEST(CharacterSetPattern, PagesCoverEveryCodeOnce) {
  struct Case {
    DisplayProfile profile;
    int pages;
    int lastFirstCode;
  };
  // 27 * 4 = 108 codes a page make 3 pages, the last from 2 * 108 = 216; 20 * 4 = 80 make 4, the
  // last from 3 * 80 = 240.
  const Case cases[] = {{BuiltInProfile(), 3, 216}, {OneControllerProfile(), 4, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile.DisplayType);
    ASSERT_EQ(CharacterSetPages(c.profile), c.pages);
    EXPECT_EQ(CharacterSetFirstCode(c.profile, c.pages - 1), c.lastFirstCode);
    std::vector<int> seen(256, 0);
    for (int page = 0; page < c.pages; ++page) {
      const std::vector<std::uint8_t> codes = CharacterSetCodes(c.profile, page);
      for (std::size_t p = 0; p < codes.size(); ++p) {
        // The last page runs past code 255: 40 codes and 68 blanks on the larger module, 16 and 64
        // on the smaller. The filler blanks are not counted, or 0x20 would be seen more than once.
        if (CharacterSetFirstCode(c.profile, page) + static_cast<int>(p) < 256) {
          ++seen[codes[p]];
        } else {
          EXPECT_EQ(codes[p], 0x20) << "page " << page << " position " << p;
        }
      }
    }
    EXPECT_EQ(seen, std::vector<int>(256, 1));
  }
}

// No columns means no positions and no pages, and 40 * 8 = 320 is held to the 160 table entries.
TEST(PatternPositions, EmptyAndOversizedProfiles) {
  DisplayProfile profile = BuiltInProfile();
  profile.TxtResX = 0;
  EXPECT_TRUE(AllDotsOnCodes(profile).empty());
  EXPECT_EQ(CharacterSetPages(profile), 0);
  profile.TxtResX = 40;
  profile.TxtResY = 8;
  EXPECT_EQ(AllDotsOnCodes(profile).size(), 160u);
}

TEST(CheckerboardPattern, TwoInverseCharactersAlternateLikeABoard) {
  UserCharSet user{};
  user.fill(0x11);
  const UserCharSet chars = CheckerboardChars(user);
  for (int row = 0; row < 8; ++row) {
    // An XOR of 0x1F means that all five dots of the row differ. Character 0 is compared with
    // character 1, then each row with the one above it, so the dots alternate in both directions.
    EXPECT_EQ(chars[row] ^ chars[8 + row], 0x1F) << "row " << row;
    if (row > 0) {
      EXPECT_EQ(chars[row] ^ chars[row - 1], 0x1F) << "row " << row;
    }
  }
  // The other six characters are the user's.
  EXPECT_EQ(std::vector<std::uint8_t>(chars.begin() + 16, chars.end()),
            std::vector<std::uint8_t>(48, 0x11));

  const std::vector<std::uint8_t> codes = CheckerboardCodes(BuiltInProfile());
  EXPECT_EQ(codes[0], kCheckerboardChar);
  EXPECT_EQ(codes[1], kInverseCheckerboardChar);
  EXPECT_EQ(codes[27], kInverseCheckerboardChar);  // row 2 starts the other way
  EXPECT_EQ(codes[28], kCheckerboardChar);
}

// Patterns shown on the simulated module through the bus.
class PatternOnModule : public testing::TestWithParam<bool> {
 protected:
  // The user characters are filled in before InitialiseDisplay, which loads them into the module.
  // i % 32 keeps each byte within the five dots of a character row.
  PatternOnModule() {
    bus.SetLoopsPerMs(1000);
    bus.Apply({.LptBidir = true});
    for (int i = 0; i < 64; ++i) {
      userChars[i] = static_cast<std::uint8_t>(i % 32);
    }
    InitialiseDisplay(Context());
  }

  // Built anew for each call, so a test can change the profile between two calls and the next one
  // works with the new geometry.
  DisplayContext Context() { return {bus, profile, choices, userChars}; }

  // The codes the module holds at the profile's positions.
  std::vector<std::uint8_t> Shown() const {
    std::vector<std::uint8_t> codes;
    for (int p = 0; p < PatternPositions(profile); ++p) {
      // Reads the module's memory directly instead of over the bus, so looking at the result
      // doesn't disturb the controllers.
      const Hd44780& controller = module.Controller(profile.CharCtrl[p]);
      codes.push_back(controller.Ddram()[controller.DdramIndex(profile.CharAdr[p])]);
    }
    return codes;
  }

  // Members are initialised in this order: the module needs the clock, and the bus needs both.
  FakeClock clock;
  SimulatedModule module{clock};
  DisplayBus bus{module, clock};
  DisplayProfile profile = GetParam() ? BuiltInProfile() : OneControllerProfile();
  DisplayChoices choices;
  UserCharSet userChars{};
};

TEST_P(PatternOnModule, EachPatternLandsAtTheProfilePositions) {
  // Pages count from 0, and page 2 exists for both profiles. The patterns follow one another on
  // the same module, so a position left unwritten would still show the previous one.
  const struct {
    TestPattern pattern;
    int page;
  } cases[] = {{TestPattern::AllDotsOn, 0},
               {TestPattern::Checkerboard, 0},
               {TestPattern::Positions, 0},
               {TestPattern::CharacterSet, 0},
               {TestPattern::CharacterSet, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pattern));
    ShowTestPattern(Context(), c.pattern, c.page);
    EXPECT_EQ(Shown(), PatternCodes(profile, c.pattern, c.page));
    EXPECT_EQ(module.Controller(0).LostBytes(), 0);
  }
}

TEST_P(PatternOnModule, CheckerboardLoadsItsCharactersAndRestoreBringsTheUsersBack) {
  ShowTestPattern(Context(), TestPattern::Checkerboard);
  const UserCharSet board = CheckerboardChars(userChars);
  // Both controllers are checked for either profile: the characters are loaded into the second one
  // even when no position of the profile uses it.
  for (int c = 0; c < 2; ++c) {
    const auto& cgram = module.Controller(c).Cgram();
    EXPECT_TRUE(std::equal(board.begin(), board.end(), cgram.begin())) << "controller " << c;
  }

  RestoreDisplay(Context(), {"Hallo", "Welt"});
  for (int c = 0; c < 2; ++c) {
    const auto& cgram = module.Controller(c).Cgram();
    EXPECT_TRUE(std::equal(userChars.begin(), userChars.end(), cgram.begin()))
        << "controller " << c;
  }
  const std::vector<std::uint8_t> shown = Shown();
  const auto width = static_cast<std::size_t>(profile.TxtResX);
  // Each line is padded to the full width and the two rows without a line are blank, so nothing of
  // the checkerboard remains.
  std::string expected = "Hallo" + std::string(width - 5, ' ') + "Welt" +
                         std::string(width - 4, ' ') + std::string(2 * width, ' ');
  EXPECT_EQ(std::string(shown.begin(), shown.end()), expected);
}

// The character set shows codes 0-15 as the user's characters, also right
// after the checkerboard, which put its own into CGRAM; its other pages
// load nothing.
TEST_P(PatternOnModule, TheCharacterSetShowsTheUsersCharactersAfterTheCheckerboard) {
  // True only if both controllers hold the user's eight characters in full.
  const auto userCharsLoaded = [this] {
    for (int c = 0; c < 2; ++c) {
      const auto& cgram = module.Controller(c).Cgram();
      if (!std::equal(userChars.begin(), userChars.end(), cgram.begin())) {
        return false;
      }
    }
    return true;
  };
  ShowTestPattern(Context(), TestPattern::Checkerboard);
  // Without this the later checks would prove nothing, since the user's characters might never
  // have been replaced.
  ASSERT_FALSE(userCharsLoaded());
  // The second page starts at code 108 or 80, depending on the profile.
  ShowTestPattern(Context(), TestPattern::CharacterSet, 1);
  EXPECT_FALSE(userCharsLoaded()) << "page 2 has no code below 16";
  ShowTestPattern(Context(), TestPattern::CharacterSet, 0);
  EXPECT_TRUE(userCharsLoaded());
  EXPECT_EQ(Shown(), PatternCodes(profile, TestPattern::CharacterSet, 0));

  // Eight positions a page: codes 8-15, the same characters, on page 2.
  profile.TxtResX = 8;
  profile.TxtResY = 1;
  // Shown again to put the checkerboard's characters back into CGRAM; otherwise the check below
  // would pass on the load made by the earlier page 0.
  ShowTestPattern(Context(), TestPattern::Checkerboard);
  ShowTestPattern(Context(), TestPattern::CharacterSet, 1);
  EXPECT_TRUE(userCharsLoaded());
  EXPECT_EQ(Shown(), PatternCodes(profile, TestPattern::CharacterSet, 1));
}

INSTANTIATE_TEST_SUITE_P(Profiles, PatternOnModule, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "BuiltIn27x4" : "OneController20x4";
                         });

}  // namespace
}  // namespace lcdbench
