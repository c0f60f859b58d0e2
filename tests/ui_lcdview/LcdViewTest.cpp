// SPDX-License-Identifier: GPL-3.0-or-later
// The glass: a few dots of known states checked in the grabbed image.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <chrono>
#include <ostream>
#include <string>

#include "bus/lpt/DisplayBus.h"
#include "tests/fixtures/FakeClock.h"
#include "ui/LcdView.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// The 27x4 module with two controllers: rows 1-2 on controller 0, rows 3-4
// on controller 1, each line from address 0 and 64.
DisplayProfile TwoControllerProfile() {
  DisplayProfile profile;
  profile.DisplayType = "Test 27x4";
  profile.TxtResX = 27;
  profile.TxtResY = 4;
  profile.DispInit = 0x38;
  // Positions count through the glass row by row. Position 83, for instance, is row 83 / 27 = 3,
  // so controller 3 / 2 = 1 and address (3 % 2) * 64 + 83 % 27 = 66. The tests work out their
  // positions from this mapping.
  for (int p = 0; p < 108; ++p) {
    const int row = p / 27;
    profile.CharCtrl[p] = static_cast<std::uint8_t>(row / 2);
    profile.CharAdr[p] = static_cast<std::uint8_t>((row % 2) * 64 + p % 27);
  }
  return profile;
}

class LcdViewTest : public testing::Test {
 protected:
  LcdViewTest() {
    clock.Step = 0ns;
    view.SetProfile(TwoControllerProfile());
    view.resize(800, 260);
    // An HD44780 powers up with its display off, so both controllers are switched on here, without
    // cursor or blink (0x0C). A test that wants a cursor sends its own display command later.
    for (std::uint8_t ctrl : {0, 1}) {
      Command(0x38, ctrl);
      Command(0x0C, ctrl);
    }
  }

  // The 2 ms outlast the slowest HD44780 instructions, clear and home at about 1.5 ms. A byte that
  // meets a busy controller is lost, so a shorter step could drop the next one.
  void Command(std::uint8_t value, std::uint8_t ctrl) {
    bus.PutCommand(value, ctrl);
    clock.Advance(2ms);
  }
  // Without calibration the bus does not wait; the clock is moved instead.
  void Data(std::uint8_t value, std::uint8_t ctrl) {
    bus.SendData(value, ctrl);
    clock.Advance(2ms);
  }
  // Each call paints the widget afresh, so the image shows what the commands before it did to the
  // module.
  QColor DotColour(int position, int row, int column) {
    const QRect dot = view.DotRect(position, row, column);
    EXPECT_FALSE(dot.isEmpty());
    return view.grab().toImage().pixelColor(dot.center());
  }
  // A colour that is neither of the two fails the test, so a sample from a gap or the background
  // cannot pass as an unlit dot.
  bool Lit(int position, int row, int column) {
    const QColor colour = DotColour(position, row, column);
    EXPECT_TRUE(colour == LcdView::LitDotColour() || colour == LcdView::UnlitDotColour())
        << colour.name().toStdString();
    return colour == LcdView::LitDotColour();
  }

  // The order matters: the module is built on the clock, the bus on both and the view on the
  // module, and they are destroyed in reverse.
  FakeClock clock;
  SimulatedModule module{clock};
  DisplayBus bus{module, clock};
  LcdView view{module};
};

TEST_F(LcdViewTest, CharacterFromRom) {
  Command(0x80, 0);
  Data('A', 0);  // rows 0E 11 11 11 1F 11 11 00
  // Bit 4 of a pattern byte is the left column. Row 0 is 0E, binary 01110, so column 0 is dark and
  // column 1 lit; row 1 is 11, binary 10001, so column 0 is lit and column 2 dark.
  EXPECT_FALSE(Lit(0, 0, 0));
  EXPECT_TRUE(Lit(0, 0, 1));
  EXPECT_TRUE(Lit(0, 1, 0));
  EXPECT_FALSE(Lit(0, 1, 2));
  EXPECT_TRUE(Lit(0, 4, 4));
  EXPECT_FALSE(Lit(0, 7, 0));
  EXPECT_FALSE(Lit(1, 4, 4));  // a blank
}

