// SPDX-License-Identifier: GPL-3.0-or-later
// The link dialog as a user sees it, on every entry of "Verbindung" and
// with a reason shown below the page: every text whole, its own access key
// for every field of the page, the tab order down the page to the buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "bus/LinkText.h"
#include "tests/ui_shared/AccessKey.h"
#include "ui/FittingFont.h"
#include "ui/LinkDialog.h"

namespace lcdbench {
namespace {

using Entry = TLinkDialog::Entry;

// The name ends up in the test's name and in the file name of the picture, so it has to be unique
// and made of letters and digits.
struct PageCase {
  const char* name;
  Entry entry;
  const char* start;  // the link the dialog is filled with
};

void PrintTo(const PageCase& c, std::ostream* out) {
  *out << c.name;
}

class LinkDialogLook : public testing::TestWithParam<PageCase> {
 protected:
  void SetUp() override {
    const LinkParse parse = ParseLinkText(GetParam().start);
    dialog.Fill(parse.Settings.value_or(LinkSettings{}));
    // This comes after Fill, so the entry of the case holds whatever Fill selected. The items of
    // the box carry the Entry value as their data, which keeps the test independent of their
    // order.
    dialog.KindBox->setCurrentIndex(dialog.KindBox->findData(static_cast<int>(GetParam().entry)));
    dialog.show();
    // The pending events lay the dialog out; the tests read positions, sizes and visibility right
    // afterwards.
    QApplication::processEvents();
  }

  // The fields and buttons a user reaches on the page shown, in the order
  // they stand: top to bottom, left to right.
  std::vector<QWidget*> PageControls() const {
    std::vector<QWidget*> controls;
    for (QWidget* widget : dialog.Pages->currentWidget()->findChildren<QWidget*>()) {
      // An editable combo box holds a line edit of its own. It is left out, since the box already
      // stands for it and would otherwise be counted twice.
      if (widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus &&
          qobject_cast<QComboBox*>(widget->parentWidget()) == nullptr) {
        controls.push_back(widget);
      }
    }
    // findChildren gives the widgets by parentage, not by place. Positions are mapped to the
    // dialog because the controls may have different parents. Equal tops make a row: (10, 40)
    // comes before (200, 40), and both before (10, 70).
    std::sort(controls.begin(), controls.end(), [this](QWidget* a, QWidget* b) {
      const QPoint pa = a->mapTo(&dialog, QPoint(0, 0));
      const QPoint pb = b->mapTo(&dialog, QPoint(0, 0));
      return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return controls;
  }

  void ShowAProblem() {
    // OK with a field that does not fit, where the page has one.
    if (dialog.Pages->currentIndex() == 1) {
      dialog.AddressBox->setEditText(QStringLiteral("0x50"));
    } else if (dialog.Pages->currentIndex() == 2) {
      dialog.RsEdit->setText(QStringLiteral("x"));
    }
    dialog.OkButton->click();
    QApplication::processEvents();
  }

  TLinkDialog dialog;
};

TEST_P(LinkDialogLook, EveryTextIsWholeAlsoWithAReason) {
  EXPECT_TRUE(TextsFit(dialog));
  ShowAProblem();
  if (dialog.Pages->currentIndex() != 0) {
    // Without a visible reason the second round of checks would only repeat the first.
    ASSERT_TRUE(dialog.ProblemLabel->isVisible());
  }
  EXPECT_TRUE(TextsFit(dialog));
  for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
    if (widget->isVisible()) {
      const QRect inDialog(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
      EXPECT_TRUE(dialog.rect().contains(inDialog)) << widget->metaObject()->className();
    }
  }
  // Pictures are saved only when the variable names a folder; the verdict does not depend on them.
  if (const char* folder = std::getenv("LCDBENCH_PICTURES")) {
    dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/linkdialog-page-") +
                       QString::fromUtf8(GetParam().name) + QStringLiteral(".png"));
  }
}

TEST_P(LinkDialogLook, EveryFieldOfThePageHasItsOwnAccessKey) {
  // The key of the box above the page counts as taken from the start, so a field of the page that
  // uses it again is reported as a duplicate.
  std::set<QChar> keys{AccessKey(QStringLiteral("&Verbindung"))};
  std::set<const QWidget*> reached{dialog.KindBox};
  QWidget* page = dialog.Pages->currentWidget();
  for (const QLabel* label : page->findChildren<QLabel*>()) {
    // A label without a buddy only shows text and leads to no field, so it needs no key. Buttons
    // carry the key in their own text and are handled below.
    if (label->buddy() == nullptr) {
      continue;
    }
    const QChar key = AccessKey(label->text());
    EXPECT_FALSE(key.isNull()) << label->text().toStdString();
    EXPECT_TRUE(keys.insert(key).second) << "twice: " << QString(key).toStdString();
    reached.insert(label->buddy());
  }
  for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
    const QChar key = AccessKey(button->text());
    EXPECT_FALSE(key.isNull()) << button->text().toStdString();
    EXPECT_TRUE(keys.insert(key).second) << "twice: " << QString(key).toStdString();
    reached.insert(button);
  }
  // A control that is neither the buddy of a label nor a button has no key and fails here.
  for (QWidget* control : PageControls()) {
    EXPECT_TRUE(reached.count(control)) << control->metaObject()->className();
  }
}

TEST_P(LinkDialogLook, TabGoesDownThePageThenToTheButtons) {
  std::vector<QWidget*> expected{dialog.KindBox};
  for (QWidget* control : PageControls()) {
    expected.push_back(control);
  }
  expected.insert(expected.end(), {dialog.OkButton, dialog.CancelButton});
  std::vector<QWidget*> visited;
  QWidget* current = dialog.KindBox;
  // The focus chain is a ring, so the walk is bounded by the number of controls expected. The
  // inner loop passes over what Tab would skip, and the line edits inside combo boxes as
  // PageControls does; it ends at KindBox at the latest.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    visited.push_back(current);
    do {
      current = current->nextInFocusChain();
    } while (current->focusPolicy() == Qt::NoFocus || !current->isEnabled() ||
             !current->isVisible() || qobject_cast<QComboBox*>(current->parentWidget()) != nullptr);
  }
  EXPECT_EQ(visited, expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryEntry, LinkDialogLook,
    testing::Values(PageCase{"ParallelPort", Entry::ParallelPort, "lpt"},
                    PageCase{"I2c", Entry::I2c, "i2c:/dev/i2c-1:0x27"},
                    PageCase{"Gpio", Entry::Gpio, "gpio:gpiochip0:rs=25:e=24:d=23,17,18,22"},
                    PageCase{"SimulatedI2c", Entry::SimulatedI2c, "sim:i2c"},
                    PageCase{"SimulatedGpio", Entry::SimulatedGpio, "sim:gpio4"}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lcdbench
