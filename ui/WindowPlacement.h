// Where windows go on the screen: pure geometry, tested without a display.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace lcdbench {

// Top-left corner that centres a window of `frame` size on `screen`.
QPoint CentredOn(const QRect& screen, const QSize& frame);

// Top-left corner for a window of `size` beside `main`: to its right, else
// below it, else to its left, else above it; kept on `screen` when none has
// room.
QPoint PlaceBeside(const QRect& main, const QSize& size, const QRect& screen);

}  // namespace lcdbench
