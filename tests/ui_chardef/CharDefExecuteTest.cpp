// SPDX-License-Identifier: GPL-3.0-or-later
// Execute end to end: the private copy, what OK hands back, what every way of
// leaving without OK discards, and the selection kept between calls.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <ostream>

#include "tests/ui_chardef/ExecuteDriver.h"
#include "ui/CharDefForm.h"

namespace lcdbench {
namespace {

// Every byte different, high bits included, so that any stray write shows.
UserCharSet Pattern() {
  UserCharSet chars{};
  for (std::size_t i = 0; i < chars.size(); ++i) {
    // The factor is odd, so the products modulo 256 do not repeat within the 64 bytes: 0x21, 0x7C,
    // 0xD7 and so on.
    chars[i] = static_cast<std::uint8_t>(0x5B * i + 0x21);
  }
  return chars;
}

// Pixels are numbered from 1, five to a row, left to right and top to bottom. Pixel n belongs to
// row (n - 1) / 5 and bit 0x10 >> ((n - 1) % 5), so pixel 7 is row 1, bit 0x08.
bool IsChecked(const TCharDefForm& form, int n) {
  return form.CheckBoxes[static_cast<std::size_t>(n - 1)]->isChecked();
}

// A named way of closing the dialog without OK, run while the form is open.
struct LeaveCase {
  const char* name;
  std::function<void(TCharDefForm&)> leave;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << c.name;
}

class CharDefLeaveWithoutOk : public testing::TestWithParam<LeaveCase> {};

TEST_P(CharDefLeaveWithoutOk, DiscardsDrawingInEveryCharacter) {
  TCharDefForm form;
  const UserCharSet original = Pattern();
  UserCharSet chars = original;

  // Two characters are drawn in, so that both the one on show and one left earlier by a selection
  // change must be dropped.
  const bool ok = ExecuteWhile(form, chars, [&] {
    form.ComboBox1->setCurrentIndex(2);
    ClickPixel(form, 1);
    ClickPixel(form, 40);
    form.ComboBox1->setCurrentIndex(5);
    ClickPixel(form, 7);
    // The drawing in "#2" reached the working copy: only leaving may drop it.
    EXPECT_NE(form.Chars[16], original[16]);
    GetParam().leave(form);
  });

  EXPECT_FALSE(ok);
  EXPECT_EQ(chars, original);

  // Reopened, it shows "#5" as the caller has it, not as it was drawn.
  const bool again = ExecuteWhile(form, chars, [&] {
    // The selection outlives a cancel, although the drawing does not.
    EXPECT_EQ(form.ComboBox1->currentIndex(), 5);
    EXPECT_EQ(form.CurrentChar, 5);
    // Byte 41 of the pattern is 0xB4, in which bit 0x08 is clear. Pixel 7 must therefore be
    // unchecked again, although the click had turned it on.
    const std::uint8_t row1 = original[8 * 5 + 1];
    EXPECT_EQ(IsChecked(form, 7), (row1 & 0x08) != 0);
    form.reject();
  });
  EXPECT_FALSE(again);
  EXPECT_EQ(chars, original);
}

// Escape is sent both to a pixel and to the combo box, since the key reaches the dialog through
// whichever widget has the focus.
INSTANTIATE_TEST_SUITE_P(
    Ways, CharDefLeaveWithoutOk,
    testing::Values(
        LeaveCase{"CancelButton",
                  [](TCharDefForm& f) { QTest::mouseClick(f.BitBtn2, Qt::LeftButton); }},
        LeaveCase{"EscapeKey",
                  [](TCharDefForm& f) { QTest::keyClick(f.CheckBoxes[6], Qt::Key_Escape); }},
        LeaveCase{"EscapeKeyOnComboBox",
                  [](TCharDefForm& f) { QTest::keyClick(f.ComboBox1, Qt::Key_Escape); }},
        LeaveCase{"CloseWindow", [](TCharDefForm& f) { f.close(); }}),
    [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST(CharDefExecute, OkClearsHighBitsOfTheShownCharacterOnly) {
  TCharDefForm form;
  UserCharSet chars{};
  // 0xE0 sets just the three bits above the five pixels, so they are invisible in the form and
  // show only in the bytes handed back.
  chars.fill(0xE0);
  chars[2] = 0xFF;          // "#0", row 2
  chars[8 * 3 + 4] = 0xFF;  // "#3", never shown
  chars[8 * 7 + 7] = 0xA5;  // "#7", never shown

  const bool ok = ExecuteWhile(form, chars, [&] {
    for (int n = 1; n <= kPixelCount; ++n) {
      // Row 2 of "#0" is 0xFF, which checks its five pixels, 11 to 15. Every other row is 0xE0 and
      // shows nothing.
      EXPECT_EQ(IsChecked(form, n), n >= 11 && n <= 15) << "CheckBox" << n;
    }
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
  });

  ASSERT_TRUE(ok);
  UserCharSet expected{};
  expected.fill(0xE0);
  // The shown character is rebuilt from its pixels alone, so 0xE0 becomes 0x00. Row 2 is set after
  // this loop, because 0xFF keeps its pixels as 0x1F.
  for (int row = 0; row < kUserCharRows; ++row) {
    expected[static_cast<std::size_t>(row)] = 0x00;
  }
  expected[2] = 0x1F;
  expected[8 * 3 + 4] = 0xFF;
  expected[8 * 7 + 7] = 0xA5;
  EXPECT_EQ(chars, expected);
}

TEST(CharDefExecute, OkWithoutChangeReturnsTheSameSet) {
  TCharDefForm form;
  UserCharSet original = Pattern();
  // Without this mask, OK would change "#0" even with nothing drawn, since it clears the high bits
  // of the shown character: 0x21 would come back as 0x01.
  for (auto& row : original) {
    row &= kPixelMask;
  }
  UserCharSet chars = original;
  EXPECT_TRUE(ExecuteWhile(form, chars, [&] { form.BitBtn1->click(); }));
  EXPECT_EQ(chars, original);
}

TEST(CharDefExecute, OkHandsBackDrawingInSeveralCharacters) {
  TCharDefForm form;
  UserCharSet chars{};
  const bool ok = ExecuteWhile(form, chars, [&] {
    ClickPixel(form, 1);  // "#0" row 0, leftmost
    // Leaving "#0" must keep its drawing in the working copy, because OK hands back the whole set
    // and not just the character on show.
    form.ComboBox1->setCurrentIndex(6);
    ClickPixel(form, 40);  // "#6" row 7, rightmost
    form.BitBtn1->click();
  });
  ASSERT_TRUE(ok);
  UserCharSet expected{};
  expected[0] = 0x10;
  expected[8 * 6 + 7] = 0x01;
  EXPECT_EQ(chars, expected);
}

TEST(CharDefExecute, ReopensOnTheCharacterLastEditedWithTheCallersBytes) {
  TCharDefForm form;
  UserCharSet chars{};
  ASSERT_TRUE(ExecuteWhile(form, chars, [&] {
    form.ComboBox1->setCurrentIndex(4);
    ClickPixel(form, 1);
    form.BitBtn1->click();
  }));
  EXPECT_EQ(chars[8 * 4], 0x10);

  // The caller changed the set meanwhile: the dialog copies it afresh.
  chars[8 * 4 + 1] = 0x01;
  const bool ok = ExecuteWhile(form, chars, [&] {
    // The index is the same as at the last closing, and a Qt combo box signals no change when set
    // to the index it already has. The pixels must be refilled all the same, or pixel 10 would
    // stay unchecked.
    EXPECT_EQ(form.ComboBox1->currentIndex(), 4);
    EXPECT_EQ(form.CurrentChar, 4);
    EXPECT_TRUE(IsChecked(form, 1));
    EXPECT_TRUE(IsChecked(form, 10));
    EXPECT_FALSE(IsChecked(form, 6));
    form.reject();
  });
  EXPECT_FALSE(ok);
}

TEST(CharDefExecute, OpensCentredOnTheScreen) {
  TCharDefForm form;
  UserCharSet chars{};
  ExecuteWhile(form, chars, [&] {
    const QPoint centre = form.screen()->availableGeometry().center();
    const QPoint offset = form.geometry().center() - centre;
    // Integer centres of rectangles with odd and even sizes can differ by a pixel per axis, hence
    // the 2 for the sum of both offsets.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    form.reject();
  });
}

TEST(CharDefExecute, FirstCallOpensOnCharacterZero) {
  TCharDefForm form;
  // Nothing is selected until the first Execute, which has to choose the character itself.
  EXPECT_EQ(form.ComboBox1->currentIndex(), -1);
  UserCharSet chars{};
  chars[8 * 0] = 0x04;
  chars[8 * 7] = 0x1F;  // would show if the form started anywhere else
  ExecuteWhile(form, chars, [&] {
    EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(form.CurrentChar, 0);
    EXPECT_TRUE(IsChecked(form, 3));
    EXPECT_FALSE(IsChecked(form, 1));
    form.reject();
  });
}

// The widget is given as a function because the form exists only once the test runs.
struct EnterCase {
  const char* name;
  Qt::Key key;
  std::function<QWidget*(TCharDefForm&)> target;
};

void PrintTo(const EnterCase& c, std::ostream* os) {
  *os << c.name;
}

class CharDefEnter : public testing::TestWithParam<EnterCase> {};

TEST_P(CharDefEnter, PressesOk) {
  TCharDefForm form;
  UserCharSet chars{};
  const bool ok = ExecuteWhile(form, chars, [&] {
    ClickPixel(form, 3);
    QWidget* target = GetParam().target(form);
    // The key goes to the focused widget first, so this shows that neither a pixel nor the combo
    // box keeps it from reaching OK.
    target->setFocus();
    QTest::keyClick(target, GetParam().key);
  });
  EXPECT_TRUE(ok);
  // Pixel 3 is bit 0x04 of row 0. In the first case Enter lands on that very pixel, and a toggle
  // there would leave 0x00.
  EXPECT_EQ(chars[0], 0x04);
}

// Qt reports the main Return key and the keypad Enter key as different codes, so both are tried.
INSTANTIATE_TEST_SUITE_P(
    Focus, CharDefEnter,
    testing::Values(EnterCase{"ReturnOnPixel", Qt::Key_Return,
                              [](TCharDefForm& f) -> QWidget* { return f.CheckBoxes[2]; }},
                    EnterCase{"KeypadEnterOnPixel", Qt::Key_Enter,
                              [](TCharDefForm& f) -> QWidget* { return f.CheckBoxes[20]; }},
                    EnterCase{"ReturnOnComboBox", Qt::Key_Return,
                              [](TCharDefForm& f) -> QWidget* { return f.ComboBox1; }}),
    [](const testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lcdbench
