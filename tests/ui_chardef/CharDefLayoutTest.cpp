// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog as the user sees it: caption, fixed size, border, controls at
// their places with their texts, tab order and the access key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <vector>

#include "ui/CharDefForm.h"
#include "ui/FittingFont.h"

namespace lcdbench {
namespace {

// Holds a freshly built TCharDefForm to fixed pixel numbers, texts and window flags, then works it
// by keyboard. The TEST cases build their own form and never show it; they read its properties, or
// measure texts with the form's font and style. The TEST_F cases share a fixture that shows and
// activates the form first, because key presses and the application's focus widget depend on an
// active window. The check boxes are reached in two ways, by object name counting from 1 and by
// array index counting from 0, and the grid test ties the two together.
TEST(CharDefLayout, WindowCaptionSizeAndBorder) {
  TCharDefForm form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Zeichen definieren"));
  // Equal minimum and maximum sizes are what keep the window from being resized.
  EXPECT_EQ(form.minimumSize(), QSize(185, 145));
  EXPECT_EQ(form.maximumSize(), QSize(185, 145));
  const Qt::WindowFlags flags = form.windowFlags();
  // CustomizeWindowHint switches off the default title bar hints, so just the ones set beside it
  // count: a title, but no buttons.
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
}

TEST(CharDefLayout, PixelGridPositions) {
  TCharDefForm form;
  const int xs[] = {8, 24, 40, 56, 72};
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 5; ++column) {
      // Numbers run along the rows: row 2, column 3 gives 5 * 2 + 3 + 1 = 14, which is index 13 in
      // CheckBoxes.
      const int n = 5 * row + column + 1;
      auto* box = form.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(n));
      ASSERT_NE(box, nullptr) << "CheckBox" << n;
      EXPECT_EQ(box, form.CheckBoxes[static_cast<std::size_t>(n - 1)]);
      // The pitch is 16 but a box is 17 wide and high, so neighbours share one pixel line. The
      // last row starts at 8 + 16 * 7 = 120 and takes up y 120 to 136, inside the height of 145.
      EXPECT_EQ(box->geometry(), QRect(xs[column], 8 + 16 * row, 17, 17)) << "CheckBox" << n;
      EXPECT_TRUE(box->text().isEmpty());
    }
  }
}

TEST(CharDefLayout, LabelComboBoxAndButtons) {
  TCharDefForm form;
  EXPECT_EQ(form.Label1->objectName(), QStringLiteral("Label1"));
  // The ampersand makes Alt+Z the access key; it needs the buddy checked below to have a target.
  EXPECT_EQ(form.Label1->text(), QStringLiteral("&Zeichen"));
  EXPECT_EQ(form.Label1->pos(), QPoint(96, 8));
  EXPECT_EQ(form.Label1->buddy(), form.ComboBox1);

  EXPECT_EQ(form.ComboBox1->objectName(), QStringLiteral("ComboBox1"));
  EXPECT_EQ(form.ComboBox1->geometry(), QRect(96, 24, 81, 21));
  EXPECT_FALSE(form.ComboBox1->isEditable());
  ASSERT_EQ(form.ComboBox1->count(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(form.ComboBox1->itemText(i), QStringLiteral("#%1").arg(i));
  }
  EXPECT_EQ(form.ComboBox1->toolTip(),
            QStringLiteral("Wählen Sie hier das Zeichen, das sie bearbeiten wollen."));

  EXPECT_EQ(form.BitBtn1->objectName(), QStringLiteral("BitBtn1"));
  EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("OK"));
  EXPECT_EQ(form.BitBtn1->geometry(), QRect(96, 80, 81, 25));
  EXPECT_TRUE(form.BitBtn1->isDefault());
  EXPECT_FALSE(form.BitBtn1->icon().isNull());

  EXPECT_EQ(form.BitBtn2->objectName(), QStringLiteral("BitBtn2"));
  EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("Abbrechen"));
  EXPECT_EQ(form.BitBtn2->geometry(), QRect(96, 112, 81, 25));
  EXPECT_FALSE(form.BitBtn2->isDefault());
  EXPECT_FALSE(form.BitBtn2->icon().isNull());
}

