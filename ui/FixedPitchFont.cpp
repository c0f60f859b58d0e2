// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FixedPitchFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QString>
#include <cmath>

namespace lcdbench {
namespace {

// Among the narrowest and the widest glyphs of proportional fonts, with the
// characters the display translates.
constexpr char16_t kProbe[] = u"il.,|!MW@m_#\u00E4\u00F6\u00FC\u00DF";

// The hints only steer Qt's substitution when the family is not installed; the font that results
// may still be proportional, hence the measuring below.
QFont Family(const char* name) {
  QFont font(QString::fromLatin1(name));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

QFont AtSizeOf(QFont font, const QFont& size) {
  // A QFont is sized in pixels or in points; pixelSize() is -1 for one set in points.
  if (size.pixelSize() > 0) {
    font.setPixelSize(size.pixelSize());
  } else {
    font.setPointSizeF(size.pointSizeF());
  }
  return font;
}

}  // namespace

std::vector<QFont> FixedPitchCandidates() {
  // The families Debian ships as monospace, most common first.
  return {QFontDatabase::systemFont(QFontDatabase::FixedFont),
          Family("DejaVu Sans Mono"),
          Family("Noto Sans Mono"),
          Family("Liberation Mono"),
          Family("Noto Mono"),
          Family("Hack"),
          Family("Source Code Pro"),
          Family("Ubuntu Mono"),
          Family("FreeMono"),
          Family("Nimbus Mono PS"),
          Family("Courier New"),
          Family("monospace")};
}

// Compares each probe glyph's advance with that of the first, "i".
bool MeasuresFixedPitch(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal first = metrics.horizontalAdvance(QChar(kProbe[0]));
  // Without a usable width, glyphs that all measure 0 would pass as equal.
  if (first <= 0) {
    return false;
  }
  for (const char16_t c : kProbe) {
    // The loop also visits the array's terminating zero, which is skipped. The tolerance absorbs
    // fractional rounding.
    if (c != 0 && std::abs(metrics.horizontalAdvance(QChar(c)) - first) > 0.01) {
      return false;
    }
  }
  return true;
}

// Each candidate is measured at the size it will be used at, and the first to pass wins.
QFont ChooseFixedPitchFont(const std::vector<QFont>& candidates, const QFont& size) {
  for (const QFont& candidate : candidates) {
    const QFont font = AtSizeOf(candidate, size);
    if (MeasuresFixedPitch(font)) {
      return font;
    }
  }
  // If none passes, the first candidate is used even though its glyphs differ in width.
  return candidates.empty() ? size : AtSizeOf(candidates.front(), size);
}

}  // namespace lcdbench
