// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowPlacement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace lcdbench {
namespace {

constexpr int kGap = 8;

}  // namespace

QPoint CentredOn(const QRect& screen, const QSize& frame) {
  return {screen.x() + (screen.width() - frame.width()) / 2,
          screen.y() + (screen.height() - frame.height()) / 2};
}

namespace {

// `value` moved into [low, high] as far as it goes; low wins when the range
// is empty (a window larger than the screen keeps its top-left corner on it).
int Clamp(int value, int low, int high) {
  return std::max(low, std::min(value, high));
}

}  // namespace

QPoint PlaceBeside(const QRect& main, const QSize& size, const QRect& screen) {
  // Each side fixes one coordinate next to the main window; the other one
  // starts level with it and may slide along that side to stay on the
  // screen, which never brings the window over the main window.
  const int level = Clamp(main.top(), screen.top(), screen.bottom() + 1 - size.height());
  const int aligned = Clamp(main.left(), screen.left(), screen.right() + 1 - size.width());
  const QPoint right(main.right() + 1 + kGap, level);
  const QPoint left(main.left() - kGap - size.width(), level);
  const QPoint below(aligned, main.bottom() + 1 + kGap);
  const QPoint above(aligned, main.top() - kGap - size.height());
  for (const QPoint& corner : {right, left, below, above}) {
    if (screen.contains(QRect(corner, size))) {
      return corner;
    }
  }
  // No side has room for all of it: below the main window all the same,
  // running off the screen's bottom rather than covering the window.
  return below;
}

void CentreOnDesktop(QWidget& window) {
  const QWidget* parent = window.parentWidget();
  const QScreen* shownOn = parent != nullptr ? parent->screen() : window.screen();
  if (shownOn == nullptr) {
    return;
  }
  // move() places the frame.
  window.move(CentredOn(shownOn->availableGeometry(), window.frameGeometry().size()));
}

}  // namespace lcdbench
