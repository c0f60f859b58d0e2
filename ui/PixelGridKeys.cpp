// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PixelGridKeys.h"

#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace lcdbench {

// Turns arrow keys pressed on a grid of widgets into focus moves. The constructor installs this
// object as event filter on each widget; eventFilter looks up the widget's index, asks Neighbour
// for the target and focuses it. Indexes count row by row, and the column count must not be zero,
// as Neighbour divides by it.
PixelGridKeys::PixelGridKeys(std::vector<QWidget*> pixels, int columns, QObject* parent)
    : QObject(parent), pixels_(std::move(pixels)), columns_(columns) {
  for (QWidget* pixel : pixels_) {
    pixel->installEventFilter(this);
  }
}

int PixelGridKeys::Neighbour(int index, int key, int columns, int count) {
  const int column = index % columns;
  int next = index;
  switch (key) {
    case Qt::Key_Up:
      next = index - columns;
      break;
    case Qt::Key_Down:
      next = index + columns;
      break;
    case Qt::Key_Left:
      // With 5 columns, index 5 is in column 0: Left stays there instead of wrapping to 4.
      next = column > 0 ? index - 1 : index;
      break;
    case Qt::Key_Right:
      next = column + 1 < columns ? index + 1 : index;
      break;
    default:
      break;
  }
  // Stops Up and Down at the outer rows: with 5 columns, Up from 2 gives -3 and stays at 2.
  return next >= 0 && next < count ? next : index;
}

bool PixelGridKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) {
    return false;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                     key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
  // Keypad arrows carry KeypadModifier, so that bit is ignored.
  if (!arrow || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    return false;
  }
  const auto at = std::find(pixels_.begin(), pixels_.end(), watched);
  if (at == pixels_.end()) {
    return false;
  }
  const int index = static_cast<int>(at - pixels_.begin());
  const int next = Neighbour(index, key->key(), columns_, static_cast<int>(pixels_.size()));
  // At an edge the focus stays: the key must not reach the next control.
  pixels_[static_cast<std::size_t>(next)]->setFocus(Qt::TabFocusReason);
  return true;
}

}  // namespace lcdbench
