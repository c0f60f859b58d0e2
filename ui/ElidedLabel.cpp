// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ElidedLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace lcdbench {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  // Left to auto-detect, QLabel could take a text with tags for rich text.
  setTextFormat(Qt::PlainText);
  // Ignored drops the width hint, so a long text cannot push the layout wider.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::SetText(const QString& text, const QString& details) {
  full_ = text;
  details_ = details;
  Elide();
}

QSize ElidedLabel::minimumSizeHint() const {
  return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void ElidedLabel::Elide() {
  const int room = contentsRect().width();
  setText(fontMetrics().elidedText(full_, Qt::ElideRight, room));
  QString tip = details_;
  // IsElided compares the shown text with full_, so this has to follow setText.
  if (IsElided()) {
    tip = details_.isEmpty() ? full_ : full_ + u'\n' + details_;
  }
  setToolTip(tip);
}

}  // namespace lcdbench
