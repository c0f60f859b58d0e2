// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ButtonFocusStyle.h"

#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QWidget>

namespace lcdbench {

void ButtonFocusStyle::drawControl(ControlElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
  // The normal button is drawn first, so that the frame ends up on top of it.
  QProxyStyle::drawControl(element, option, painter, widget);
  if (element != CE_PushButton || (option->state & State_HasFocus) == 0) {
    return;
  }
  // Around the icon and the text, in the text's colour.
  const QRect frame = subElementRect(SE_PushButtonFocusRect, option, widget).adjusted(1, 1, -2, -2);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(QPen(option->palette.color(QPalette::ButtonText), 1, Qt::DotLine));
  painter->setBrush(Qt::NoBrush);
  // A one-pixel pen covers one pixel more than the rectangle's width and height, hence the 2 taken
  // off at the right and bottom against 1 at the left and top.
  painter->drawRect(frame);
  painter->restore();
}

void ShowButtonFocus(QWidget& window) {
  auto* style = new ButtonFocusStyle;
  style->setParent(&window);
  // Finds the buttons that exist at this moment, so call this after creating them. One style
  // serves them all, and setStyle does not take ownership.
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    button->setStyle(style);
  }
}

}  // namespace lcdbench
