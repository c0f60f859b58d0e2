// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PixelFocusFrame.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

namespace lcdbench {

PixelFocusFrame::PixelFocusFrame(std::vector<QWidget*> pixels, QWidget* parent)
    : QWidget(parent), pixels_(std::move(pixels)) {
  setObjectName(QStringLiteral("PixelFocusFrame"));
  // Drawn over the boxes, never in the way of a click.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  // No place at all while hidden, so that it never counts as a neighbour.
  setGeometry(QRect());
  hide();
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget* /*old*/, QWidget* now) { Follow(now); });
}

void PixelFocusFrame::Follow(QWidget* focused) {
  const bool pixel = std::find(pixels_.begin(), pixels_.end(), focused) != pixels_.end();
  framed_ = pixel ? focused : nullptr;
  if (!pixel) {
    hide();
    setGeometry(QRect());
    return;
  }
  setGeometry(focused->geometry().adjusted(-1, -1, 1, 1));
  raise();
  show();
}

void PixelFocusFrame::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

}  // namespace lcdbench
