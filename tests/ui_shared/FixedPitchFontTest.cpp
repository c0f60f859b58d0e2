// SPDX-License-Identifier: GPL-3.0-or-later
// The memo's font is chosen by measuring: a candidate whose characters are
// not all of one width is passed over, whatever fontconfig calls it.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QString>

#include "ui/FittingFont.h"
#include "ui/FixedPitchFont.h"

namespace lcdbench {
namespace {

// Independent of the rule under test: ten i against ten W.
bool LooksFixedPitch(const QFont& font) {
  const QFontMetricsF metrics(font);
  return qAbs(metrics.horizontalAdvance(QStringLiteral("iiiiiiiiii")) -
              metrics.horizontalAdvance(QStringLiteral("WWWWWWWWWW"))) < 0.05;
}

// The windows' own font: proportional on any machine where the suite runs.
QFont Proportional() {
  return FormFontCandidates().front();
}

QFont PixelSize(int pixels) {
  QFont font;
  font.setPixelSize(pixels);
  return font;
}

TEST(FixedPitchFontTest, TheMeasureTellsProportionalFromFixedPitch) {
  ASSERT_FALSE(LooksFixedPitch(Proportional())) << Proportional().toString().toStdString();
  EXPECT_FALSE(MeasuresFixedPitch(Proportional()));
  const QFont chosen = ChooseFixedPitchFont(FixedPitchCandidates(), PixelSize(11));
  EXPECT_TRUE(LooksFixedPitch(chosen)) << QFontInfo(chosen).family().toStdString();
  EXPECT_TRUE(MeasuresFixedPitch(chosen));
}

TEST(FixedPitchFontTest, AProportionalCandidateIsPassedOverWhateverItIsCalled) {
  // A desktop whose fixed font resolves to a proportional one (not
  // installed, or "monospace" aliased away) comes first here.
  std::vector<QFont> candidates = FixedPitchCandidates();
  QFont impostor = Proportional();
  impostor.setFixedPitch(true);
  candidates.insert(candidates.begin(), impostor);
  const QFont chosen = ChooseFixedPitchFont(candidates, PixelSize(13));
  EXPECT_TRUE(LooksFixedPitch(chosen)) << QFontInfo(chosen).family().toStdString();
  EXPECT_NE(QFontInfo(chosen).family(), QFontInfo(impostor).family());
  EXPECT_EQ(QFontInfo(chosen).pixelSize(), 13);
}

TEST(FixedPitchFontTest, TheSizeIsTakenInPointsOrPixelsAsGiven) {
  QFont points;
  points.setPointSizeF(10.5);
  EXPECT_DOUBLE_EQ(ChooseFixedPitchFont(FixedPitchCandidates(), points).pointSizeF(), 10.5);
  EXPECT_EQ(ChooseFixedPitchFont(FixedPitchCandidates(), PixelSize(9)).pixelSize(), 9);
}

TEST(FixedPitchFontTest, WithoutAnyFixedPitchCandidateTheFirstIsKept) {
  const QFont chosen = ChooseFixedPitchFont({Proportional()}, PixelSize(12));
  EXPECT_EQ(chosen.family(), Proportional().family());
  EXPECT_EQ(chosen.pixelSize(), 12);
}

}  // namespace
}  // namespace lcdbench
