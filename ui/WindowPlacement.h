// SPDX-License-Identifier: GPL-3.0-or-later
// Where windows go on the screen: pure geometry, tested without a display,
// and the one step that applies it to a dialog.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace lcdbench {

// Top-left corner that centres a window of `frame` size on `screen`.
QPoint CentredOn(const QRect& screen, const QSize& frame);

// Top-left corner for a window of `size` that never covers `main`: beside
// it, to the right or else to the left, level with it as far as `screen`
// allows; else below it, else above it; below it, partly off the screen,
// when no side has room.
QPoint PlaceBeside(const QRect& main, const QSize& size, const QRect& screen);

// Moves the frame of `window` to the centre of the desktop it (or its parent)
// is on. Called from a dialog's showEvent, when the frame is known.
void CentreOnDesktop(QWidget& window);

}  // namespace lcdbench
