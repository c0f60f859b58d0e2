// The OK and Cancel buttons of both dialogs carry one pair of icons: a green
// check mark and a red cross.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStyle>

#include "ui/CharDefForm.h"
#include "ui/Icons.h"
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

}  // namespace
}  // namespace lcdbench
