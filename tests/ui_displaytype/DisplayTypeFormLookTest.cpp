// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as a user sees it: every text whole, access keys everywhere,
// the tab order down the form.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <cstdlib>
#include <set>

#include "display/DisplayProfile.h"
#include "tests/ui_shared/AccessKey.h"
#include "ui/DisplayTypeForm.h"
#include "ui/FittingFont.h"
#include "ui/LcdView.h"

namespace lcdbench {
namespace {

// Where a picture of the dialog goes for a person to look at, when asked.
void SavePicture(QWidget& widget, const char* name) {
  if (const char* folder = std::getenv("LCDBENCH_PICTURES")) {
    widget.grab().save(QString::fromUtf8(folder) + u'/' + QString::fromUtf8(name));
  }
}

class DisplayTypeFormLookTest : public ::testing::Test {
 protected:
  void Show(const DisplayProfile& profile) {
    form.Fill(profile, {}, false);
    form.show();
    QApplication::processEvents();
  }
  TDisplayTypeForm form;
};

TEST_F(DisplayTypeFormLookTest, EveryTextFitsForEveryLayout) {
  Show(BuiltInProfile());
  SavePicture(form, "displaytype-27x4.png");
  EXPECT_TRUE(TextsFit(form));
  for (int i = 0; i < form.LayoutBox->count(); ++i) {
    form.LayoutBox->setCurrentIndex(i);
    QApplication::processEvents();
    EXPECT_TRUE(TextsFit(form)) << form.LayoutBox->currentText().toStdString();
    // The whole glass is there: the preview is no smaller than its minimum.
    EXPECT_GE(form.Preview->width(), form.Preview->minimumSizeHint().width());
  }
  form.LayoutBox->setCurrentIndex(
      form.LayoutBox->findText(QStringLiteral("40x4 (zwei Controller)")));
  QApplication::processEvents();
  SavePicture(form, "displaytype-40x4.png");
  SavePicture(*form.Preview, "preview-40x4.png");
  form.LayoutBox->setCurrentIndex(form.LayoutBox->count() - 1);
  QApplication::processEvents();
  SavePicture(form, "displaytype-eigene.png");
}

// A lit dot of one pixel on a pitch of two is a quarter of the glass it
// stands for: every preview has dots of at least 2 x 2 pixels, lit all over.
TEST_F(DisplayTypeFormLookTest, EveryPreviewIsDrawnWithWholeDots) {
  Show(BuiltInProfile());
  for (int i = 0; i < form.LayoutBox->count(); ++i) {
    form.LayoutBox->setCurrentIndex(i);
    QApplication::processEvents();
    SCOPED_TRACE(form.LayoutBox->currentText().toStdString());
    LcdView& preview = *form.Preview;
    const QImage picture = preview.grab().toImage();
    int lit = 0;
    // The first position shows "1" in the pattern.
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 5; ++column) {
        const QRect dot = preview.DotRect(0, row, column);
        ASSERT_GE(dot.width(), 2);
        if (picture.pixelColor(dot.center()) != LcdView::LitDotColour()) {
          continue;
        }
        ++lit;
        for (int y = dot.top(); y <= dot.bottom(); ++y) {
          for (int x = dot.left(); x <= dot.right(); ++x) {
            ASSERT_EQ(picture.pixelColor(x, y), LcdView::LitDotColour()) << x << "," << y;
          }
        }
      }
    }
    EXPECT_GE(lit, 8) << "the dots of a 1";
  }
  form.LayoutBox->setCurrentIndex(form.LayoutBox->findText(QStringLiteral("20x4")));
  QApplication::processEvents();
  SavePicture(*form.Preview, "preview-20x4.png");
}

TEST_F(DisplayTypeFormLookTest, EveryControlHasItsOwnAccessKey) {
  Show(BuiltInProfile());
  std::set<QChar> keys;
  std::set<const QWidget*> reached;
  for (const QLabel* label : form.findChildren<QLabel*>()) {
    if (label->buddy() == nullptr) {
      continue;
    }
    const QChar key = AccessKey(label->text());
    EXPECT_FALSE(key.isNull()) << label->text().toStdString();
    EXPECT_TRUE(keys.insert(key).second) << "twice: " << QString(key).toStdString();
    reached.insert(label->buddy());
  }
  for (const QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
    // OK and Abbrechen answer Enter and Esc, as in every dialog of the
    // program.
    if (button == form.OkButton || button == form.CancelButton ||
        form.PositionsTable->isAncestorOf(button)) {
      continue;
    }
    const QChar key = AccessKey(button->text());
    EXPECT_FALSE(key.isNull()) << button->text().toStdString();
    EXPECT_TRUE(keys.insert(key).second) << "twice: " << QString(key).toStdString();
    reached.insert(button);
  }
  // Every field a user types or chooses in is reached by one of them.
  for (const QWidget* field : form.findChildren<QWidget*>()) {
    if (qobject_cast<const QLineEdit*>(field) != nullptr &&
        qobject_cast<const QSpinBox*>(field->parentWidget()) != nullptr) {
      continue;  // the spin field's own edit
    }
    const bool input = qobject_cast<const QLineEdit*>(field) != nullptr ||
                       qobject_cast<const QComboBox*>(field) != nullptr ||
                       qobject_cast<const QSpinBox*>(field) != nullptr ||
                       qobject_cast<const QTableWidget*>(field) != nullptr;
    if (input && field->parentWidget() != nullptr &&
        qobject_cast<const QTableWidget*>(field->parentWidget()->parentWidget()) == nullptr) {
      EXPECT_TRUE(reached.count(field)) << field->objectName().toStdString();
    }
  }
}

TEST_F(DisplayTypeFormLookTest, TabGoesDownTheFormThenToTheButtons) {
  DisplayProfile custom = BuiltInProfile();
  custom.CharAdr[0] = 0x10;  // "eigene": every field takes the focus
  Show(custom);
  std::vector<QWidget*> expected = {form.NameEdit,    form.LayoutBox,      form.ColumnsSpin,
                                    form.RowsSpin,    form.ControllersBox, form.EightBitBox,
                                    form.TwoLinesBox, form.LargeFontBox};
  expected.insert(expected.end(), form.TextEdits.begin(), form.TextEdits.end());
  expected.insert(expected.end(),
                  {form.PositionsTable, form.ShowButton, form.OkButton, form.CancelButton});
  form.NameEdit->setFocus();
  QApplication::processEvents();
  std::vector<QWidget*> visited;
  QWidget* current = form.NameEdit;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    visited.push_back(current);
    do {
      current = current->nextInFocusChain();
    } while (current->focusPolicy() == Qt::NoFocus || !current->isEnabled() ||
             !current->isVisible() ||
             (current->parentWidget() != nullptr &&
              qobject_cast<QSpinBox*>(current->parentWidget()) != nullptr) ||
             current->parentWidget() == form.PositionsTable->viewport() ||
             (current->parentWidget() != nullptr &&
              current->parentWidget()->parentWidget() == form.PositionsTable));
  }
  EXPECT_EQ(visited, expected);
}

}  // namespace
}  // namespace lcdbench
