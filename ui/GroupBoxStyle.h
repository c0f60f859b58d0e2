// SPDX-License-Identifier: GPL-3.0-or-later
// Fusion draws a group box's title above its frame, so the frame's top edge
// runs through controls placed for a title that sits on the frame. This
// style draws the frame from the title's middle, with a gap for the title,
// and leaves everything else, the font included, to the widget's style.
#pragma once

#include <QProxyStyle>

namespace lcdbench {

class TitleOnFrameStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                       SubControl subControl, const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace lcdbench
