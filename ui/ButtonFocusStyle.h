// SPDX-License-Identifier: GPL-3.0-or-later
// Fusion marks a push button with the focus by the same outline as the
// default button, so the focus on "Te&xt übertragen" or an OK button cannot
// be seen. This style adds a dotted frame inside a button that has the
// focus and leaves everything else to the widget's style.
#pragma once

#include <QProxyStyle>

class QWidget;

namespace lcdbench {

class ButtonFocusStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};

// Gives every push button below `window` a ButtonFocusStyle, owned by
// `window`.
void ShowButtonFocus(QWidget& window);

}  // namespace lcdbench
