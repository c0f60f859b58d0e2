// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowPlacement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>
#include <vector>

namespace lcdbench {
namespace {

constexpr int kGap = 8;

// `value` moved into [low, high] as far as it goes; low wins when the range
// is empty (a window larger than the screen keeps its top-left corner on it).
int Clamp(int value, int low, int high) {
  return std::max(low, std::min(value, high));
}

// Right, left, below, above `main`. Each side fixes one coordinate next to
// the main window; the other one starts level with it and may slide along
// that side to stay on the screen, which never brings the window over the
// main window.
std::array<QPoint, 4> Sides(const QRect& main, const QSize& size, const QRect& screen) {
  const int level = Clamp(main.top(), screen.top(), screen.bottom() + 1 - size.height());
  const int aligned = Clamp(main.left(), screen.left(), screen.right() + 1 - size.width());
  return {QPoint(main.right() + 1 + kGap, level), QPoint(main.left() - kGap - size.width(), level),
          QPoint(aligned, main.bottom() + 1 + kGap),
          QPoint(aligned, main.top() - kGap - size.height())};
}

qint64 Area(const QRect& rect) {
  return rect.isEmpty() ? 0 : qint64{rect.width()} * rect.height();
}

bool FitsScreen(const QSize& size, const QRect& screen) {
  return size.width() <= screen.width() && size.height() <= screen.height();
}

}  // namespace

QPoint CentredOn(const QRect& screen, const QSize& frame) {
  return {screen.x() + (screen.width() - frame.width()) / 2,
          screen.y() + (screen.height() - frame.height()) / 2};
}

std::optional<QPoint> BesideWithRoom(const QRect& main, const QSize& size, const QRect& screen) {
  for (const QPoint& corner : Sides(main, size, screen)) {
    if (screen.contains(QRect(corner, size))) {
      return corner;
    }
  }
  return std::nullopt;
}

QPoint PlaceBeside(const QRect& main, const QSize& size, const QRect& screen) {
  if (const std::optional<QPoint> beside = BesideWithRoom(main, size, screen)) {
    return *beside;
  }
  // Whole on the screen, over as little of the main window as can be.
  QPoint best;
  qint64 covered = -1;
  for (const QPoint& side : Sides(main, size, screen)) {
    const QPoint corner(Clamp(side.x(), screen.left(), screen.right() + 1 - size.width()),
                        Clamp(side.y(), screen.top(), screen.bottom() + 1 - size.height()));
    const qint64 area = Area(QRect(corner, size).intersected(main));
    if (covered < 0 || area < covered) {
      best = corner;
      covered = area;
    }
  }
  return best;
}

GlassPlace PlaceGlass(const QRect& main, const QRect& screen, int largest,
                      const std::function<QSize(int pitch)>& sizeAt) {
  largest = std::max(largest, 1);
  for (int pitch = largest; pitch >= 1; --pitch) {
    if (const std::optional<QPoint> beside = BesideWithRoom(main, sizeAt(pitch), screen)) {
      return {pitch, *beside};
    }
  }
  int pitch = largest;
  while (pitch > 1 && !FitsScreen(sizeAt(pitch), screen)) {
    --pitch;
  }
  return {pitch, PlaceBeside(main, sizeAt(pitch), screen)};
}

BesideGlass PlaceBesideGlass(const QRect& main, const QRect& glass, const QSize& dialog,
                             const QRect& screen) {
  if (const std::optional<QPoint> beside = BesideWithRoom(glass, dialog, screen)) {
    return {*beside, std::nullopt};
  }
  // To the bottom, top, right or left edge, keeping the other coordinate:
  // further from the main window, never onto it.
  std::vector<QRect> moves;
  for (const QPoint& edge :
       {QPoint(glass.left(), screen.bottom() + 1 - glass.height()),
        QPoint(glass.left(), screen.top()), QPoint(screen.right() + 1 - glass.width(), glass.top()),
        QPoint(screen.left(), glass.top())}) {
    const QRect moved(edge, glass.size());
    if (moved != glass && !moved.intersects(main) && screen.contains(moved)) {
      moves.push_back(moved);
    }
  }
  for (const QRect& moved : moves) {
    if (const std::optional<QPoint> beside = BesideWithRoom(moved, dialog, screen)) {
      return {*beside, moved.topLeft()};
    }
  }
  // No room for both: the arrangement that leaves the most of the glass in
  // sight, the glass where it is unless a move shows more of it.
  BesideGlass best{PlaceBeside(glass, dialog, screen), std::nullopt};
  qint64 covered = Area(QRect(best.Dialog, dialog).intersected(glass));
  for (const QRect& moved : moves) {
    const QPoint corner = PlaceBeside(moved, dialog, screen);
    const qint64 area = Area(QRect(corner, dialog).intersected(moved));
    if (area < covered) {
      best = {corner, moved.topLeft()};
      covered = area;
    }
  }
  return best;
}

QMargins FrameMargins(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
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
