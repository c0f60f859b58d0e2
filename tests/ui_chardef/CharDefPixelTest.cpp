// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel mapping: check box n = 5 * row + column + 1 shows bit
// (4 - column) of the row byte; bits 7 ... 5 have no box and are dropped
// when a character is stored.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <ostream>
#include <string>

#include "ui/CharDefForm.h"

namespace lcdbench {
namespace {

// Checks the way from row bytes to check boxes and back. A PixelCase puts one byte into an
// otherwise zero set, ShowChar turns it into boxes, and StoreChar writes the boxes back over a
// filler, so a stray write shows as well as a wrong bit. Two further tests cover character indexes
// just outside the set and the combo box, whose change stores the shown character before it shows
// the next.
struct PixelCase {
  int character;
  int row;
  std::uint8_t bits;
  const char* pixels;  // the five boxes of the row, leftmost first
};

// GoogleTest finds this by argument-dependent lookup and names a failing case with it instead of
// dumping bytes.
void PrintTo(const PixelCase& c, std::ostream* os) {
  *os << "#" << c.character << " row " << c.row << " " << c.pixels;
}

class CharDefPixelMapping : public testing::TestWithParam<PixelCase> {
 protected:
  QCheckBox* Box(int n) { return form_.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(n)); }
  TCharDefForm form_;
};

TEST_P(CharDefPixelMapping, ShowsRowByteAndStoresItBack) {
  const PixelCase& c = GetParam();
  // Eight bytes to a character: character 5, row 7 is byte 47.
  const std::size_t at = static_cast<std::size_t>(8 * c.character + c.row);
  form_.Chars.fill(0x00);
  form_.Chars[at] = c.bits;
  form_.ShowChar(c.character);

  for (int row = 0; row < kUserCharRows; ++row) {
    for (int column = 0; column < kCharColumns; ++column) {
      const int n = 5 * row + column + 1;
      QCheckBox* box = Box(n);
      ASSERT_NE(box, nullptr) << "CheckBox" << n;
      // The expected picture comes from the string, not from the bits, so an error in the bit
      // order cannot cancel itself out.
      const bool lit = row == c.row && c.pixels[column] == 'X';
      EXPECT_EQ(box->isChecked(), lit) << "CheckBox" << n;
    }
  }

  // The filler wipes the source byte, so StoreChar has only the boxes to work from; outside the
  // character the filler must survive.
  form_.Chars.fill(0xEE);
  form_.StoreChar(c.character);
  for (std::size_t i = 0; i < form_.Chars.size(); ++i) {
    std::uint8_t expected = 0xEE;
    if (i / 8 == static_cast<std::size_t>(c.character)) {
      // 0xB3 comes back as 0x13 and 0xE0 as 0x00.
      expected = i == at ? static_cast<std::uint8_t>(c.bits & 0x1F) : 0x00;
    }
    EXPECT_EQ(form_.Chars[i], expected) << "byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, CharDefPixelMapping,
    testing::Values(PixelCase{0, 0, 0x10, "X...."}, PixelCase{0, 0, 0x01, "....X"},
                    PixelCase{1, 3, 0x15, "X.X.X"}, PixelCase{2, 5, 0x0A, ".X.X."},
                    PixelCase{5, 7, 0x0C, ".XX.."}, PixelCase{7, 7, 0xFF, "XXXXX"},
                    PixelCase{6, 4, 0xE0, "....."}, PixelCase{3, 1, 0xB3, "X..XX"}));

TEST(CharDefPixels, CharacterIndexOutsideTheSetChangesNothing) {
  TCharDefForm form;
  form.Chars.fill(0x0A);
  form.ShowChar(0);
  const UserCharSet before = form.Chars;
  // 0x0A lights box index 1 but not 0. With index 0 set by hand, a store would turn row 0 into
  // 0x1A, and a redraw would clear the box again.
  form.CheckBoxes[0]->setChecked(true);

  form.StoreChar(-1);
  form.StoreChar(kUserCharCount);
  EXPECT_EQ(form.Chars, before);

  form.ShowChar(kUserCharCount);
  EXPECT_TRUE(form.CheckBoxes[0]->isChecked());
  EXPECT_TRUE(form.CheckBoxes[1]->isChecked());
}

TEST(CharDefPixels, ChoosingAnotherCharacterStoresTheShownOne) {
  TCharDefForm form;
  form.Chars.fill(0xE0);
  // The combo box is not used here, so CurrentChar is set by hand to match the character shown;
  // the boxes are stored under it.
  form.CurrentChar = 1;
  form.ShowChar(1);
  form.CheckBoxes[4]->setChecked(true);  // "#1" row 0, rightmost

  form.ComboBox1->setCurrentIndex(3);

  EXPECT_EQ(form.CurrentChar, 3);
  EXPECT_EQ(form.Chars[8], 0x01);
  EXPECT_EQ(form.Chars[9], 0x00);      // stored: high bits gone
  EXPECT_EQ(form.Chars[8 * 3], 0xE0);  // shown, not stored yet
  EXPECT_FALSE(form.CheckBoxes[4]->isChecked());
}

}  // namespace
}  // namespace lcdbench
