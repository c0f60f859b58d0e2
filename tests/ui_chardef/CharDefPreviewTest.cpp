// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's additions: the character at its real 5x8 shape, drawn live,
// and the frame on the pixel with the focus from the moment it opens.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "tests/ui_chardef/ExecuteDriver.h"
#include "ui/CharPreview.h"
#include "ui/LcdView.h"
#include "ui/PixelFocusFrame.h"

namespace lcdbench {
namespace {

// Opens the editor through ExecuteWhile and compares the live preview and the focus frame with the
// pixel boxes. RowsOf supplies the expectation: one character's eight rows, cut out of the set and
// masked to the dots that exist. The actions run inside the modal loop and must end by closing the
// form. The geometry test needs no open dialog and reads the widgets directly.
std::array<std::uint8_t, kUserCharRows> RowsOf(const UserCharSet& chars, int index) {
  std::array<std::uint8_t, kUserCharRows> rows{};
  for (int r = 0; r < kUserCharRows; ++r) {
    rows[static_cast<std::size_t>(r)] =
        chars[static_cast<std::size_t>(kUserCharRows * index + r)] & kPixelMask;
  }
  return rows;
}

TEST(CharDefPreview, ShowsTheCharacterAsItIsDrawnDotByDot) {
  TCharDefForm form;
  UserCharSet chars{};
  chars[8 * 3 + 0] = 0xFF;  // character 3, top row: high bits are no pixels
  // 0x11 is 10001 in binary: the outer two dots lit, so columns 4 and 3 of row 7 differ in colour
  // below.
  chars[8 * 3 + 7] = 0x11;
  ExecuteWhile(form, chars, [&] {
    form.ComboBox1->setCurrentIndex(3);
    EXPECT_EQ(form.Preview->Rows(), RowsOf(chars, 3));
    ClickPixel(form, CheckBoxNumber(4, 2));  // row 4, middle dot
    std::array<std::uint8_t, kUserCharRows> expected = RowsOf(chars, 3);
    // Row 4 was empty, so the click leaves just this one bit in it.
    expected[4] = ColumnBit(2);
    EXPECT_EQ(form.Preview->Rows(), expected) << "live, before OK";
    const QImage picture = form.Preview->grab().toImage();
    const auto colourAt = [&](int row, int column) {
      // Sampling a dot's centre keeps the reading clear of its neighbours.
      return picture.pixelColor(form.Preview->DotRect(row, column).center());
    };
    EXPECT_EQ(colourAt(4, 2), LcdView::LitDotColour());
    EXPECT_EQ(colourAt(4, 1), LcdView::UnlitDotColour());
    EXPECT_EQ(colourAt(0, 0), LcdView::LitDotColour());
    EXPECT_EQ(colourAt(7, 4), LcdView::LitDotColour());
    EXPECT_EQ(colourAt(7, 3), LcdView::UnlitDotColour());
    form.reject();
  });
}

TEST(CharDefPreview, FitsBetweenTheListAndTheOkButton) {
  TCharDefForm form;
  const QRect preview = form.Preview->geometry();
  EXPECT_GT(preview.top(), form.ComboBox1->geometry().bottom());
  EXPECT_LT(preview.bottom(), form.BitBtn1->geometry().top());
  EXPECT_GE(preview.left(), form.CheckBoxes[4]->geometry().right());
  EXPECT_TRUE(form.rect().contains(preview));
  // Dots of 2 pixels at a pitch of 3, the whole 5 x 8 inside the widget.
  EXPECT_EQ(form.Preview->DotRect(0, 0).size(), QSize(2, 2));
  // Four columns and seven rows at pitch 3 give 12 and 21; with the dot itself the pattern spans
  // 14 x 23 pixels.
  EXPECT_EQ(form.Preview->DotRect(7, 4).topLeft() - form.Preview->DotRect(0, 0).topLeft(),
            QPoint(12, 21));
  EXPECT_TRUE(QRect(QPoint(0, 0), preview.size()).contains(form.Preview->DotRect(7, 4)));
}

TEST(CharDefFocusFrame, FramesThePixelWithTheFocusFromTheStart) {
  TCharDefForm form;
  UserCharSet chars{};
  ExecuteWhile(form, chars, [&] {
    // Events from opening the dialog may still be queued; they are delivered before focus and
    // frame are read.
    QApplication::processEvents();
    const QWidget* first = form.CheckBoxes[0];
    ASSERT_EQ(QApplication::focusWidget(), first) << "the first pixel has the focus";
    EXPECT_EQ(form.FocusFrame->Framed(), first);
    EXPECT_TRUE(form.FocusFrame->isVisible());
    EXPECT_TRUE(form.FocusFrame->geometry().contains(first->geometry()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(form.FocusFrame->Framed(), form.CheckBoxes[1]);
    EXPECT_TRUE(form.FocusFrame->geometry().contains(form.CheckBoxes[1]->geometry()));
    form.ComboBox1->setFocus();
    EXPECT_FALSE(form.FocusFrame->isVisible()) << "only pixels are framed";
    form.reject();
  });
}

}  // namespace
}  // namespace lcdbench