TEST_F(LcdViewTest, UserCharacterFromCgramOnSecondController) {
  // Each character takes eight bytes of CGRAM, so 0x40 + 8 is the top row of character 1. The
  // counter moves on after each byte, which puts 0xE4 into the second row.
  Command(0x48, 1);  // character 1
  Data(0x11, 1);
  Data(0xE4, 1);  // bits 7-5 are not shown: 0x04
  Command(0x80 + 64 + 2, 1);
  Data(0x01, 1);  // row 4, column 3
  // For codes 0 to 15 the HD44780 ignores bit 3, so 0x09 picks the same pattern as 0x01.
  Data(0x09, 1);  // the same character again
  const int p = 3 * 27 + 2;
  EXPECT_TRUE(Lit(p, 0, 0));
  EXPECT_FALSE(Lit(p, 0, 1));
  EXPECT_TRUE(Lit(p, 0, 4));
  EXPECT_FALSE(Lit(p, 1, 0));
  EXPECT_TRUE(Lit(p, 1, 2));
  EXPECT_TRUE(Lit(p + 1, 0, 4));
  EXPECT_FALSE(Lit(p - 27, 0, 0));  // row 3, column 3 is blank
}

TEST_F(LcdViewTest, UnderlineCursorLightsTheEighthRow) {
  Command(0x0E, 0);
  Command(0x80 + 64 + 3, 0);  // row 2, column 4
  const int p = 27 + 3;
  for (int column = 0; column < 5; ++column) {
    EXPECT_TRUE(Lit(p, 7, column)) << column;
  }
  EXPECT_FALSE(Lit(p, 6, 0));
  EXPECT_FALSE(Lit(p + 1, 7, 0));
  EXPECT_FALSE(Lit(3, 7, 0));        // same column, other line
  // Position 84 has address 67 as well, but on controller 1, whose cursor is still off.
  EXPECT_FALSE(Lit(54 + 30, 7, 0));  // the other controller shows no cursor
}

TEST_F(LcdViewTest, CursorWithTheCounterInCgramStandsAtTheEqualDdramAddress) {
  Command(0x0F, 1);         // cursor and blink on
  Command(0x40 + 0x05, 1);  // CGRAM address 5
  Data(0x1F, 1);            // the counter moves on to 6
  ASSERT_TRUE(module.Controller(1).AddressInCgram());
  const int p = 2 * 27 + 6;  // row 3, column 7: DDRAM address 6 of controller 1
  // In this phase only the underline is left; in the other the block fills the cell, so dot (0, 0)
  // tells them apart.
  view.SetBlinkPhase(false);
  for (int column = 0; column < 5; ++column) {
    EXPECT_TRUE(Lit(p, 7, column)) << column;
  }
  EXPECT_FALSE(Lit(p, 0, 0));
  view.SetBlinkPhase(true);
  EXPECT_TRUE(Lit(p, 0, 0));
  EXPECT_FALSE(Lit(p - 1, 7, 0));
  EXPECT_FALSE(Lit(6, 7, 0)) << "controller 0 shows no cursor";
}

TEST_F(LcdViewTest, BlinkingBlockAlternatesWithCharacter) {
  Command(0x80, 0);
  Data('A', 0);
  Command(0x0D, 0);
  // Writing 'A' moved the counter to address 1. It is set back so that the cursor stands on the
  // letter, where dots (0, 0) and (7, 4) are dark in 'A' and can be lit only by the block.
  Command(0x80, 0);
  view.SetBlinkPhase(true);
  EXPECT_TRUE(Lit(0, 0, 0));
  EXPECT_TRUE(Lit(0, 7, 4));
  view.SetBlinkPhase(false);
  EXPECT_FALSE(Lit(0, 0, 0));
  EXPECT_TRUE(Lit(0, 0, 1));
}

TEST_F(LcdViewTest, DisplayOffShowsBlankGlass) {
  Command(0x80, 0);
  Data('A', 0);
  Command(0x0B, 0);  // off, cursor and blink bits set
  view.SetBlinkPhase(true);
  EXPECT_FALSE(Lit(0, 0, 1));
  EXPECT_FALSE(Lit(0, 4, 4));
}

TEST_F(LcdViewTest, DisplayShiftMovesText) {
  Command(0x81, 0);
  Data('A', 0);
  Command(0x18, 0);  // text moves one position to the left
  // Position 0 now shows address 1, where 'A' is; position 1 shows address 2, which was never
  // written.
  EXPECT_TRUE(Lit(0, 4, 4));
  EXPECT_FALSE(Lit(1, 4, 4));
}

TEST_F(LcdViewTest, PositionOfNoControllerStaysBlank) {
  DisplayProfile profile = TwoControllerProfile();
  // Position 0 now belongs to neither controller. 'A' still goes to address 0 of controller 0, but
  // no position shows that address any more.
  profile.CharCtrl[0] = 2;
  view.SetProfile(profile);
  Command(0x80, 0);
  Data('A', 0);
  EXPECT_FALSE(Lit(0, 4, 4));
}