// The layout is fixed in pixels, so the font must be small enough for it.
TEST(CharDefLayout, CaptionsFitTheirControls) {
  TCharDefForm form;
  EXPECT_TRUE(TextsFit(form));
  const QFontMetrics metrics(form.font());
  EXPECT_LE(form.Label1->x() + form.Label1->width(), form.width());
  // Measured without the ampersand, which marks the access key and takes no room of its own.
  EXPECT_GE(form.Label1->width(), metrics.horizontalAdvance(QStringLiteral("Zeichen")));
  // The label starts at y 8 and the combo box at y 24, which leaves 16 pixels for the label's
  // height.
  EXPECT_LE(form.Label1->y() + form.Label1->height(), form.ComboBox1->y());

  for (QPushButton* button : {form.BitBtn1, form.BitBtn2}) {
    QStyleOptionButton option;
    // initFrom copies the general widget state and rectangle but knows nothing of icon or text, so
    // their widths are added by hand below.
    option.initFrom(button);
    const QRect contents =
        form.style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // Icon, the style's 4-pixel gap, text.
    const int needed = button->iconSize().width() + 4 + metrics.horizontalAdvance(button->text());
    EXPECT_LE(needed, contents.width()) << button->text().toStdString();
    EXPECT_LE(metrics.height(), contents.height()) << button->text().toStdString();
  }

  QStyleOptionComboBox option;
  option.initFrom(form.ComboBox1);
  const QRect edit = form.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                  QStyle::SC_ComboBoxEditField, form.ComboBox1);
  // An entry is "#" and one digit, so "#7" stands in for the other seven.
  EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("#7")), edit.width());
  EXPECT_LE(metrics.height(), edit.height());
}

// A fatal failure in SetUp keeps the test body from running, so no key is sent to a form that
// never became active.
class CharDefKeyboard : public testing::Test {
 protected:
  void SetUp() override {
    form_.show();
    QApplication::setActiveWindow(&form_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  }
  TCharDefForm form_;
};

TEST_F(CharDefKeyboard, TabVisitsPixelsThenComboBoxThenButtons) {
  std::vector<QWidget*> expected(form_.CheckBoxes.begin(), form_.CheckBoxes.end());
  expected.push_back(form_.ComboBox1);
  expected.push_back(form_.BitBtn1);
  expected.push_back(form_.BitBtn2);
  // 40 pixels, the combo box and two buttons.
  ASSERT_EQ(expected.size(), 43U);

  form_.CheckBoxes[0]->setFocus();
  std::vector<QWidget*> visited{QApplication::focusWidget()};
  // 43 presses: 42 lead from the first pixel to the last button, and one more must wrap round to
  // the start. With the starting widget, visited ends up with 44 entries.
  for (std::size_t i = 1; i < expected.size() + 1; ++i) {
    // The key goes to whichever widget has the focus now, so a wrong stop shows up in the list at
    // its place.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  expected.push_back(form_.CheckBoxes[0]);  // and round again
  EXPECT_EQ(visited, expected);
}

// Down and Up move by rows, Left and Right by columns, as the grid is drawn;
// at its edges the focus stays in the grid.
TEST_F(CharDefKeyboard, ArrowKeysMoveOnTheGrid) {
  // CheckBoxNumber counts from 1 and the array from 0: row 2, column 4 is number 15, index 14.
  const auto box = [this](int row, int column) {
    return form_.CheckBoxes[static_cast<std::size_t>(CheckBoxNumber(row, column) - 1)];
  };
  // Five moves inside the grid and four against its edges. The order matters at the end: the last
  // case leaves the focus on row 2, column 4, where Space is tried afterwards.
  const struct {
    int row, column;
    Qt::Key key;
    int toRow, toColumn;
  } cases[] = {
      {0, 2, Qt::Key_Down, 1, 2}, {1, 2, Qt::Key_Up, 0, 2},   {3, 1, Qt::Key_Right, 3, 2},
      {3, 2, Qt::Key_Left, 3, 1}, {6, 4, Qt::Key_Down, 7, 4}, {7, 4, Qt::Key_Down, 7, 4},
      {0, 0, Qt::Key_Up, 0, 0},   {2, 0, Qt::Key_Left, 2, 0}, {2, 4, Qt::Key_Right, 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column << " key " << c.key);
    box(c.row, c.column)->setFocus();
    // Without this check an edge case could pass on a focus left over from the case before.
    ASSERT_EQ(QApplication::focusWidget(), box(c.row, c.column));
    QTest::keyClick(QApplication::focusWidget(), c.key);
    EXPECT_EQ(QApplication::focusWidget(), box(c.toRow, c.toColumn));
  }
  // Moving changes no pixel; Space still toggles the one with the focus.
  for (const QCheckBox* pixel : form_.CheckBoxes) {
    EXPECT_FALSE(pixel->isChecked());
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_TRUE(box(2, 4)->isChecked());
}

TEST_F(CharDefKeyboard, AccessKeyOfLabelFocusesComboBox) {
  form_.CheckBoxes[12]->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), form_.CheckBoxes[12]);
  // The key is sent to the form, not to the combo box, so the focus can get there just by way of
  // the label's access key and buddy.
  QTest::keyClick(&form_, Qt::Key_Z, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), form_.ComboBox1);
}

}  // namespace
}  // namespace lcdbench
