// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GroupBoxStyle.h"

#include <QPainter>
#include <QRegion>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace lcdbench {
namespace {

// Room left and right of the title within the frame's top edge.
constexpr int kTitleGap = 2;
// The title starts this far in, so that the frame's corner shows.
constexpr int kTitleIndent = 6;
// How far below the title's middle the frame's edge lines reach.
constexpr int kEdgeDepth = 3;

}  // namespace

void TitleOnFrameStyle::drawComplexControl(ComplexControl control,
                                           const QStyleOptionComplex* option, QPainter* painter,
                                           const QWidget* widget) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  if (control != CC_GroupBox || box == nullptr || box->text.isEmpty()) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  // The frame first, kept off the title, then the title over it.
  // The gap takes the frame's edge lines only, not the lighter inside.
  QRect title = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget)
                    .adjusted(-kTitleGap, 0, kTitleGap, 0);
  title.setBottom(title.center().y() + kEdgeDepth);
  QStyleOptionGroupBox frame = *box;
  frame.subControls = box->subControls & SC_GroupBoxFrame;
  painter->save();
  painter->setClipRegion(QRegion(box->rect).subtracted(title));
  QProxyStyle::drawComplexControl(control, &frame, painter, widget);
  painter->restore();
  QStyleOptionGroupBox rest = *box;
  rest.subControls = box->subControls & ~SC_GroupBoxFrame;
  QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}

QRect TitleOnFrameStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl subControl, const QWidget* widget) const {
  QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
  if (control == CC_GroupBox &&
      (subControl == SC_GroupBoxLabel || subControl == SC_GroupBoxCheckBox)) {
    rect.translate(kTitleIndent, 0);
  }
  return rect;
}

void TitleOnFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                      QPainter* painter, const QWidget* widget) const {
  if (element != PE_FrameGroupBox) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  // The base style puts the frame's top edge below a title row; lifting
  // the rectangle by all but half a text line puts it through the title.
  const int below = std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                             option->fontMetrics.height());
  QStyleOption lifted = *option;
  lifted.rect.setTop(option->rect.top() - below + option->fontMetrics.height() / 2);
  QProxyStyle::drawPrimitive(element, &lifted, painter, widget);
}

}  // namespace lcdbench