TEST_F(LcdViewTest, DotsStaySquareAndGrowWithTheWidget) {
  const QRect small = view.DotRect(0, 0, 0);
  view.resize(1600, 300);
  const QRect large = view.DotRect(0, 0, 0);
  EXPECT_EQ(small.width(), small.height());
  EXPECT_EQ(large.width(), large.height());
  EXPECT_GT(large.width(), small.width());
  // Neighbouring dots do not touch; the last dot lies inside the widget.
  EXPECT_LT(view.DotRect(0, 0, 0).right(), view.DotRect(0, 0, 1).left());
  // bottom() and right() of a QRect are the last pixels inside it, so "less than" means wholly
  // inside. Position 107 with dot (7, 4) is the bottom right corner of the glass.
  EXPECT_LT(view.DotRect(107, 7, 4).bottom(), view.height());
  EXPECT_LT(view.DotRect(107, 7, 4).right(), view.width());
}

// Gaps between the dots only where a dot keeps most of its pitch: at a
// pitch of 2 a gap would leave a quarter of it lit, and the glass faint.
TEST_F(LcdViewTest, SmallDotsFillTheirPitch) {
  const struct {
    int pitch;
    int dot;
  } cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pitch);
    view.resize(view.SizeForPitch(c.pitch));
    const QRect first = view.DotRect(0, 0, 0);
    EXPECT_EQ(view.DotRect(0, 0, 1).left() - first.left(), c.pitch);
    EXPECT_EQ(first.width(), c.dot);
    EXPECT_EQ(first.height(), c.dot);
  }
}

TEST_F(LcdViewTest, PositionsOutsideTheTablesAreNotDrawn) {
  DisplayProfile profile = TwoControllerProfile();
  profile.TxtResX = 40;
  profile.TxtResY = 8;  // 320 positions, the tables hold 160
  view.SetProfile(profile);
  EXPECT_FALSE(view.DotRect(159, 0, 0).isEmpty());
  EXPECT_TRUE(view.DotRect(160, 0, 0).isEmpty());
  EXPECT_TRUE(view.DotRect(-1, 0, 0).isEmpty());
  EXPECT_TRUE(view.DotRect(0, 8, 0).isEmpty());
  // The grab paints with the oversized profile, so painting has to cope with the 160 positions
  // that have no table entry.
  EXPECT_FALSE(view.grab().isNull());
}

TEST_F(LcdViewTest, FaultsGetAStatusLineOfTheirOwn) {
  EXPECT_EQ(view.StatusLineCount(), 2);
  const int heightWithout = view.sizeHint().height();
  SimFaults faults;
  faults.StuckLow = 0x20;
  faults.EnableMissing[1] = true;
  faults.ClockKhz = 150;
  module.SetFaults(faults);
  EXPECT_EQ(view.StatusLineCount(), 3);
  EXPECT_EQ(view.sizeHint().height(), heightWithout + view.fontMetrics().height());
  EXPECT_EQ(LcdView::FaultStatusText(module.Faults()).toStdString(),
            "Simulierte Fehler: d5=0, e2=none, clock=150khz");
  // The line fits the window the profile gives.
  EXPECT_LE(view.fontMetrics().horizontalAdvance(LcdView::FaultStatusText(module.Faults())),
            view.sizeHint().width());
}

// The index counts controllers from 0, as CharCtrl does, while the text names them from 1.
struct StatusCase {
  std::string name;
  std::vector<std::uint8_t> commands;
  int lostBytes;
  int index;
  const char* expected;
};
void PrintTo(const StatusCase& tc, std::ostream* out) {
  *out << tc.name;
}

class LcdViewStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(LcdViewStatus, NamesAddressWidthLinesAndLostBytes) {
  const StatusCase& tc = GetParam();
  FakeClock clock;
  clock.Step = 0ns;
  Hd44780 controller(clock);
  for (std::uint8_t command : tc.commands) {
    controller.FallingEdge(true, false, command);
    clock.Advance(2ms);
  }
  // Each round sends two clears without moving the clock between them. The first is carried out,
  // the second meets a busy controller, so one byte is lost per round.
  for (int i = 0; i < tc.lostBytes; ++i) {
    controller.FallingEdge(true, false, 0x01);
    controller.FallingEdge(true, false, 0x01);
    clock.Advance(2ms);
  }
  EXPECT_EQ(LcdView::StatusText(tc.index, controller).toStdString(), tc.expected);
}

