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

QPoint PlaceBeside(const QRect& main, const QSize& size, const QRect& screen) {
  const QPoint candidates[] = {
      {main.right() + 1 + kGap, main.top()},
      {main.left(), main.bottom() + 1 + kGap},
      {main.left() - kGap - size.width(), main.top()},
      {main.left(), main.top() - kGap - size.height()},
  };
  for (const QPoint& corner : candidates) {
    if (screen.contains(QRect(corner, size))) {
      return corner;
    }
  }
  // No side has room: the first choice, pushed back onto the screen.
  const int x =
      std::max(screen.left(), std::min(candidates[0].x(), screen.right() + 1 - size.width()));
  const int y =
      std::max(screen.top(), std::min(candidates[0].y(), screen.bottom() + 1 - size.height()));
  return {x, y};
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
