// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CharPreview.h"

#include <QPainter>

#include "ui/LcdView.h"

namespace lcdbench {
namespace {

constexpr int kColumns = 5;
// The glass's dot pitch and gap at this size: three pixels, one of them gap.
constexpr int kPitch = 3;
// Must stay below kPitch, or neighbouring dots touch.
constexpr int kDot = 2;
constexpr int kBezel = 3;
constexpr int kGlassMargin = 2;

}  // namespace

CharPreview::CharPreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CharPreview"));
  setToolTip(QString::fromUtf8("So zeigt das Display das Zeichen."));
  setFocusPolicy(Qt::NoFocus);
}

void CharPreview::SetRows(const std::array<std::uint8_t, kUserCharRows>& rows) {
  // Unchanged rows cause no repaint, which matters because the editor calls this for each box that
  // toggles.
  if (rows != rows_) {
    rows_ = rows;
    update();
  }
}

// Centres the glass in the widget. It measures 5 * 3 + 2 * 2 = 19 by 8 * 3 + 2 * 2 = 28 pixels, so
// at 81 by 28 it starts at x = 31, y = 0, and the first dot lies at 33, 2.
QRect CharPreview::DotRect(int row, int column) const {
  const int glassWidth = kColumns * kPitch + 2 * kGlassMargin;
  const int glassHeight = kUserCharRows * kPitch + 2 * kGlassMargin;
  const QPoint glass((width() - glassWidth) / 2, (height() - glassHeight) / 2);
  return {glass.x() + kGlassMargin + column * kPitch, glass.y() + kGlassMargin + row * kPitch, kDot,
          kDot};
}

void CharPreview::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect first = DotRect(0, 0);
  // Worked back from the first dot, so the glass follows wherever DotRect places the dots.
  const QRect glass(first.left() - kGlassMargin, first.top() - kGlassMargin,
                    kColumns * kPitch + 2 * kGlassMargin,
                    kUserCharRows * kPitch + 2 * kGlassMargin);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x26, 0x28, 0x24));
  painter.drawRoundedRect(glass.adjusted(-kBezel, -kBezel, kBezel, kBezel), 2, 2);
  // Smoothing is for the rounded bezel; dots of two pixels need hard edges.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(glass, LcdView::GlassColour());
  for (int row = 0; row < kUserCharRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      // Column 0 shifts by 4 and so tests bit 4, column 4 tests bit 0.
      const bool on = (rows_[static_cast<std::size_t>(row)] >> (kColumns - 1 - column)) & 1;
      painter.fillRect(DotRect(row, column),
                       on ? LcdView::LitDotColour() : LcdView::UnlitDotColour());
    }
  }
}

}  // namespace lcdbench