// 0xCF is 0x80 + 0x4F, a DDRAM address; 0x7A is 0x40 + 0x3A, one in CGRAM. 0x28 comes last in its
// case, because a controller in 4-bit mode takes later bytes in two halves.
INSTANTIATE_TEST_SUITE_P(
    All, LcdViewStatus,
    testing::Values(
        StatusCase{"PowerOn",
                   {},
                   0,
                   0,
                   "Controller 1 (CharCtrl 0): Adresse 0x00, 8 Bit, 1 Zeile, verlorene Bytes: 0"},
        StatusCase{"TwoLines",
                   {0x38, 0xCF},
                   0,
                   1,
                   "Controller 2 (CharCtrl 1): Adresse 0x4F, 8 Bit, 2 Zeilen, verlorene Bytes: 0"},
        StatusCase{"FourBitCgram",
                   {0x38, 0x7A, 0x28},
                   0,
                   0,
                   "Controller 1 (CharCtrl 0): Adresse 0x3A (CG-RAM), 4 Bit, 2 Zeilen, verlorene "
                   "Bytes: 0"},
        StatusCase{"LostBytes",
                   {0x38},
                   2,
                   0,
                   "Controller 1 (CharCtrl 0): Adresse 0x00, 8 Bit, 2 Zeilen, verlorene Bytes: 2"},
        StatusCase{"Cgram",
                   {0x38, 0x7A},
                   0,
                   0,
                   "Controller 1 (CharCtrl 0): Adresse 0x3A (CG-RAM), 8 Bit, 2 Zeilen, verlorene "
                   "Bytes: 0"}),
    [](const auto& info) { return info.param.name; });

class LcdViewWidth : public testing::TestWithParam<int> {};

// However few the columns, the controllers' lines fit the window, at their
// longest: a CG-RAM address and many lost bytes.
TEST_P(LcdViewWidth, TheControllersLinesAreNeverCut) {
  FakeClock clock;
  clock.Step = 0ns;
  SimulatedModule module(clock);
  LcdView view(module);
  DisplayProfile profile = BuiltInProfile();
  profile.TxtResX = GetParam();
  profile.TxtResY = 1;
  view.SetProfile(profile);
  Hd44780 controller(clock);
  controller.FallingEdge(true, false, 0x38);
  clock.Advance(2ms);
  controller.FallingEdge(true, false, 0x7F);
  // The clock stands still after 0x7F, so the controller stays busy and loses every one of these
  // clears. None is carried out, which also keeps the address in CGRAM.
  for (int i = 0; i < 123456; ++i) {
    controller.FallingEdge(true, false, 0x01);
  }
  const QString longest = LcdView::StatusText(1, controller);
  ASSERT_TRUE(longest.contains(QStringLiteral("(CG-RAM)"))) << longest.toStdString();
  ASSERT_TRUE(longest.endsWith(QStringLiteral("123456"))) << longest.toStdString();
  EXPECT_LE(view.fontMetrics().horizontalAdvance(longest) + 5, view.sizeHint().width());
}

INSTANTIATE_TEST_SUITE_P(Columns, LcdViewWidth, testing::Values(1, 8, 16, 20, 40));

TEST(LcdViewFit, SmallerDotsGiveASmallerGlassAndNeverLargerThanUsual) {
  FakeClock clock;
  SimulatedModule module(clock);
  LcdView view(module);
  DisplayProfile profile = BuiltInProfile();
  profile.TxtResX = 40;
  view.SetProfile(profile);
  const QSize usual = view.sizeHint();
  EXPECT_EQ(view.Pitch(), LcdView::UsualPitch());
  EXPECT_EQ(view.SizeForPitch(LcdView::UsualPitch()), usual);
  // A pitch below the usual one is taken as given, a larger one falls back to the usual, and 0
  // becomes 1.
  view.SetPitch(2);
  EXPECT_EQ(view.sizeHint(), view.SizeForPitch(2));
  EXPECT_LT(view.sizeHint().width(), usual.width());
  EXPECT_LT(view.sizeHint().height(), usual.height());
  view.SetPitch(LcdView::UsualPitch() + 3);
  EXPECT_EQ(view.sizeHint(), usual) << "never larger than usual";
  view.SetPitch(0);
  EXPECT_EQ(view.Pitch(), 1) << "never smaller than one pixel";
}

}  // namespace
}  // namespace lcdbench
