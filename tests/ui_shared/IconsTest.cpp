// SPDX-License-Identifier: GPL-3.0-or-later
// The OK and Cancel buttons of both dialogs carry one pair of icons: a green
// check mark and a red cross.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStyle>

#include "ui/CharDefForm.h"
#include "ui/Icons.h"
#include "ui/MessageBox.h"
#include "ui/PortDialog.h"

namespace lcdbench {
namespace {

QImage Picture(const QIcon& icon) {
  return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Green pixels minus red ones, by hue, leaving out the grey and the clear.
int GreenOverRed(const QImage& image) {
  int balance = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.alpha() < 128 || pixel.hsvSaturation() < 60) {
        continue;
      }
      const int hue = pixel.hsvHue();
      if (hue >= 60 && hue <= 180) {
        ++balance;
      } else if (hue <= 30 || hue >= 330) {
        --balance;
      }
    }
  }
  return balance;
}

TEST(IconsTest, OkIsGreenAndCancelIsRed) {
  const QStyle& style = *QApplication::style();
  EXPECT_GT(GreenOverRed(Picture(OkButtonIcon(style))), 10);
  EXPECT_LT(GreenOverRed(Picture(CancelButtonIcon(style))), -10);
}

TEST(IconsTest, WithoutAThemeIconQtsOwnIsTaken) {
  const QIcon fallback = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
  const QIcon icon = ThemeIcon("lcdbench-no-such-icon", "lcdbench-nor-this", fallback);
  EXPECT_EQ(icon.cacheKey(), fallback.cacheKey());
}

TEST(IconsTest, BothDialogsShowTheSameOkAndCancelIcons) {
  const TCharDefForm charDef;
  const TForm3 port;
  const QStyle& style = *QApplication::style();
  EXPECT_EQ(Picture(charDef.BitBtn1->icon()), Picture(OkButtonIcon(style)));
  EXPECT_EQ(Picture(port.BitBtn1->icon()), Picture(OkButtonIcon(style)));
  EXPECT_EQ(Picture(charDef.BitBtn2->icon()), Picture(CancelButtonIcon(style)));
  EXPECT_EQ(Picture(port.BitBtn2->icon()), Picture(CancelButtonIcon(style)));
  EXPECT_NE(Picture(OkButtonIcon(style)), Picture(CancelButtonIcon(style)));
}

TEST(IconsTest, MessageBoxesCarryTheSameCheckMarkAndCross) {
  const QStyle& style = *QApplication::style();
  const auto box =
      MakeMessageBox(nullptr, QMessageBox::Question, QStringLiteral("?"),
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
  for (QMessageBox::StandardButton yes : {QMessageBox::Yes, QMessageBox::Ok}) {
    EXPECT_EQ(Picture(box->button(yes)->icon()), Picture(OkButtonIcon(style)));
  }
  for (QMessageBox::StandardButton no : {QMessageBox::No, QMessageBox::Cancel}) {
    EXPECT_EQ(Picture(box->button(no)->icon()), Picture(CancelButtonIcon(style)));
  }
}

// Opaque pixels of a picture.
int Opaque(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      count += image.pixelColor(x, y).alpha() >= 128 ? 1 : 0;
    }
  }
  return count;
}

// Drawn for each scale, not scaled up: at 2x the picture has four times the
// pixels and its edges stay hard (few half-transparent pixels).
TEST(IconsTest, TheProjectsIconsAreDrawnForOneAndTwoTimesScale) {
  for (const char* name : {"initialise", "send", "ok", "cancel"}) {
    SCOPED_TRACE(name);
    const QIcon icon = ProjectIcon(name);
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    const QImage one = icon.pixmap(QSize(16, 16), 1.0).toImage();
    const QImage two = icon.pixmap(QSize(16, 16), 2.0).toImage();
    ASSERT_EQ(two.size(), QSize(32, 32));
    EXPECT_GT(Opaque(one), 12) << "something is drawn";
    EXPECT_NEAR(Opaque(two), 4 * Opaque(one), Opaque(two) / 4);
  }
}

TEST(IconsTest, TheCommandsIconsAreTheirOwn) {
  // The circular arrow is red; the sheet is mostly white and yellow.
  EXPECT_LT(GreenOverRed(Picture(InitialiseIcon())), -20);
  const QImage send = Picture(SendTextIcon());
  int white = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const QColor pixel = send.pixelColor(x, y);
      white += pixel.alpha() > 200 && pixel.lightness() > 240 ? 1 : 0;
    }
  }
  EXPECT_GT(white, 20);
  EXPECT_NE(Picture(InitialiseIcon()), Picture(SendTextIcon()));
}

}  // namespace
}  // namespace lcdbench
